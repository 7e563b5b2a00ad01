/*
 * Lets the user pick one block reference, lists the selected references of that block in ListView2
 * and writes the list to a text file. The picked reference fixes the columns, and its name, kept
 * in Label1, serves as selection filter and as file title. CheckBox1 carries the saved mark
 * between the handlers: a new listing clears it, a complete write sets it, and the close reads it.
 * The new and save handlers hide the dialog first and show it modally again at their end, whatever
 * failed in between.
 */
#include "exchange/fmExtract.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acad/mFunc.h"
#include "acad/mGlobals.h"
#include "base/error.h"
#include "base/number_text.h"
#include "exchange/BlockDataFile.h"
#include "exchange/FuncMod.h"
#include "exchange/WindowGeometry.h"
#include "exchange/fmBMessage.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "host/fmOwner.h"
#include "lang/mLanguage.h"
#include "platform/ui/instance.h"
#include "platform/ui/services.h"

namespace exchange {

namespace {

// Numbers of texts in the language files, looked up at each use so that they follow the current
// language.
constexpr std::int32_t kMsgPick = 108;
constexpr std::int32_t kMsgSelected = 109;
constexpr std::int32_t kMsgUnsaved = 110;
constexpr std::int32_t kMsgSaveNow = 111;
constexpr std::int32_t kMsgNotSaved = 130;

constexpr std::string_view kFileFilter = "Fichier texte séparateur tabulation (*.txt)|*.txt";
// Used only when the drawing has no selection set yet; otherwise its first set is reused.
constexpr std::string_view kFirstSelectionSet = "Selx0";

// Design size, also the minimum (outer window).
constexpr double kMinWidth = 8625;
constexpr double kMinHeight = 6975;

// The column titles are fixed texts, the same in every language.
constexpr double kNumberWidth = 400;
constexpr double kCellWidth = 700;
constexpr const char* kDataTitles[] = {"X insertion", "Y insertion", "Z insertion", "Ech. X",
                                       "Ech. Y",      "Ech. Z",      "Rotation"};

// The first attribute value's column (columns from 1: N°, then the seven data).
constexpr int kFirstAttributeColumn = 9;

}  // namespace

// The rectangles are the layout at the minimum size. Form_Resize repeats their numbers as its base
// values, so a control moved here must be moved there too. CheckBox1 starts checked because an
// empty list has nothing to save.
fmExtract::fmExtract()
    : ui::Form(host::DialogDesign("fmExtract", "Extraction des données des blocs")
                   .sizable()
                   .closes(ui::CloseBox::Release)
                   .outer(kMinWidth, kMinHeight)),
      Label0(*this, "Label0", {240, 240, 1095, 255}, "Nom du bloc :", ui::tab(4)),
      Label1(*this, "Label1", {1320, 240, 6975, 255}, "", ui::tab(5)),
      Frame2(*this, "Frame2", {240, 600, 8055, 5295}, "Données extraites", ui::tab(0)),
      ListView2(Frame2, "ListView2", {120, 240, 7815, 4935}, ui::tab(1)),
      CommonDialog1(Frame2, "CommonDialog1", ui::tab(9)),
      BtnNew(*this, "BtnNew", {3120, 6000, 1215, 375}, "Nouveau", ui::tab(6)),
      BtnSave(*this, "BtnSave", {4440, 6000, 1215, 375}, "Enregistrer", ui::tab(7)),
      BtnErase(*this, "BtnErase", {5760, 6000, 1215, 375}, "Effacer", ui::tab(2)),
      BtnClose(*this, "BtnClose", {7080, 6000, 1215, 375}, "Fermer", ui::tab(3)),
      CheckBox1(*this, "CheckBox1", {960, 6120, 1335, 255}, "CheckBox1",
                ui::tab(8).hidden().checked()) {
  onInitialize = [this] { Form_Initialize(); };
  onResize = [this] { Form_Resize(); };
  BtnNew.onClick = [this] { BtnNew_Click(); };
  BtnSave.onClick = [this] { BtnSave_Click(); };
  BtnErase.onClick = [this] { BtnErase_Click(); };
  BtnClose.onClick = [this] { BtnClose_Click(); };
}

// ---------------------------------------------------------------------------
// Set-up and window geometry

void fmExtract::Form_Initialize() {
  host::SetupForm(*this);
  ListView2.setView(ui::ListViewMode::Report);
  // Comes last: each size change runs Form_Resize, which lays out the controls and stores the
  // geometry again.
  RestoreGeometry(*this, kExtractGeometryRow);
}

void fmExtract::Form_Resize() {
  // Both differences are measured once, on entry. An outer height of 7975 gives dh = 1000, so
  // Frame2 becomes 6295 high, ListView2 5935, and the buttons move down to 7000.
  const auto [dw, dh] = BeginResize(*this, kExtractGeometryRow, kMinWidth, kMinHeight);
  if (dh >= 0) {
    Frame2.setHeight(dh + 5295);
    ListView2.setHeight(dh + 4935);
    BtnNew.setTop(dh + 6000);
    BtnSave.setTop(BtnNew.top());
    BtnErase.setTop(BtnNew.top());
    BtnClose.setTop(BtnNew.top());
    // The size is stored only in the branches that accept it, so a height or width below the
    // minimum never reaches ParamTable from here.
    StoreGeometry(kExtractGeometryRow, kGeometryHeight, height());
  } else {
    setHeight(kMinHeight);  // runs this rule again
  }
  if (dw >= 0) {
    Label1.setWidth(dw + 6975);
    Frame2.setWidth(dw + 8055);
    ListView2.setWidth(dw + 7815);
    BtnNew.setLeft(dw + 3120);
    BtnSave.setLeft(dw + 4440);
    BtnErase.setLeft(dw + 5760);
    BtnClose.setLeft(dw + 7080);
    StoreGeometry(kExtractGeometryRow, kGeometryWidth, width());
  } else {
    setWidth(kMinWidth);
  }
}

// ---------------------------------------------------------------------------
// The extraction

void fmExtract::AddColumns(const cad::EntityPtr& picked, bool withAttributes) {
  // Each step runs under its own guard, so a column that fails does not keep the later ones from
  // being added.
  base::ResumeNext on;
  on([&] { ListView2.addColumn("N°", kNumberWidth); });
  for (const char* title : kDataTitles) on([&] { ListView2.addColumn(title, kCellWidth); });
  if (withAttributes) {
    std::vector<base::ObjectPtr> attributes;
    // On failure the list stays empty, and the layer and colour columns directly follow the seven
    // data columns. With two attributes they are columns 11 and 12.
    on([&] { attributes = acad::GetAttributes(picked); });
    for (const base::ObjectPtr& a : attributes)
      on([&] { ListView2.addColumn(acad::TagString(a), kCellWidth); });
  }
  on([&] { ListView2.addColumn("Calque", kCellWidth); });
  on([&] { ListView2.addColumn("Couleur", kCellWidth); });
}

// One row per member of the set, numbered from 1; a cell that cannot be read or
// set is skipped. The layer and the colour follow the row's own last attribute
// value, so what falls beyond the last column is dropped.
void fmExtract::ListSelection(const cad::SelectionSetPtr& ss, bool withAttributes) {
  base::ResumeNext on;
  // Stays 0 for a null set or a failed count, which leaves the list without rows.
  int count = 0;
  on([&] {
    if (!ss) base::raise(base::err::kObjectNotSet);
    count = ss->Count();
  });
  int n = 0;
  for (int i = 0; i < count; ++i) {
    cad::EntityPtr ref;
    on([&] { ref = ss->Item(i); });
    // Advances even when the member could not be read, so its row still appears, with a number and
    // empty cells.
    ++n;
    ui::ListItem* row = nullptr;
    on([&] { row = &ListView2.addRow(std::to_string(n)); });
    // Takes a column counted from 1; the row's own text is column 1, hence sub-item column - 1.
    // The text comes as a callable so that a failing read happens inside the guard and costs that
    // one cell only.
    const auto put = [&](int column, auto&& text) {
      on([&] {
        if (!row) base::raise(base::err::kObjectNotSet);
        row->setSubItem(column - 1, text());
      });
    };
    put(2, [&] { return base::toText(acad::InsertionPoint(ref).x); });
    put(3, [&] { return base::toText(acad::InsertionPoint(ref).y); });
    put(4, [&] { return base::toText(acad::InsertionPoint(ref).z); });
    put(5, [&] { return base::toText(acad::XScaleFactor(ref)); });
    put(6, [&] { return base::toText(acad::YScaleFactor(ref)); });
    put(7, [&] { return base::toText(acad::ZScaleFactor(ref)); });
    put(8, [&] { return base::toText(acad::Rotation(ref)); });
    int column = kFirstAttributeColumn;
    if (withAttributes) {
      std::vector<base::ObjectPtr> attributes;
      on([&] { attributes = acad::GetAttributes(ref); });
      // The column advances before the cell is tried, so an unreadable value leaves a gap and does
      // not shift the values after it.
      for (const base::ObjectPtr& a : attributes) put(column++, [&] { return acad::TextString(a); });
    }
    // With columns made for two attributes, a reference that has three puts its layer in column
    // 12, and its colour, due in column 13, is dropped.
    put(column, [&] { return acad::Layer(ref); });
    put(column + 1, [&] { return std::to_string(acad::Color(ref)); });
  }
}

void fmExtract::BtnNew_Click() {
  base::ResumeNext on;
  on([&] { hide(); });
  cad::SelectionSetPtr ss;
  on([&] {
    auto& sets = acad::SelectionSets();
    // If this fails, ss stays null: the selection below then raises, the error is ignored, and the
    // listing finds no members.
    ss = sets.Count() < 1 ? sets.Add(kFirstSelectionSet) : sets.Item(0);
  });
  for (;;) {
    cad::EntityPtr picked;
    // A failed pick and a cancelled one look alike here: both leave picked null.
    on([&] { picked = acad::PickBlockReference(lang::GetLngString(kMsgPick)); });
    if (!picked) break;  // given up: the list stays as it was
    // Must precede the prompt and the selection, which both take the block's name from this
    // caption.
    on([&] { Label1.setCaption(acad::Name(picked)); });
    on([&] { ListView2.clearRows(); });
    on([&] { ListView2.clearColumns(); });
    bool withAttributes = false;
    on([&] { withAttributes = acad::hasAttributes(picked); });
    on([&] { AddColumns(picked, withAttributes); });

    on([&] {
      ui::instance<fmBMessage>().Label1.setCaption(lang::GetLngString(kMsgSelected) +
                                                   Label1.caption() + "'");
    });
    on([&] { ui::instance<fmBMessage>().showModal(&host::Owner()); });
    // A prompt released by its close box comes back as a new one with no answer.
    std::string answer;
    on([&] { answer = ui::instance<fmBMessage>().Text1.text(); });
    if (answer == "0") continue;  // pick again, with the same set
    if (answer == "2") break;     // the columns, no rows
    // Reached for every answer but "0" and "2", the empty one included.
    on([&] { SelectBlockReferencesOnScreen(ss, Label1.caption()); });
    on([&] { ListSelection(ss, withAttributes); });
    // Cleared even when the selection turned out empty.
    on([&] { CheckBox1.setValue(0); });
    break;
  }
  on([&] { showModal(&host::Owner()); });
}

// ---------------------------------------------------------------------------
// The save, the erase and the close

// The file goes to the chosen name as it stands, replacing the file whole, and
// only a complete write marks the list saved: a failed one says so and leaves
// the mark (and any earlier file) as it was.
void fmExtract::BtnSave_Click() {
  base::ResumeNext on;
  on([&] { hide(); });
  on([&] { CommonDialog1.setFilter(std::string(kFileFilter)); });
  on([&] { CommonDialog1.setFlags(ui::file_flags::kHideReadOnly); });
  // Cancel must be told from a choice: the dialog keeps the last chosen name.
  on([&] { CommonDialog1.setCancelError(true); });
  bool chosen = false;
  on([&] {
    CommonDialog1.showSave();
    // Skipped when the user cancels, because showSave then raises; chosen stays false and the old
    // file name is not used.
    chosen = !CommonDialog1.fileName().empty();
  });
  if (chosen) {
    const std::string path = CommonDialog1.fileName();
    // One guard around the whole write, unlike the step-by-step ones elsewhere: the first error
    // abandons the file and is kept for the message.
    const auto failed = base::attempt([&] {
      Fields titles;
      for (int c = 1; c <= ListView2.columnCount(); ++c) titles.push_back(ListView2.column(c).text);
      // The writer asks for rows from 0, while the list counts them from 1. Cells are read from
      // the list as each line is written, so the list must not change until the write ends.
      const auto row = [&](std::size_t r) {
        const ui::ListItem& item = ListView2.row(static_cast<int>(r) + 1);
        Fields cells{item.text()};
        for (int c = 2; c <= ListView2.columnCount(); ++c) cells.push_back(item.subItem(c - 1));
        return cells;
      };
      WriteBlockDataFile(path, Label1.caption(), titles, static_cast<std::size_t>(ListView2.rowCount()), row);
    });
    if (failed) {
      on([&] {
        ui::msgBox(lang::GetLngString(kMsgNotSaved) + "\r\n" + failed->description(),
                   user::Buttons::OK, user::Icon::Exclamation, acad::globals().AppName);
      });
    } else {
      on([&] { CheckBox1.setValue(1); });
    }
  }
  on([&] { showModal(&host::Owner()); });
}

// Has no guard of its own: an error here goes to the caller, and BtnClose_Click would then not
// reach its hide().
void fmExtract::BtnErase_Click() {
  ListView2.clearColumns();
  ListView2.clearRows();
  Label1.setCaption("");
}

void fmExtract::BtnClose_Click() {
  if (CheckBox1.value() == 0) {
    const user::Answer answer =
        ui::msgBox(lang::GetLngString(kMsgUnsaved) + "\r\n" + lang::GetLngString(kMsgSaveNow),
                   user::Buttons::YesNo, user::Icon::None, acad::globals().AppName);
    // BtnSave_Click ends by showing the dialog modally again, so the erase and hide below wait
    // until that show is over. Any answer but Yes goes straight to the erase, and the unsaved rows
    // are lost.
    if (answer == user::Answer::Yes) BtnSave_Click();
  }
  BtnErase_Click();
  hide();
}

}  // namespace exchange
