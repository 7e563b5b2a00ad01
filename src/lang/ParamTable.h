// The settings table: 31 rows by 5 columns of texts that the commands remember
// from one use to the next, kept in the settings file as keys "V_<row>_<col>".
#pragma once

#include <array>
#include <string>

#include "base/thread_state.h"

namespace lang {

inline constexpr int kParamTableRows = 31;
inline constexpr int kParamTableColumns = 5;

using ParamTableCells = std::array<std::array<std::string, kParamTableColumns>, kParamTableRows>;

// The table of one thread, and whether a start-up of the thread has loaded it.
struct ParamTableState {
  ParamTableCells Cells{};
  bool Loaded = false;
};

inline ParamTableState& paramTableState() { return base::thread().slot<ParamTableState>(); }

// The table of the current thread; cells are addressed (row, column).
inline ParamTableCells& ParamTable() { return paramTableState().Cells; }

// "V_<row>_<col>", in decimal without leading zeros.
std::string ParamTableKey(int row, int column);

// Reads every cell from the settings file, row by row, through IniKeyValue. An
// error stops the load and reaches the caller; the cells not yet read keep their
// texts. A load that completes marks the table as loaded for the thread.
void LoadParamTable();

// Writes every cell back in the same order, empty cells included; each error is
// ignored and the next cell written. When no load of the thread has completed,
// the table holds nothing of the file's, and the stored values stay as they are.
void SaveParamTable();

}  // namespace lang
