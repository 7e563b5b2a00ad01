/*
 * Holds the labelling command's per-thread data and starts the command. The driver fills the lists
 * of the format and labelling dialogs first, then empties the attribute table and shows the
 * labelling dialog. The table grows on writes and answers reads past its end with a shared empty
 * value.
 */
#include "labels/mLabels.h"

#include <string>

#include "base/error.h"
#include "base/thread_state.h"
#include "host/Registration.h"
#include "host/fmOwner.h"
#include "labels/fmAttFormat.h"
#include "labels/fmLabels.h"
#include "labels/fmParamIns.h"
#include "platform/ui/instance.h"

namespace labels {

namespace {

struct LabelsModule {
  AttDataTable AttData;
  std::optional<base::Point> PickPoint;
};

LabelsModule& module() { return base::thread().slot<LabelsModule>(); }

// Lets a read past the last column return a reference without adding that column.
const base::Value kEmpty;

// The upper column bound is left to the callers, since a read and a write treat it differently.
void checkCell(int row, int column) {
  if (row < 0 || row >= att::kRows || column < 0) base::raise(base::err::kSubscript);
}

}  // namespace

void AttDataTable::reset(int columns) {
  cells_.assign(static_cast<std::size_t>(columns < 1 ? 1 : columns), {});
}

const base::Value& AttDataTable::at(int row, int column) const {
  checkCell(row, column);
  if (column >= columns()) return kEmpty;
  return cells_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

void AttDataTable::set(int row, int column, base::Value value) {
  checkCell(row, column);
  // With one column, a write to column 3 makes four, and columns 1 and 2 stay empty. Growth can
  // move the cells, so a reference obtained from at() must not be kept across a set().
  if (column >= columns()) cells_.resize(static_cast<std::size_t>(column) + 1);
  cells_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = std::move(value);
}

AttDataTable& AttData() { return module().AttData; }

std::optional<base::Point>& PickPoint() { return module().PickPoint; }

void RunLabelsCommand() {
  // Creates the format dialog when the thread has none.
  fmAttFormat& format = ui::instance<fmAttFormat>();
  format.Combo1.clear();
  for (const std::string_view sample : kSamples) format.Combo1.addItem(std::string(sample));

  fmLabels& dialog = ui::instance<fmLabels>();
  dialog.Combo1.clear();
  for (const std::string_view name : kModeNames) dialog.Combo1.addItem(std::string(name));
  // The emptied box has no selection: the mode change runs.
  dialog.Combo1.setListIndex(kSaisieManuel);

  // Comes after the selection above, so nothing its mode change may have stored carries over into
  // this run.
  AttData().reset(1);

  dialog.showModal(&host::Owner());
}

void Register() {
  host::registerCommand("0", [] { RunLabelsCommand(); });
  host::registerDialog<fmAttFormat>("fmAttFormat");
  host::registerDialog<fmLabels>("fmLabels");
  host::registerDialog<fmParamIns>("fmParamIns");
}

}  // namespace labels
