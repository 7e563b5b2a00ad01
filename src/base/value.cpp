#include "base/value.h"

#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/number_text.h"
#include "base/object.h"

namespace base {

bool Value::isNumber() const noexcept {
  const Type t = type();
  return t == Type::Integer || t == Type::Long || t == Type::Double;
}

std::string Value::toText() const {
  switch (type()) {
    case Type::Empty: return {};
    case Type::Integer: return std::to_string(std::get<std::int16_t>(data_));
    case Type::Long: return std::to_string(std::get<std::int32_t>(data_));
    // Qualified because the member toText hides the free function.
    case Type::Double: return base::toText(std::get<double>(data_));
    case Type::Boolean: return std::get<bool>(data_) ? "True" : "False";
    case Type::Text: return std::get<std::string>(data_);
    case Type::Object:
    case Type::Array: break;
  }
  raise(err::kTypeMismatch);
}

double Value::toDouble() const {
  switch (type()) {
    case Type::Empty: return 0;
    case Type::Integer: return std::get<std::int16_t>(data_);
    case Type::Long: return std::get<std::int32_t>(data_);
    case Type::Double: return std::get<double>(data_);
    case Type::Boolean: return std::get<bool>(data_) ? -1 : 0;
    case Type::Text: return toNumber(std::get<std::string>(data_));
    case Type::Object:
    case Type::Array: break;
  }
  raise(err::kTypeMismatch);
}

namespace {
template <class Int>
Int toWhole(double d) {
  const double r = roundHalfEven(d);
  // The range is tested after rounding: for 16 bits 32767.4 passes as 32767, while 32767.5 becomes
  // 32768 and raises. The negated form also catches NaN, for which both comparisons are false.
  if (!(r >= std::numeric_limits<Int>::min() && r <= std::numeric_limits<Int>::max()))
    raise(err::kOverflow);
  return static_cast<Int>(r);
}
}  // namespace

std::int16_t Value::toInteger() const {
  if (type() == Type::Integer) return std::get<std::int16_t>(data_);
  return toWhole<std::int16_t>(toDouble());
}

std::int32_t Value::toLong() const {
  if (type() == Type::Long) return std::get<std::int32_t>(data_);
  if (type() == Type::Integer) return std::get<std::int16_t>(data_);
  return toWhole<std::int32_t>(toDouble());
}

bool Value::toBool() const {
  if (type() == Type::Boolean) return std::get<bool>(data_);
  if (type() == Type::Text) {
    const auto& s = std::get<std::string>(data_);
    // The words are matched first because toNumber would raise on them. Other text must be a
    // number, so "0" is false and "abc" raises a type mismatch.
    if (sameMember(s, "True")) return true;
    if (sameMember(s, "False")) return false;
  }
  return toDouble() != 0;
}

ObjectPtr Value::toObject() const {
  if (type() != Type::Object) raise(err::kObjectRequired);
  return std::get<ObjectPtr>(data_);
}

const std::vector<Value>& Value::toArray() const {
  if (type() != Type::Array) raise(err::kTypeMismatch);
  return std::get<std::vector<Value>>(data_);
}

std::vector<Value>& Value::toArray() {
  if (type() != Type::Array) raise(err::kTypeMismatch);
  return std::get<std::vector<Value>>(data_);
}

// The variant compares the alternative first, so an Integer 1 and a Long 1 are unequal.
bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

}  // namespace base
