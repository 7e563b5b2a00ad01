// The number of the base::Error a statement raises, 0 when it raises none.
#pragma once

#include "base/error.h"

namespace support {

inline int errorOf(auto&& statement) {
  const auto e = base::attempt(statement);
  return e ? e->number() : 0;
}

}  // namespace support
