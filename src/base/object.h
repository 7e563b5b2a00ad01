// An object reached by member name, the way the system's code calls the CAD host
// and Visual LISP: late-bound, names compared ignoring case.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/value.h"

namespace base {

class Object {
 public:
  virtual ~Object();

  // The kind's name, for messages ("AcDbLine", "VL.Application").
  virtual std::string typeName() const;

  // Each raises 438 (no such member) unless the kind has the member.
  virtual Value get(std::string_view member);
  virtual void set(std::string_view member, const Value& value);
  virtual Value call(std::string_view member, std::span<const Value> args);
};

// ASCII case-insensitive equality, for member names.
bool sameMemberLetters(std::string_view a, std::string_view b) noexcept;  // of equal sizes
// Inline for the size test and the first letter's, which settle most of the many
// names a call is compared with (letters differing only in case differ only in 0x20).
inline bool sameMember(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && (a.empty() || ((a[0] ^ b[0]) & ~0x20) == 0) && sameMemberLetters(a, b);
}

}  // namespace base
