// The labelling command: its driver, the vocabulary its dialogs share (the
// determination modes and the decimals samples), and the module data AttData
// and PickPoint, held for the thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/point.h"
#include "base/value.h"

namespace labels {

// Determination modes: a mode is its position in fmLabels.Combo1.
enum Mode : std::int16_t {
  kSaisieManuel = 0,
  kAbscisseX = 1,
  kOrdonneeY = 2,
  kCoteZ = 3,
  kLongueurMonoclic = 4,
  kLongueurPolyclic = 5,
  kPerimetreMonoclic = 6,
  kPerimetrePolyclic = 7,
  kAireMonoclic = 8,
  kAirePolyclic = 9,
  kIncrement = 10,
  kNomCalque = 11,
  kCouleur = 12,
};

// Fixed texts, the same in every language.
inline constexpr std::array<std::string_view, 13> kModeNames = {
    "Saisie manuel",           "Abscisse X Auto",        "Ordonnée Y Auto",
    "Cote Z Auto",             "Longueur Auto Monoclic", "Longueur Auto Polyclic",
    "Périmètre Auto Monoclic", "Périmètre Auto Polyclic", "Aire Auto Monoclic",
    "Aire Auto Polyclic",      "Incrément Auto",         "Nom du Calque",
    "Couleur",
};

// A sample's position is its number of decimals; the samples always show a point.
inline constexpr std::array<std::string_view, 10> kSamples = {
    "0",      "0.0",       "0.00",       "0.000",       "0.0000",
    "0.00000", "0.000000", "0.0000000", "0.00000000", "0.000000000",
};

// The modes whose value comes from a contour clicked point by point.
constexpr bool isPolyclic(int mode) {
  return mode == kLongueurPolyclic || mode == kPerimetrePolyclic || mode == kAirePolyclic;
}

// The three measures of a contour clicked point by point, in the order
// fmLabels::LongPeriAirePoly gives them.
enum ContourMeasure : std::size_t { kContourLength = 0, kContourPerimeter = 1, kContourArea = 2 };

// The measure a polyclic mode shows.
constexpr ContourMeasure contourMeasureOf(int polyclicMode) {
  switch (polyclicMode) {
    case kPerimetrePolyclic:
      return kContourPerimeter;
    case kAirePolyclic:
      return kContourArea;
    default:
      return kContourLength;
  }
}

// The rows of AttData.
namespace att {
inline constexpr int kMode = 0;      // 16-bit mode, -1 for a typed mode text
inline constexpr int kPrefix = 1;
inline constexpr int kSuffix = 2;
inline constexpr int kDecimals = 3;  // sample position: text, or a 16-bit number
inline constexpr int kCounter = 4;   // initial value as typed, then a double
inline constexpr int kStep = 5;
inline constexpr int kRows = 6;
}  // namespace att

// Six rows by one column per attribute row of fmLabels' list; never fewer than
// one column. A column past the last reads as empty and a write to it adds the
// columns up to it, so a row that a new command's reset left without data gets
// its own as soon as it is given a mode.
class AttDataTable {
 public:
  AttDataTable() { reset(1); }

  // `columns` empty columns (at least one).
  void reset(int columns);
  int columns() const noexcept { return static_cast<int>(cells_.size()); }

  // Raises 9 for a row outside 0..5 or a negative column.
  const base::Value& at(int row, int column) const;
  void set(int row, int column, base::Value value);

 private:
  std::vector<std::array<base::Value, att::kRows>> cells_;
};

// The thread's AttData.
AttDataTable& AttData();

// The point of the last point pick, the pick point of the last object pick or
// the first point of the last leader line; none until the first of these. It
// keeps its value from label to label and from command to command.
std::optional<base::Point>& PickPoint();

// Command code "0": refills the samples of fmAttFormat and the modes of
// fmLabels, selects "Saisie manuel", resets AttData and shows fmLabels until it
// is closed. Handles no error itself.
void RunLabelsCommand();

// Wires the command into the host for the current thread: code "0", and the
// release of fmAttFormat, fmLabels and fmParamIns at the end of a public
// object's life.
void Register();

}  // namespace labels
