/*
 * Supplies the behaviour of a kind that overrides nothing: member access raises whatever the name.
 */
#include "base/object.h"

#include "base/error.h"

namespace base {

Object::~Object() = default;

std::string Object::typeName() const { return "Object"; }

Value Object::get(std::string_view) { raise(err::kNoSuchMember); }
void Object::set(std::string_view, const Value&) { raise(err::kNoSuchMember); }
Value Object::call(std::string_view, std::span<const Value>) { raise(err::kNoSuchMember); }

bool sameMemberLetters(std::string_view a, std::string_view b) noexcept {
  // Runs over a's size and reads b unchecked, hence the equal sizes. Bytes outside A to Z must
  // match exactly.
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace base
