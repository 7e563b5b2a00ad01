// Default instances: one per form class and thread, created on first use.
#pragma once

#include <memory>
#include <typeindex>

#include "platform/ui/form.h"

namespace ui {

namespace detail {
std::shared_ptr<Form> findInstance(std::type_index type);
void putInstance(std::type_index type, std::shared_ptr<Form> form);
void dropInstance(std::type_index type);
}  // namespace detail

// The default instance of T, created when there is none: it is registered
// before its Initialize runs (so a reference to it during its own set-up
// reaches the instance being built), then Initialize and Load run. An Error
// from either leaves no instance and goes to the caller.
template <class T>
std::shared_ptr<T> instancePtr() {
  if (auto found = detail::findInstance(typeid(T))) return std::static_pointer_cast<T>(found);
  auto made = std::make_shared<T>();
  detail::putInstance(typeid(T), made);
  try {
    made->create();
  } catch (...) {
    detail::dropInstance(typeid(T));
    made->markReleased();
    throw;
  }
  return made;
}

template <class T>
T& instance() {
  return *instancePtr<T>();
}

template <class T>
bool exists() {
  return detail::findInstance(typeid(T)) != nullptr;
}

// Empties T's slot; the next use creates a new instance. The released object
// lives on while handlers or modal loops still run on it, counting as hidden.
void releaseInstance(std::type_index type);
template <class T>
void release() {
  releaseInstance(typeid(T));
}

// Releases the default instance that `form` is (the close box's release);
// nothing when it is no default instance.
void release(Form& form);

}  // namespace ui
