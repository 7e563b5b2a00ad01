// The outer geometry of the two resizable dialogs, kept in a row of ParamTable:
// column 0 width, 1 height, 2 left, 3 top, in twips, as texts.
#pragma once

namespace ui {
class Form;
}

namespace exchange {

inline constexpr int kGeometryWidth = 0;
inline constexpr int kGeometryHeight = 1;
inline constexpr int kGeometryLeft = 2;
inline constexpr int kGeometryTop = 3;

// The cell's leading decimal number with "." as the point; 0 for an empty or
// non-numeric text, and for one beyond the range of a single-precision number
// (so a damaged settings file still lets the dialog open, at its minimum size).
double StoredGeometry(int row, int column);

// The value as the text of a single-precision number in the user's locale
// (whole twips give digits only).
void StoreGeometry(int row, int column, double twips);

// Gives the form the geometry stored in the row. All four are read first: each
// size change runs the form's resize rule, which stores the current place (and
// raises a size below the minimum).
void RestoreGeometry(ui::Form& form, int row);

// How far a form's size passes its minimum, in whole twips (negative below it).
struct Growth {
  double width;
  double height;
};

// The opening of the dialogs' resize rule: stores the form's place in the row
// and gives how far its size passes the minimum.
Growth BeginResize(const ui::Form& form, int row, double minWidth, double minHeight);

}  // namespace exchange
