/*
 * Keeps window measures as text cells of ParamTable, reading unusable ones as 0.
 */
#include "exchange/WindowGeometry.h"

#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/number_text.h"
#include "lang/ParamTable.h"

namespace exchange {

double StoredGeometry(int row, int column) {
  double value = 0;
  if (base::attempt([&] { value = base::leadingNumber(lang::ParamTable()[row][column]); }))
    return 0;
  // 1E39 fits a double and is refused here; 1E400 has already raised in leadingNumber.
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return 0;
  return value;
}

void StoreGeometry(int row, int column, double twips) {
  lang::ParamTable()[row][column] = base::toTextSingle(static_cast<float>(twips));
}

}  // namespace exchange
