/*
 * Moves a dialog's place and size between its form and the text cells of ParamTable, one row per
 * dialog. RestoreGeometry applies a stored row to the form, while BeginResize writes the place
 * back and measures the growth; the dialogs store the size themselves.
 */
#include "exchange/WindowGeometry.h"

#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/number_text.h"
#include "lang/ParamTable.h"
#include "platform/ui/form.h"

namespace exchange {

double StoredGeometry(int row, int column) {
  double value = 0;
  if (base::attempt([&] { value = base::leadingNumber(lang::ParamTable()[row][column]); }))
    return 0;
  // Written as a negation so that a NaN, for which every ordered comparison is false, also gives
  // 0.
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return 0;
  return value;
}

void StoreGeometry(int row, int column, double twips) {
  lang::ParamTable()[row][column] = base::toTextSingle(static_cast<float>(twips));
}

void RestoreGeometry(ui::Form& form, int row) {
  const double width = StoredGeometry(row, kGeometryWidth);
  const double height = StoredGeometry(row, kGeometryHeight);
  const double left = StoredGeometry(row, kGeometryLeft);
  const double top = StoredGeometry(row, kGeometryTop);
  form.setWidth(width);
  form.setHeight(height);
  form.setLeft(left);
  form.setTop(top);
}

Growth BeginResize(const ui::Form& form, int row, double minWidth, double minHeight) {
  // A height of 7000 over a minimum of 6975 gives 25; a height of 6900 gives -75.
  const double dh = base::roundHalfEven(form.height() - minHeight);
  const double dw = base::roundHalfEven(form.width() - minWidth);
  StoreGeometry(row, kGeometryLeft, form.left());
  StoreGeometry(row, kGeometryTop, form.top());
  return {dw, dh};
}

}  // namespace exchange
