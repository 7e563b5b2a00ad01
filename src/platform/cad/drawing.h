// A DXF drawing as the CAD host's document: load it, let the system work on it
// through the object model, save it.
//
// ASCII DXF of R12 (AC1009) and R13 to R2018 (AC1012 to AC1032) is read in the
// file's own encoding. Everything the file holds is kept: a record that was not
// changed is written back byte for byte; a changed or new one is written from its
// groups, with the file's line ends. Malformed input raises base::Error with
// kErrBadFile and a message "FILE:LINE: what was expected"; a file cut after a
// section, without its EOF record, is malformed. A handle used twice is malformed
// from R13 on; in R12, whose records never refer to each other by handle, the
// later use gets a fresh handle and the load a warning (see warnings()).
//
// InsertBlock with a drawing file path: the block takes the file's base name. When
// the drawing already holds a block of that name (letter case ignored), that
// definition is kept and used and the file is not read, as a CAD host does without
// an explicit redefinition. Otherwise the block is made from the file's model space
// with the layers, line types, text styles and nested blocks its entities use (those
// the drawing already has are kept as they are); dimension styles are not brought:
// a dimension keeps its style name, and the host falls back to its standard style
// when the drawing lacks it. Into an R12 drawing, kinds that R12 lacks (light-weight
// polylines, ellipses, hatches, mtexts...) are not brought. A file whose model space
// uses a block of the file's own name raises kErrBadFile (the block would reference
// itself) and adds nothing.
//
// Points are world points: entities that keep theirs in their object coordinate system
// (references, attributes, circles, arcs, texts, shapes, solids, traces, 2D and
// light-weight polylines, hatch boundaries) are converted through their extrusion's
// system, both ways; members, `list`, picks and windows see them where they stand.
// Angles (Rotation, StartAngle) stay in the entity's own system, as the host gives them.
// References that InsertBlock makes lie in world XY.
//
// Prompts go through user::current(). A `list` answer has one line per live entity
// of model space and the layouts, in selection order:
//   HANDLE KIND layer "LAYER" at X,Y,Z[ block "NAME"][ space "LAYOUT BLOCK"]
// (block for references and dimensions; space for entities outside model space);
// `list X,Y R` keeps those whose geometry comes within R of the point. Picks and
// windows see model space only; `select HANDLE` also takes layout entities, and the
// handle of an attribute stands for its reference. An unknown handle is refused
// (User::reject) and the prompt asked again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cad/object_model.h"

namespace cad {

namespace detail {
class DrawingData;
}

class Drawing final : public Document {
 public:
  // Raises as os::readFileBytes does (53 for a missing file, 75 for a folder, a
  // device or a pipe, refused before it is opened) and kErrBadFile for a file that
  // is not ASCII DXF.
  static std::shared_ptr<Drawing> load(const std::string& path);
  // From the file's bytes; `fileName` names it in error messages.
  static std::shared_ptr<Drawing> fromText(std::string_view bytes, std::string fileName = "drawing.dxf");

  ~Drawing() override;
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  // Writes a temporary file beside `path` and renames it over `path` once complete;
  // raises 75 (the target is left as it was) when that fails.
  void save(const std::string& path);
  std::string text();  // the DXF that save writes
  // Whether anything was added, removed or set since the load (a reference
  // inserted and deleted again counts; handles given while loading do not).
  bool modified() const;

  Space& ModelSpace() override;
  cad::Blocks& Blocks() override;
  cad::SelectionSets& SelectionSets() override;
  cad::Utility& Utility() override;
  cad::Application& Application() override;

  // The active paper-space layout (R12's $PAPER_SPACE).
  Space& PaperSpace();
  // The pick aperture in drawing units (default 0.5).
  void setAperture(double units);
  double aperture() const;
  // Layer of new entities (from $CLAYER at load; their colour is $CECOLOR's).
  void setCurrentLayer(std::string_view layer);
  const std::string& currentLayer() const;
  std::string version() const;  // $ACADVER
  // What the load mended, for the caller to tell the user: one text each,
  // "FILE:LINE: what" (repeated handles of an R12 drawing given fresh ones).
  const std::vector<std::string>& warnings() const;
  // The entity with that handle (model space, layouts, blocks, attributes), or null.
  EntityPtr entityByHandle(std::string_view handle) const;
  // What GetInterfaceObject answers with.
  void setInterfaceProvider(InterfaceProvider provider);

 private:
  Drawing();
  struct Parts;
  std::unique_ptr<detail::DrawingData> d_;
  std::unique_ptr<Parts> parts_;
};
using DrawingPtr = std::shared_ptr<Drawing>;

}  // namespace cad
