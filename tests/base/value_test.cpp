/*
 * Pins down how a Value converts to text, numbers, booleans, objects and arrays, and which error
 * number an impossible conversion raises. The ValueTest fixture opens a ThreadScope for each test,
 * so a locale set in the thread state ends with that test. Conversions expected to fail run inside
 * lambdas given to errorOf, which turns the raised error into a number to compare. Member name
 * matching is tested last, without a scope.
 */
#include "base/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "base/error.h"
#include "base/object.h"
#include "base/thread_state.h"
#include "support/error_number.h"

namespace base {
namespace {

using support::errorOf;

class ValueTest : public ::testing::Test {
 protected:
  ThreadScope scope;
};

TEST_F(ValueTest, TextOfEachType) {
  thread().locale = Locale(',', "");
  EXPECT_EQ(Value().toText(), "");
  EXPECT_EQ(Value(std::int16_t(-12)).toText(), "-12");
  EXPECT_EQ(Value(std::int32_t(100000)).toText(), "100000");
  EXPECT_EQ(Value(2.5).toText(), "2,5");
  EXPECT_EQ(Value(true).toText(), "True");
  EXPECT_EQ(Value(false).toText(), "False");
  EXPECT_EQ(Value("abc").toText(), "abc");
  EXPECT_EQ(errorOf([] { Value(std::make_shared<Object>()).toText(); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { Value(std::vector<Value>{}).toText(); }), err::kTypeMismatch);
}

TEST_F(ValueTest, NumberOfEachType) {
  thread().locale = Locale(',', "");
  EXPECT_EQ(Value().toDouble(), 0);
  EXPECT_EQ(Value(true).toDouble(), -1);
  EXPECT_EQ(Value(false).toDouble(), 0);
  EXPECT_EQ(Value(" 2,5 ").toDouble(), 2.5);
  // With the comma as decimal separator, a point does not belong to a number, so this is a type
  // mismatch and not 25 or 2.
  EXPECT_EQ(errorOf([] { Value("2.5").toDouble(); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { Value("").toDouble(); }), err::kTypeMismatch);
  // The text is a well-formed number but lies beyond the range of a double, hence overflow and not
  // type mismatch.
  EXPECT_EQ(errorOf([] { Value("1E400").toDouble(); }), err::kOverflow);
  EXPECT_EQ(errorOf([] { Value(ObjectPtr()).toDouble(); }), err::kTypeMismatch);
}

TEST_F(ValueTest, WholeNumbersRoundHalvesToEvenAndOverflow) {
  EXPECT_EQ(Value(2.5).toInteger(), 2);
  EXPECT_EQ(Value(3.5).toInteger(), 4);
  EXPECT_EQ(Value(-2.5).toLong(), -2);
  EXPECT_EQ(Value("32767").toInteger(), 32767);
  // The range is checked after rounding: -32768.5 goes to the even -32768, which just fits, while
  // 32767.5 goes to the even 32768, one past the 16-bit maximum.
  EXPECT_EQ(Value(-32768.5).toInteger(), -32768);
  EXPECT_EQ(errorOf([] { Value(32767.5).toInteger(); }), err::kOverflow);
  EXPECT_EQ(errorOf([] { Value(std::int32_t(40000)).toInteger(); }), err::kOverflow);
  EXPECT_EQ(errorOf([] { Value(3e9).toLong(); }), err::kOverflow);
  EXPECT_EQ(Value(std::int32_t(40000)).toLong(), 40000);
  EXPECT_EQ(Value(true).toInteger(), -1);
  EXPECT_EQ(Value().toInteger(), 0);
}

TEST_F(ValueTest, Booleans) {
  EXPECT_TRUE(Value("true").toBool());
  EXPECT_FALSE(Value("FALSE").toBool());
  EXPECT_TRUE(Value("-1").toBool());
  EXPECT_FALSE(Value(0.0).toBool());
  EXPECT_FALSE(Value().toBool());
  EXPECT_EQ(errorOf([] { Value("yes").toBool(); }), err::kTypeMismatch);
}

TEST_F(ValueTest, ObjectsAndArrays) {
  auto obj = std::make_shared<Object>();
  EXPECT_EQ(Value(obj).toObject(), obj);
  EXPECT_EQ(Value(ObjectPtr()).toObject(), nullptr);  // Nothing
  EXPECT_EQ(errorOf([] { Value(1.0).toObject(); }), err::kObjectRequired);
  std::vector<Value> items;
  items.emplace_back(1.0);
  items.emplace_back("x");
  Value arr(std::move(items));
  EXPECT_EQ(arr.toArray().size(), 2u);
  // toArray gives access to the stored elements, not to a copy, so an element added through it is
  // seen by the next call.
  arr.toArray().emplace_back();
  EXPECT_EQ(arr.toArray().size(), 3u);
  EXPECT_EQ(errorOf([] { Value("x").toArray(); }), err::kTypeMismatch);
}

TEST_F(ValueTest, EqualityComparesTypeAndContent) {
  EXPECT_EQ(Value(1.0), Value(1.0));
  EXPECT_NE(Value(1.0), Value(std::int32_t(1)));
  EXPECT_NE(Value("a"), Value("A"));
  auto a = std::make_shared<Object>();
  EXPECT_EQ(Value(a), Value(a));
  EXPECT_NE(Value(a), Value(std::make_shared<Object>()));
}

// Member names match ignoring the case of ASCII letters only.
TEST(SameMember, IgnoresTheCaseOfLettersOnly) {
  // The pairs [ and {, and @ and `, differ only in bit 0x20, just as upper and lower case letters
  // do, so a comparison that merely masks that bit would wrongly match them. The accented pair
  // must stay different too.
  const struct {
    std::string_view a, b;
    bool same;
  } cases[] = {{"TextString", "textstring", true}, {"TextString", "TEXTSTRING", true}, {"", "", true},
               {"TextString", "TagString", false}, {"Layer", "Layers", false},        {"[x", "{x", false},
               {"@a", "`a", false},                {"Name", "Nome", false},           {"é", "É", false}};
  for (const auto& c : cases) EXPECT_EQ(sameMember(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace base
