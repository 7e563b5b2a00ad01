#include "lang/ParamTable.h"

#include "base/error.h"
#include "lang/keyvalue.h"

namespace lang {

std::string ParamTableKey(int row, int column) {
  return "V_" + std::to_string(row) + "_" + std::to_string(column);
}

void LoadParamTable() {
  auto& table = ParamTable();
  for (int row = 0; row < kParamTableRows; ++row)
    for (int col = 0; col < kParamTableColumns; ++col)
      table[row][col] = IniKeyValue(ParamTableKey(row, col), "", false, "");
  paramTableState().Loaded = true;
}

void SaveParamTable() {
  if (!paramTableState().Loaded) return;
  const auto& table = ParamTable();
  base::ResumeNext on;
  for (int row = 0; row < kParamTableRows; ++row)
    for (int col = 0; col < kParamTableColumns; ++col)
      on([&] { IniKeyValue(ParamTableKey(row, col), "", true, table[row][col]); });
}

}  // namespace lang
