#include "base/thread_state.h"

namespace base {
namespace {
thread_local ThreadState* current = nullptr;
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
  state_.reset();
  current = previous_;
}

}  // namespace base
