// The CAD host's automation object model as the system calls it: a document with
// model space, the block table, selection sets, the user-input utility and the
// application. Entities are reached by member name (base::Object).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
#include "base/point.h"
#include "base/value.h"

namespace cad {

using base::Point;

// The host's own error numbers.
inline constexpr int kErrObjectErased = -2145386420;    // a deleted entity was used
inline constexpr int kErrInvalidInput = -2145320928;    // Esc, Enter or a miss at a prompt
inline constexpr int kErrKeyNotFound = -2145386413;     // a block name the drawing lacks
inline constexpr int kErrDuplicateKey = -2145386405;    // a selection set name that exists
inline constexpr int kErrBadFile = -2145386390;         // a drawing file that cannot be read
inline constexpr int kErrNoInterface = -2147221005;     // GetInterfaceObject: unknown identifier

// Every drawing entity. Members by name, ignoring case: ObjectName, Layer, Color,
// Visible, Update, Delete, Length, Circumference, ArcLength, Area, Perimeter;
// block references: InsertionPoint (an array of 3 doubles, world coordinates), XScaleFactor,
// YScaleFactor, ZScaleFactor, Rotation, Name, hasAttributes, GetAttributes (an
// array of attribute objects); attributes: TagString, TextString. A member the
// kind lacks raises 438; any member of an erased entity raises kErrObjectErased.
class Entity : public base::Object {
 public:
  virtual std::string handle() const = 0;
  virtual bool erased() const = 0;
};
using EntityPtr = std::shared_ptr<Entity>;

// Model space or a layout.
class Space {
 public:
  virtual ~Space() = default;
  // A path (a separator in it, or ending in .dwg/.dxf) defines the block from that
  // drawing file first.
  virtual EntityPtr InsertBlock(const Point& at, std::string_view nameOrPath, double xScale,
                                double yScale, double zScale, double rotation) = 0;
  virtual EntityPtr AddLine(const Point& start, const Point& end) = 0;
};

struct BlockEntry {
  std::string Name;
  bool IsLayout = false;
  bool IsXRef = false;
};

class Blocks {
 public:
  virtual ~Blocks() = default;
  virtual int Count() const = 0;
  virtual BlockEntry Item(int index) const = 0;  // 9 outside 0 .. Count-1
};

// A selection filter: DXF group codes and their values.
struct Filter {
  std::vector<std::int16_t> codes;
  std::vector<base::Value> values;
};

class SelectionSet {
 public:
  virtual ~SelectionSet() = default;
  virtual std::string Name() const = 0;
  virtual int Count() const = 0;
  virtual EntityPtr Item(int index) const = 0;
  virtual void Clear() = 0;
  // Mode 5: every entity of model space and of the layouts.
  virtual void Select(int mode, const Filter& filter) = 0;
  virtual void SelectOnScreen(const Filter& filter) = 0;
  virtual void Delete() = 0;  // removes the set from the drawing
};
using SelectionSetPtr = std::shared_ptr<SelectionSet>;

class SelectionSets {
 public:
  virtual ~SelectionSets() = default;
  virtual int Count() const = 0;
  virtual SelectionSetPtr Item(int index) const = 0;
  virtual SelectionSetPtr Add(std::string_view name) = 0;  // raises when it exists
};

struct EntityPick {
  EntityPtr entity;
  Point pickPoint;
};

class Utility {
 public:
  virtual ~Utility() = default;
  virtual EntityPick GetEntity(std::string_view prompt) = 0;
  virtual Point GetPoint(std::optional<Point> base, std::string_view prompt) = 0;
  virtual double GetAngle(const Point& base, std::string_view prompt) = 0;  // radians
};

// Answers GetInterfaceObject; null for an identifier it does not serve.
using InterfaceProvider = std::function<base::ObjectPtr(std::string_view id)>;

class Application {
 public:
  virtual ~Application() = default;
  // Raises kErrNoInterface unless the provider serves the identifier.
  virtual base::ObjectPtr GetInterfaceObject(std::string_view id) = 0;
  virtual void setInterfaceProvider(InterfaceProvider provider) = 0;
};

class Document {
 public:
  virtual ~Document() = default;
  virtual Space& ModelSpace() = 0;
  virtual cad::Blocks& Blocks() = 0;
  virtual cad::SelectionSets& SelectionSets() = 0;
  virtual cad::Utility& Utility() = 0;
  virtual cad::Application& Application() = 0;
};
using DocumentPtr = std::shared_ptr<Document>;

}  // namespace cad
