#include "platform/cad/selection.h"

#include "base/compare.h"
#include "base/error.h"
#include "platform/user/user.h"

namespace cad::detail {

namespace {

// What an entity holds for a group it lacks.
std::optional<std::string> defaultOf(int code) {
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

CompiledFilter::CompiledFilter(const DrawingData& d, const Filter& filter) {
  (void)d;
  if (filter.codes.size() != filter.values.size())
    base::raise(base::err::kInvalidCall, "The filter's codes and values differ in number");
  for (std::size_t i = 0; i < filter.codes.size(); ++i) {
    const int code = filter.codes[i];
    const base::Value& v = filter.values[i];
    if (code == -4) base::raise(base::err::kInvalidCall, "Conditional filter operators (-4) are not supported");
    Condition c{code, false, 0, nullptr};
    const dxf::ValueKind kind = dxf::kindOf(code);
    if (code != 100 && code != 0 && (kind == dxf::ValueKind::Real || kind == dxf::ValueKind::Integer)) {
      c.numeric = true;
      c.number = v.toDouble();
    } else {
      const std::string text = v.toText();
      c.pattern = std::make_shared<WildcardPattern>(text);
      if (code == 2 && !exactName_ && !hasWildcards(text)) exactName_ = nameKey(text);
    }
    conditions_.push_back(std::move(c));
  }
}

bool CompiledFilter::matches(const EntityNode& e) const {
  for (const Condition& c : conditions_) {
    if (c.code == 100) {
      bool any = false;
      for (const auto& cls : e.classChain())
        if (c.pattern->matches(cls)) {
          any = true;
          break;
        }
      if (!any) return false;
      continue;
    }
    if (c.code == 0) {
      if (!c.pattern->matches(e.rec.type())) return false;
      continue;
    }
    std::optional<std::string> value;
    if (auto raw = e.raw(c.code)) value = c.numeric ? std::string(*raw) : e.doc->decode(*raw);
    else value = defaultOf(c.code);
    if (!value) return false;
    if (c.numeric) {
      auto n = dxf::parseReal(*value);
      if (!n || *n != c.number) return false;
    } else if (!c.pattern->matches(*value)) {
      return false;
    }
  }
  return true;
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
  return items_[index];
}

void SelectionSetImpl::Clear() {
  checkAlive();
  items_.clear();
  members_.clear();
}

void SelectionSetImpl::add(EntityNode* e) {
  if (members_.insert(e).second) items_.push_back(e->shared_from_this());
}

void SelectionSetImpl::Select(int mode, const Filter& filter) {
  checkAlive();
  if (mode != 5) base::raise(base::err::kInvalidCall, "Only selection mode 5 (all) is supported");
  const CompiledFilter f(*d_, filter);
  if (const std::string* name = f.exactName()) {
    for (EntityNode* e : d_->withGroupTwo(*name))
      if (f.matches(*e)) add(e);
    return;
  }
  for (EntityNode* e : d_->topLevel)
    if (!e->gone && f.matches(*e)) add(e);
}

void SelectionSetImpl::SelectOnScreen(const Filter& filter) {
  checkAlive();
  const CompiledFilter f(*d_, filter);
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
        std::vector<EntityNode*> chosen;
        std::string unknown;
        for (const auto& h : a.handles) {
          NodePtr n = d_->byHandle(h);
          while (n && n->parent) n = n->parent->shared_from_this();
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
        for (EntityNode* e : chosen)
          if (f.matches(*e)) add(e);
        return;
      }
      case user::SelectionAnswer::Kind::Window: {
        for (EntityNode* e : d_->topLevel)
          if (!e->gone && e->space == d_->spaces.model.get() && insideWindow(*e, a.corner1, a.corner2) && f.matches(*e))
            add(e);
        return;
      }
    }
  }
}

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

SelectionSetPtr SelectionSetsImpl::Add(std::string_view name) {
  for (const auto& s : d_->selectionSets)
    if (base::equalsIgnoreCase(s->Name(), name))
      base::raise(kErrDuplicateKey, "The selection set '" + std::string(name) + "' already exists");
  auto s = std::make_shared<SelectionSetImpl>(d_, std::string(name));
  d_->selectionSets.push_back(s);
  return s;
}

}  // namespace cad::detail
