// What stands in an R12 drawing for the entities of later versions that R12 lacks:
// LWPOLYLINE becomes POLYLINE, ELLIPSE and SPLINE polylines along the curve, MTEXT
// one TEXT per paragraph. Other kinds have no stand-in: a block that holds them is
// refused rather than brought with pieces missing.
#pragma once

#include <string_view>
#include <vector>

#include "platform/cad/drawing_data.h"

namespace cad::detail {

// Whether R12 has the kind as it is.
bool r12HasKind(std::string_view type);
// Whether the kind, which R12 lacks, has a stand-in.
bool r12Converts(std::string_view type);

// The R12 entities (with their vertices and SEQEND) that stand for `e`, made in
// `from`, the drawing `e` belongs to, so that its names and texts are spelt as
// that drawing spells them. Each keeps the source's layer, line type, colour and
// thickness. Empty for a curve without points.
std::vector<NodePtr> r12StandIns(const EntityNode& e, DrawingData& from);

}  // namespace cad::detail
