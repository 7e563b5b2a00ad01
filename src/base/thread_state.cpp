/*
 * Keeps one current state per thread, with a fallback made on demand; scopes replace it and
 * restore the previous one.
 */
#include "base/thread_state.h"

namespace base {
namespace {
thread_local ThreadState* current = nullptr;
}

ThreadState::~ThreadState() {
  while (!order_.empty()) {
    const std::type_index key = order_.back();
    // Popped before the destructor runs, so a slot which that destructor creates is appended and
    // destroyed by this same loop.
    order_.pop_back();
    std::shared_ptr<void> doomed;
    if (auto it = slots_.find(key); it != slots_.end()) {
      doomed = std::move(it->second);
      slots_.erase(it);
    }
    doomed.reset();  // runs the slot's destructor with the map in a sound state
  }
}

ThreadState& thread() {
  if (!current) {
    thread_local ThreadState fallback;
    current = &fallback;
  }
  return *current;
}

ThreadScope::ThreadScope() : state_(std::make_unique<ThreadState>()), previous_(current) {
  current = state_.get();
}

ThreadScope::~ThreadScope() {
  // `current` still points to the dying state, so slot destructors calling thread() reach it.
  state_.reset();
  current = previous_;
}

}  // namespace base
