// A value of any type, with the conversions of the original's variants.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

class Value {
 public:
  enum class Type { Empty, Integer, Long, Double, Boolean, Text, Object, Array };

  Value() = default;
  Value(std::int16_t v) : data_(v) {}
  Value(std::int32_t v) : data_(v) {}
  Value(double v) : data_(v) {}
  Value(bool v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(std::string_view v) : data_(std::string(v)) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(ObjectPtr v) : data_(std::move(v)) {}
  Value(std::vector<Value> v) : data_(std::move(v)) {}

  Type type() const noexcept { return static_cast<Type>(data_.index()); }
  bool isEmpty() const noexcept { return type() == Type::Empty; }
  bool isNumber() const noexcept;  // Integer, Long or Double
  bool isText() const noexcept { return type() == Type::Text; }
  bool isObject() const noexcept { return type() == Type::Object; }
  bool isArray() const noexcept { return type() == Type::Array; }

  // Conversions; each raises 13 where the original would (objects and arrays
  // as texts or numbers, text that is not a number), 6 on overflow.
  std::string toText() const;           // Empty "", numbers in the user's locale, "True"/"False"
  double toDouble() const;              // Empty 0, True -1, text read in the user's locale
  std::int16_t toInteger() const;       // halves to even; 6 outside -32768..32767
  std::int32_t toLong() const;          // halves to even; 6 outside the 32-bit range
  bool toBool() const;                  // "True"/"False" in any case, else number != 0
  ObjectPtr toObject() const;           // 424 unless an object (null is Nothing)
  const std::vector<Value>& toArray() const;  // 13 unless an array
  std::vector<Value>& toArray();

  // Exact comparison of type and content (objects by identity).
  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, std::int16_t, std::int32_t, double, bool, std::string, ObjectPtr,
               std::vector<Value>>
      data_;
};

}  // namespace base
