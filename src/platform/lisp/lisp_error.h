// How the LISP stand-in reports a failure: a base::Error with one number.
#pragma once

#include <string>

namespace lisp {

// What an automation call reports when the callee raised an exception
// (DISP_E_EXCEPTION); the description says what LISP complained of.
inline constexpr int kErrLisp = -2147352567;

// The interface name is none that the application answers (CO_E_CLASSSTRING).
inline constexpr int kErrNoInterface = -2147221005;

// Raises kErrLisp with "LISP error: " and the message ("bad argument type: ...").
[[noreturn]] void fail(const std::string& message);

}  // namespace lisp
