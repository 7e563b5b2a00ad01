/*
 * Keeps the default instances in a map from type to shared form that lives in per-thread state;
 * releasing one empties its slot before marking the form, whose object may outlive the entry.
 */
#include "platform/ui/instance.h"

#include <map>
#include <vector>

#include "base/thread_state.h"

namespace ui {

namespace {
struct Instances {
  std::map<std::type_index, std::shared_ptr<Form>> forms;
};
Instances& instances() { return base::thread().slot<Instances>(); }
}  // namespace

namespace detail {

std::shared_ptr<Form> findInstance(std::type_index type) {
  auto& forms = instances().forms;
  auto it = forms.find(type);
  return it == forms.end() ? nullptr : it->second;
}

void putInstance(std::type_index type, std::shared_ptr<Form> form) {
  instances().forms[type] = std::move(form);
}

void dropInstance(std::type_index type) { instances().forms.erase(type); }

}  // namespace detail

void releaseInstance(std::type_index type) {
  auto& forms = instances().forms;
  auto it = forms.find(type);
  if (it == forms.end()) return;
  // Without this local owner, the erase could destroy the form before markReleased is called on
  // it.
  std::shared_ptr<Form> form = std::move(it->second);
  forms.erase(it);
  form->markReleased();
}

void release(Form& form) {
  auto& forms = instances().forms;
  for (auto it = forms.begin(); it != forms.end(); ++it) {
    if (it->second.get() == &form) {
      releaseInstance(it->first);
      // The erase has invalidated the iterator, so the loop must stop here.
      return;
    }
  }
  form.markReleased();
}

}  // namespace ui
