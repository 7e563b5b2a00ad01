// What the re-insertion tests share: the mapping rows' names and texts, and
// block data files written into the test's folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/BlockDataFile.h"
#include "exchange_fixture.h"

namespace exchange_test {

using exchange::Fields;

inline const std::string kReInsertShown =
    "show fmReInsert \"Tarnwickstole 1.0 : Réinsertion des blocs\"";
inline const Names kParameters = {"X_",    "Y_",           "Z_",     "Ech.X",  "Ech.Y",
                                  "Ech.Z", "Rotation(rd)", "DeltaX", "DeltaY", "DeltaZ"};
inline const Names kExtractionTitles = {"N°",     "X insertion", "Y insertion", "Z insertion",
                                        "Ech. X", "Ech. Y",      "Ech. Z",      "Rotation"};

inline Names RowNames(const ui::ListView& view) {
  Names n;
  for (int r = 1; r <= view.rowCount(); ++r) n.push_back(view.row(r).text());
  return n;
}
inline Names Mapping(const ui::ListView& view) {
  Names n;
  for (int r = 1; r <= view.rowCount(); ++r) n.push_back(view.row(r).subItem(1));
  return n;
}
inline Names Plus(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Names Placeholders(int from, int to) {
  Names n;
  for (int i = from; i <= to; ++i) n.push_back("Colonne " + std::to_string(i));
  return n;
}

class ReInsertTest : public ExchangeTest {
 protected:
  void WriteData(std::string_view name, const Fields& titles, const std::vector<Fields>& rows,
                 std::string_view block = "Repère") {
    WriteBytes(name, exchange::FormatBlockData(block, titles, rows));
  }
  // Shows the dialog once, without the driver, and keeps the instance: a last
  // `close` then only hides it (treating the close box as "Fermer" is the
  // driver's), so the state the script left can be read.
  std::shared_ptr<fmReInsert> ShowOnce(std::string_view script) {
    Script(script);
    auto kept = ui::instancePtr<fmReInsert>();
    kept->showModal(nullptr);
    return kept;
  }
};

}  // namespace exchange_test
