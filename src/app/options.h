// The command line of quillarven: `quillarven [options] DRAWING COMMAND`.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
  std::string drawing;
  std::string command;      // as given
  std::string code;         // the command code QVL101 gets
  bool knownCommand = true; // a code "0".."5" or one of the names
  std::optional<std::string> script;      // else the terminal
  std::optional<std::string> transcript;  // else standard output
  std::optional<std::string> output;      // else the drawing in place
  std::optional<std::string> locale;      // else the environment's
  std::optional<std::string> registry;    // else TARNWICKSTOLE_REGISTRY, else beside the program
  std::optional<std::string> snapshots;
  std::optional<double> aperture;         // drawing units
  std::string vlInterfaces = "VL.Application";  // names separated by commas
  std::optional<std::string> opener;
  bool help = false;
};

// A command line that cannot be used; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options parseOptions(const std::vector<std::string>& args);

// The code of a command name ("about" -> "5"); a code "0".."5" stands as given.
// Anything else also stands as given (the dispatcher then runs nothing).
std::string commandCode(std::string_view command, bool* known = nullptr);

std::string usage();

}  // namespace app
