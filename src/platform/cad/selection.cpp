/*
 * Compiles selection filters into groups that can be tested quickly, and keeps the drawing's named
 * selection sets. A selection compiles its filter, narrows the entities to a candidate list by
 * block name where it can, tests each candidate, and appends those that pass to whatever the set
 * already holds. A set stores bare entity pointers and shares the drawing's data with the
 * collection that owns it. Once a set is deleted, its public calls raise an error.
 */
#include "platform/cad/selection.h"

#include <algorithm>

#include "base/compare.h"
#include "base/error.h"
#include "platform/user/user.h"

namespace cad::detail {

namespace {

// What an entity holds for a group it lacks.
std::optional<std::string_view> defaultOf(int code) {
  // These let a filter find entities that leave a group out: one asking for colour 256 also takes
  // an entity without group 62.
  switch (code) {
    case 8: return "0";
    case 6: return "BYLAYER";
    case 62: return "256";
    case 67:
    case 60:
    case 39: return "0";
    default: return std::nullopt;
  }
}

}  // namespace

CompiledFilter::CompiledFilter(const Filter& filter) {
  if (filter.codes.size() != filter.values.size())
    base::raise(base::err::kInvalidCall, "The filter's codes and values differ in number");
  groups_.reserve(filter.codes.size());
  for (std::size_t i = 0; i < filter.codes.size(); ++i) {
    const int code = filter.codes[i];
    const base::Value& v = filter.values[i];
    if (code == -4) base::raise(base::err::kInvalidCall, "Conditional filter operators (-4) are not supported");
    const dxf::ValueKind kind = dxf::kindOf(code);
    // Codes 0 and 100 go to the text branch whatever kind kindOf reports, because they are
    // compared as type and class names.
    if (code != 100 && code != 0 && (kind == dxf::ValueKind::Real || kind == dxf::ValueKind::Integer)) {
      groups_.emplace_back(code, v.toDouble());
      continue;
    }
    const std::string text = v.toText();
    bool exact = false;
    // Only the first group 2 without wildcards can serve as the index name; a later one is still
    // tested as an ordinary pattern. The exact mark also requires that the text needs no decoding,
    // since the shortcut in holds compares keys directly.
    if (code == 2 && !exactName_ && !hasWildcards(text)) {
      exactName_ = nameKey(text);
      exact = dxf::TextCodec::readsAsIs(text);
    }
    // Every class chain starts with AcDbEntity: such a group takes every entity.
    if (code == 100 && WildcardPattern(text).matches("AcDbEntity")) continue;
    groups_.emplace_back(code, text).exact = exact;
  }
}

// All groups must hold, so a filter without groups takes every entity.
bool CompiledFilter::matches(const EntityNode& e) const {
  for (const Group& g : groups_)
    if (!holds(e, g)) return false;
  return true;
}

bool CompiledFilter::holds(const EntityNode& e, const Group& g) const {
  if (const double* number = std::get_if<double>(&g.value)) {
    // Compares as numbers, so "1.0" in the entity equals 1 in the filter. A group that is absent
    // and has no default, or is not a number, does not match.
    std::optional<std::string_view> value = e.raw(g.code);
    if (!value) value = defaultOf(g.code);
    if (!value) return false;
    const auto n = dxf::parseReal(*value);
    return n && *n == *number;
  }
  // ASCII names are equal ignoring case exactly when their upper-case keys are:
  // the entity's index key answers without reading its group.
  if (g.exact && e.asciiKey && e.indexKey && *e.doc()->groupTwoKeys[e.indexKey - 1] == *exactName_) return true;
  // A miss in the key shortcut proves nothing, so the test goes on with the pattern.
  const WildcardPattern& pattern = std::get<WildcardPattern>(g.value);
  if (g.code == 100) return e.hasClass([&](std::string_view c) { return pattern.matches(c); });
  if (g.code == 0) return pattern.matches(e.rec.type());
  if (auto raw = e.raw(g.code)) {
    // Decoding is left for values that need it.
    if (dxf::TextCodec::readsAsIs(*raw)) return pattern.matches(*raw);
    return pattern.matches(e.doc()->decode(*raw));
  }
  const auto fallback = defaultOf(g.code);
  return fallback && pattern.matches(*fallback);
}

// ---- sets -----------------------------------------------------------------

void SelectionSetImpl::checkAlive() const {
  if (deleted_ || !d_) base::raise(kErrObjectErased, "The selection set was deleted");
}

std::string SelectionSetImpl::Name() const {
  checkAlive();
  return name_;
}

int SelectionSetImpl::Count() const {
  checkAlive();
  return static_cast<int>(items_.size());
}

EntityPtr SelectionSetImpl::Item(int index) const {
  checkAlive();
  if (index < 0 || index >= static_cast<int>(items_.size())) base::raise(base::err::kSubscript);
  return d_->own(items_[index]);
}

void SelectionSetImpl::Clear() {
  checkAlive();
  items_.clear();
  members_.clear();
}

void SelectionSetImpl::add(EntityNode* e) {
  // addEach may have filled items_ without recording members, for example 500 items against 0
  // members. The differing sizes reveal this, and the record is rebuilt before the duplicate test,
  // which would otherwise let repeats in.
  if (members_.size() != items_.size()) members_.insert(items_.begin(), items_.end());
  if (members_.insert(e).second) items_.push_back(e);
}

// Gives a list that may hold too much, including erased entities; callers must still test every
// one against the whole filter.
std::span<EntityNode* const> SelectionSetImpl::candidates(const CompiledFilter& f) {
  const std::string* name = f.exactName();
  if (!name) return d_->topLevel;
  return d_->withGroupTwo(*name);
}

// Requires a list without repeats, because filling an empty set does no duplicate check. It leaves
// members_ behind on purpose, and add catches up when needed.
template <typename Takes>
void SelectionSetImpl::addEach(std::span<EntityNode* const> list, Takes takes) {
  if (!items_.empty()) {
    for (EntityNode* e : list)
      if (takes(*e)) add(e);
    return;
  }
  // Into an empty set nothing repeats: no need to remember the members.
  for (EntityNode* e : list)
    if (takes(*e)) items_.push_back(e);
}

void SelectionSetImpl::Select(int mode, const Filter& filter) {
  checkAlive();
  if (mode != 5) base::raise(base::err::kInvalidCall, "Only selection mode 5 (all) is supported");
  const CompiledFilter f(filter);
  addEach(candidates(f), [&](const EntityNode& e) { return !e.gone && f.matches(e); });
}

// Asks until the user cancels or gives a usable answer. Cancelling leaves the set as it was and
// raises nothing.
void SelectionSetImpl::SelectOnScreen(const Filter& filter) {
  checkAlive();
  const CompiledFilter f(filter);
  user::User& u = user::current();
  DrawingData* d = d_;
  const user::EntityLister lister = [d](std::optional<Point> at, double radius) {
    return d->listEntities(at, radius);
  };
  for (;;) {
    const user::SelectionAnswer a = u.selection(lister);
    switch (a.kind) {
      case user::SelectionAnswer::Kind::Cancel: return;
      case user::SelectionAnswer::Kind::Handles: {
        // Handles are gathered first and added only when all are valid, so a rejected answer
        // leaves nothing half added.
        std::vector<EntityNode*> chosen;
        std::string unknown;
        for (const auto& h : a.handles) {
          NodePtr n = d_->byHandle(h);
          while (n && n->parent()) n = d_->own(n->parent());
          if (!n || n->gone || !n->isTopLevel()) {
            unknown = h;
            break;
          }
          chosen.push_back(n.get());
        }
        if (!unknown.empty()) {
          u.reject("no entity of model space or a layout has the handle " + unknown);
          continue;
        }
        // Two handles may lead to the same outer entity; add keeps it once. Entities that fail the
        // filter are dropped without a message.
        for (EntityNode* e : chosen)
          if (f.matches(*e)) add(e);
        return;
      }
      case user::SelectionAnswer::Kind::Window: {
        BlockBoxes blocks;
        addEach(candidates(f), [&](const EntityNode& e) {
          // The filter first: it is cheaper than the geometry.
          return !e.gone && e.spaceId == DrawingData::SpaceSet::kModel && f.matches(e) &&
                 insideWindow(e, a.corner1, a.corner2, blocks);
        });
        return;
      }
    }
  }
}

// The flag is set before the collection lets go, so anyone still holding the set gets the erased
// error. Erasing may release the last reference to this object, so no member may be touched
// afterwards, and the loop must stop because its iterator is no longer valid.
void SelectionSetImpl::Delete() {
  checkAlive();
  deleted_ = true;
  auto& sets = d_->selectionSets;
  for (auto it = sets.begin(); it != sets.end(); ++it)
    if (it->get() == this) {
      sets.erase(it);
      break;
    }
}

int SelectionSetsImpl::Count() const { return static_cast<int>(d_->selectionSets.size()); }

SelectionSetPtr SelectionSetsImpl::Item(int index) const {
  if (index < 0 || index >= Count()) base::raise(base::err::kSubscript);
  return d_->selectionSets[index];
}

// Names are unique ignoring case: with "Walls" present, adding "WALLS" raises.
SelectionSetPtr SelectionSetsImpl::Add(std::string_view name) {
  for (const auto& s : d_->selectionSets)
    if (base::equalsIgnoreCase(s->Name(), name))
      base::raise(kErrDuplicateKey, "The selection set '" + std::string(name) + "' already exists");
  auto s = std::make_shared<SelectionSetImpl>(d_, std::string(name));
  d_->selectionSets.push_back(s);
  return s;
}

}  // namespace cad::detail
