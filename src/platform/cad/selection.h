// Selection sets and their filters (group codes with values, as the host takes them).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/cad/drawing_data.h"
#include "platform/cad/wildcard.h"

namespace cad::detail {

// A filter checked once, for matching many entities: its group codes paired with
// their values. Raises 5 for codes and values of different counts or a conditional
// operator (-4), 13 for a value of the wrong type.
class CompiledFilter {
 public:
  explicit CompiledFilter(const Filter& filter);
  bool matches(const EntityNode& e) const;
  // The one group-2 name without wildcards, when there is one: the index serves it.
  const std::string* exactName() const { return exactName_ ? &*exactName_ : nullptr; }

 private:
  struct Group {
    Group(int c, double n) : code(c), value(n) {}
    Group(int c, std::string_view p) : code(c), value(std::in_place_type<WildcardPattern>, p) {}
    int code;
    std::variant<double, WildcardPattern> value;  // a number for the numeric codes
    bool exact = false;  // the ASCII name of exactName(): an index key of ASCII names decides it
  };
  bool holds(const EntityNode& e, const Group& g) const;

  std::vector<Group> groups_;
  std::optional<std::string> exactName_;
};

class SelectionSetImpl final : public SelectionSet {
 public:
  SelectionSetImpl(DrawingData* d, std::string name) : d_(d), name_(std::move(name)) {}
  std::string Name() const override;
  int Count() const override;
  EntityPtr Item(int index) const override;
  void Clear() override;
  void Select(int mode, const Filter& filter) override;
  void SelectOnScreen(const Filter& filter) override;
  void Delete() override;

  bool deleted() const { return deleted_; }
  void detach() { d_ = nullptr; }  // its drawing was closed

 private:
  void checkAlive() const;
  void add(EntityNode* e);
  // The entities the filter may take, in drawing order: the bucket of its name in
  // the group-2 index, or every one of model space and the layouts.
  std::span<EntityNode* const> candidates(const CompiledFilter& f);
  // Adds the entities of `list`, which holds none twice, that `takes`.
  template <typename Takes>
  void addEach(std::span<EntityNode* const> list, Takes takes);

  DrawingData* d_;
  std::string name_;
  // The drawing keeps its nodes while it is open, and a set of a closed drawing
  // gives none out, so plain pointers do.
  std::vector<EntityNode*> items_;
  // For adding without repeats to a set that holds entities; built then.
  std::unordered_set<const EntityNode*> members_;
  bool deleted_ = false;
};

class SelectionSetsImpl final : public SelectionSets {
 public:
  explicit SelectionSetsImpl(DrawingData* d) : d_(d) {}
  int Count() const override;
  SelectionSetPtr Item(int index) const override;
  SelectionSetPtr Add(std::string_view name) override;

 private:
  DrawingData* d_;
};

}  // namespace cad::detail
