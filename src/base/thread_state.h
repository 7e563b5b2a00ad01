// The state of one user-interface thread, shared by every public object of it.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "base/locale.h"

namespace base {

class ThreadState {
 public:
  ThreadState() = default;
  // Slots go in the reverse order of their creation, each while the others still
  // stand, so a slot's destructor may reach the slots made before it.
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  Locale locale;

  // State that a subsystem keeps per thread (its module variables, the dialogs'
  // default instances), created on first use.
  template <class T>
  T& slot() {
    const std::type_index key(typeid(T));
    if (auto it = slots_.find(key); it != slots_.end()) return *static_cast<T*>(it->second.get());
    // T's constructor may itself reach other slots; the map is not touched until it is done.
    auto made = std::make_shared<T>();
    T& ref = *made;
    slots_.emplace(key, std::move(made));
    order_.push_back(key);
    return ref;
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> slots_;
  std::vector<std::type_index> order_;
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
