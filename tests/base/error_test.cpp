/*
 * Tests the numbered error type and the two ways to run a statement that may raise it. ResumeNext
 * runs callables one after another, catches a base::Error from each and remembers it, while
 * attempt runs one callable and returns its error, if there was one.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace base {
namespace {

TEST(Error, CarriesNumberAndStandardDescription) {
  const Error e(err::kFileNotFound);
  EXPECT_EQ(e.number(), 53);
  EXPECT_EQ(e.description(), "File not found");
  EXPECT_EQ(Error(9999).description(), "Application-defined or object-defined error");
  EXPECT_EQ(Error(5, "custom").description(), "custom");
  EXPECT_STREQ(Error(6).what(), "Overflow");
}

// A procedure without handling of its own: abandoned at its first failing statement.
void procedure(std::vector<std::string>& log) {
  log.push_back("p1");
  raise(err::kInvalidCall);
  log.push_back("p2");  // never runs
}

TEST(ResumeNext, GoesOnWithTheCallersNextStatement) {
  std::vector<std::string> log;
  ResumeNext on;
  on([&] { log.push_back("s1"); });
  on([&] { procedure(log); });
  on([&] { log.push_back("s3"); });
  // The error ends the whole of procedure, so "p2" is missing, but the caller goes on with "s3".
  EXPECT_EQ(log, (std::vector<std::string>{"s1", "p1", "s3"}));
  ASSERT_TRUE(on.failed());
  EXPECT_EQ(on.lastError()->number(), err::kInvalidCall);
  on.clear();
  EXPECT_FALSE(on.failed());
}

TEST(ResumeNext, KeepsTheLastError) {
  ResumeNext on;
  // Each call returns something callable again, which allows the chain. The last step succeeds and
  // does not clear error 53.
  on([] { raise(5); })([] { raise(53); })([] {});
  EXPECT_EQ(on.lastError()->number(), 53);
}

// Only base::Error is held back, so a programming fault such as std::logic_error still reaches the
// caller.
TEST(ResumeNext, NeverSwallowsWhatIsNotAnError) {
  ResumeNext on;
  EXPECT_THROW(on([] { throw std::logic_error("bug"); }), std::logic_error);
}

TEST(Attempt, ReturnsTheError) {
  EXPECT_FALSE(attempt([] {}).has_value());
  const auto e = attempt([] { raise(err::kOverflow, "too big"); });
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->number(), 6);
  EXPECT_EQ(e->description(), "too big");
}

}  // namespace
}  // namespace base
