// Selection sets and their filters (group codes with values, as the host takes them).
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/cad/drawing_data.h"
#include "platform/cad/wildcard.h"

namespace cad::detail {

// A filter checked once, for matching many entities. Raises 5 for codes and values
// of different counts or a conditional operator (-4), 13 for a value of the wrong type.
class CompiledFilter {
 public:
  CompiledFilter(const DrawingData& d, const Filter& filter);
  bool matches(const EntityNode& e) const;
  // The one group-2 name without wildcards, when there is one: the index serves it.
  const std::string* exactName() const { return exactName_ ? &*exactName_ : nullptr; }

 private:
  struct Condition {
    int code;
    bool numeric;
    double number;
    std::shared_ptr<WildcardPattern> pattern;
  };
  std::vector<Condition> conditions_;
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
  void add(EntityNode* e);

 private:
  void checkAlive() const;
  DrawingData* d_;
  std::string name_;
  std::vector<EntityPtr> items_;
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
