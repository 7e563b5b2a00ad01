// The drawing as the system's code sees it: AcadDoc's model space, block table,
// selection sets, user-input utility and application, and typed access to the
// members of entities and attributes, which are reached by name. The system's
// code includes this and nothing else of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
#include "base/point.h"
#include "base/value.h"
#include "platform/cad/object_model.h"

namespace acad {

using base::Point;
using cad::EntityPtr;
using cad::Filter;
using cad::SelectionSetPtr;

// The parts of AcadDoc. Each raises 91 when no document is set.
cad::Document& Doc();
cad::Space& ModelSpace();
cad::Blocks& Blocks();
cad::SelectionSets& SelectionSets();
cad::Utility& Utility();
cad::Application& Application();

// The selection filter that stands for the entities of one block: group 100
// "AcDbEntity", then group 2 with the name unchanged (wildcards not escaped).
Filter BlockFilter(std::string_view blockName);

// A Point as the members pass it (an array of three doubles), and back.
base::Value ToValue(const Point& p);
Point ToPoint(const base::Value& v);  // 13 unless an array of three numbers

// Members by name. Each raises 91 on a null object, 438 when the kind lacks the
// member, and the engine's own error on an erased entity. Setters take a Value so
// that a text is converted in the user's regional format, as the host does.
base::Value Get(const base::ObjectPtr& o, std::string_view member);
void Set(const base::ObjectPtr& o, std::string_view member, const base::Value& value);

// Every entity.
std::string ObjectName(const base::ObjectPtr& e);
std::string Layer(const base::ObjectPtr& e);
void SetLayer(const base::ObjectPtr& e, const base::Value& layer);
std::int32_t Color(const base::ObjectPtr& e);
void SetColor(const base::ObjectPtr& e, const base::Value& color);
bool Visible(const base::ObjectPtr& e);
void SetVisible(const base::ObjectPtr& e, const base::Value& visible);
void Update(const base::ObjectPtr& e);
void Delete(const base::ObjectPtr& e);

// Measures; a kind without the member raises 438.
double Length(const base::ObjectPtr& e);
double Perimeter(const base::ObjectPtr& e);
double Circumference(const base::ObjectPtr& e);
double ArcLength(const base::ObjectPtr& e);
double Area(const base::ObjectPtr& e);

// Block references.
std::string Name(const base::ObjectPtr& ref);
Point InsertionPoint(const base::ObjectPtr& ref);
void SetInsertionPoint(const base::ObjectPtr& ref, const Point& p);
double XScaleFactor(const base::ObjectPtr& ref);
double YScaleFactor(const base::ObjectPtr& ref);
double ZScaleFactor(const base::ObjectPtr& ref);
double Rotation(const base::ObjectPtr& ref);  // radians
void SetXScaleFactor(const base::ObjectPtr& ref, const base::Value& v);
void SetYScaleFactor(const base::ObjectPtr& ref, const base::Value& v);
void SetZScaleFactor(const base::ObjectPtr& ref, const base::Value& v);
void SetRotation(const base::ObjectPtr& ref, const base::Value& radians);
bool hasAttributes(const base::ObjectPtr& ref);
// The reference's own attributes, in the order they are attached to it.
std::vector<base::ObjectPtr> GetAttributes(const base::ObjectPtr& ref);

// Attributes.
std::string TagString(const base::ObjectPtr& att);
std::string TextString(const base::ObjectPtr& att);
void SetTextString(const base::ObjectPtr& att, const base::Value& text);

}  // namespace acad
