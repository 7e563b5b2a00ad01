// The outer geometry of the two resizable dialogs, kept in a row of ParamTable:
// column 0 width, 1 height, 2 left, 3 top, in twips, as texts.
#pragma once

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

}  // namespace exchange
