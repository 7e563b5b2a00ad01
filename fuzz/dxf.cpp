// The DXF reader on arbitrary bytes: it either loads the drawing or raises the
// malformed-drawing error; a drawing it loads saves (as it was read, unless the load
// warned of a mended fault), reloads to the same text, and
// answers a selection and the members of what it selects.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "base/thread_state.h"
#include "base/value.h"
#include "platform/cad/drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  base::ThreadScope scope;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  cad::DrawingPtr d;
  try {
    d = cad::Drawing::fromText(bytes, "fuzz.dxf");
  } catch (const base::Error& e) {
    if (e.number() != cad::kErrBadFile) __builtin_trap();
    return 0;
  }
  // Nothing changed: every byte kept, unless the load mended something (and said so).
  if (d->warnings().empty() && d->text() != bytes) __builtin_trap();
  base::attempt([&] {
    auto set = d->SelectionSets().Add("all");
    set->Select(5, {});
    for (int i = 0; i < set->Count() && i < 64; ++i) {
      auto e = set->Item(i);
      for (const char* m : {"ObjectName", "Layer", "Color", "Length", "Area", "Name", "InsertionPoint",
                            "Circumference", "ArcLength", "GetAttributes"})
        base::attempt([&] { e->get(m); });
    }
    d->ModelSpace().AddLine({0, 0, 0}, {1, 1, 0});
    for (int i = 0; i < d->Blocks().Count() && i < 8; ++i) {
      const std::string name = d->Blocks().Item(i).Name;
      base::attempt([&] { d->ModelSpace().InsertBlock({0, 0, 0}, name, 1, 1, 1, 0); });
    }
    const std::string saved = d->text();
    try {
      auto again = cad::Drawing::fromText(saved, "again.dxf");
      if (again->text() != saved) __builtin_trap();
    } catch (const base::Error&) {
      __builtin_trap();  // what the engine writes, it reads
    }
  });
  return 0;
}
