/*
 * Checks that thread() hands out state belonging to the current thread and the innermost
 * ThreadScope, with one slot per type built on first request. The tests write a Counter slot, then
 * read it after a scope has ended, around a nested scope and from a second thread. The last test
 * records destructor calls through a global log pointer, which must be set before the scope
 * closes.
 */
#include "base/thread_state.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace base {
namespace {

struct Counter {
  int n = 0;
};

TEST(ThreadState, EachScopeStartsFresh) {
  {
    ThreadScope scope;
    thread().slot<Counter>().n = 5;
    EXPECT_EQ(thread().slot<Counter>().n, 5);
  }
  ThreadScope scope;
  EXPECT_EQ(thread().slot<Counter>().n, 0);
  EXPECT_EQ(&thread(), &scope.state());
}

TEST(ThreadState, NestedScopeRestoresTheOuterOne) {
  ThreadScope outer;
  thread().slot<Counter>().n = 1;
  {
    ThreadScope inner;
    EXPECT_EQ(thread().slot<Counter>().n, 0);
  }
  EXPECT_EQ(thread().slot<Counter>().n, 1);
}

TEST(ThreadState, OtherThreadsHaveTheirOwn) {
  ThreadScope scope;
  thread().slot<Counter>().n = 7;
  int seen = -1;
  // The new thread opens no ThreadScope, yet still gets a zeroed slot. join() completes the write
  // before seen is read; -1 would mean it never happened.
  std::thread([&] { seen = thread().slot<Counter>().n; }).join();
  EXPECT_EQ(seen, 0);
}

std::vector<std::string>* gLog = nullptr;

struct First {
  ~First() { gLog->push_back("first"); }
};
struct Second {
  Second() { thread().slot<First>(); }  // reaches another slot while it is being built
  ~Second() {
    gLog->push_back("second sees " + std::to_string(thread().slot<Counter>().n));
  }
};

TEST(ThreadState, SlotsGoInReverseOrderAndMayReachEarlierOnes) {
  std::vector<std::string> log;
  gLog = &log;
  {
    ThreadScope scope;
    thread().slot<Counter>().n = 3;
    // Building Second requests First, so First is complete before Second and outlives it. Teardown
    // then runs Second, First, Counter, which is why Second can still read 3.
    thread().slot<Second>();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"second sees 3", "first"}));
  gLog = nullptr;
}

}  // namespace
}  // namespace base
