// Errors as the system's code sees them: a number and a description, and the
// "resume next" rule under which most handlers run.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace base {

// Classic run-time error numbers. Host failures carry numbers of their own.
namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscript = 9;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIO = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kObjectNotSet = 91;
inline constexpr int kInvalidFileFormat = 321;  // malformed input file: description names file and line
inline constexpr int kInvalidPropertyValue = 380;
inline constexpr int kPropertyNotFound = 383;  // also: text not in a drop-down list
inline constexpr int kObjectRequired = 424;
inline constexpr int kNoSuchMember = 438;
}  // namespace err

// The standard description of a classic run-time error number ("" if unknown).
std::string standardDescription(int number);

class Error : public std::exception {
 public:
  explicit Error(int number);
  Error(int number, std::string description);

  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  int number_;
  std::string description_;
};

[[noreturn]] void raise(int number);
[[noreturn]] void raise(int number, std::string description);

// Runs one statement; an Error it raises is caught and returned. Anything that is
// not an Error (a script error, a bug) passes through: resume-next never hides it.
template <class F>
std::optional<Error> attempt(F&& statement) {
  try {
    std::forward<F>(statement)();
    return std::nullopt;
  } catch (const Error& e) {
    return e;
  }
}

// "Errors ignored statement by statement": each call runs one statement and goes
// on whatever happens; the last error stays readable as the procedure's error state.
// A procedure called from such a statement, without a ResumeNext of its own, is
// abandoned at its first failing statement, since the Error unwinds it up to here.
class ResumeNext {
 public:
  template <class F>
  ResumeNext& operator()(F&& statement) {
    if (auto e = attempt(std::forward<F>(statement))) last_ = std::move(*e);
    return *this;
  }
  bool failed() const noexcept { return last_.has_value(); }
  const std::optional<Error>& lastError() const noexcept { return last_; }
  void clear() noexcept { last_.reset(); }

 private:
  std::optional<Error> last_;
};

}  // namespace base
