// The handshake between the routine that starts a command and Exec: the caller
// passes this number, and Exec runs only when it gets exactly these eight bytes.
// It tells our own caller from a stray one; it is not a secret.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace host {

inline constexpr double kCallerCheck = 6372.917340258613;

// Both 32-bit halves compared as integers: no tolerance, no conversion, and a
// NaN or a negative zero never passes for the constant.
constexpr bool PassesCallerCheck(double value) noexcept {
  using Halves = std::array<std::uint32_t, 2>;
  const auto given = std::bit_cast<Halves>(value);
  const auto fixed = std::bit_cast<Halves>(kCallerCheck);
  return given[0] == fixed[0] && given[1] == fixed[1];
}

}  // namespace host
