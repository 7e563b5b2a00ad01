// The state of one user-interface thread, shared by every public object of it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "base/locale.h"

namespace base {

using ParamTableCells = std::array<std::array<std::string, 5>, 31>;

class ThreadState {
 public:
  Locale locale;

  // The settings table, and whether a start-up of this thread has loaded it.
  ParamTableCells paramTable{};
  bool paramTableLoaded = false;

  // State that a subsystem keeps per thread (its module variables, the dialogs'
  // default instances), created on first use.
  template <class T>
  T& slot() {
    auto& p = slots_[std::type_index(typeid(T))];
    if (!p) p = std::make_shared<T>();
    return *static_cast<T*>(p.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> slots_;
};

// The current thread's state. One exists from the first call on.
ThreadState& thread();

// Gives the calling thread a fresh state for its lifetime (tests, each run).
class ThreadScope {
 public:
  ThreadScope();
  ~ThreadScope();
  ThreadScope(const ThreadScope&) = delete;
  ThreadScope& operator=(const ThreadScope&) = delete;
  ThreadState& state() { return *state_; }

 private:
  std::unique_ptr<ThreadState> state_;
  ThreadState* previous_;
};

}  // namespace base
