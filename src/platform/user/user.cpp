/*
 * Keeps one User pointer per thread state without owning it; current() throws while none is set,
 * whereas currentOrNull() returns null.
 */
#include "platform/user/user.h"

#include "base/thread_state.h"

namespace user {

User::~User() = default;

namespace {
struct Slot {
  User* user = nullptr;
};
}  // namespace

User& current() {
  User* u = base::thread().slot<Slot>().user;
  if (!u) throw std::logic_error("no user is set for this thread");
  return *u;
}

User* currentOrNull() { return base::thread().slot<Slot>().user; }

void setCurrent(User* u) { base::thread().slot<Slot>().user = u; }

}  // namespace user
