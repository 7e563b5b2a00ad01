/*
 * Turns the argument list into an Options value in one pass: options are stored as they are met,
 * the other arguments are collected, and their number is checked at the end. The command then goes
 * through the name table to get its code, and an unknown command is only flagged, not refused.
 * Command lines that cannot be used leave as UsageError, which main reports with status 2. Nothing
 * here opens a file or checks that a path exists.
 */
#include "app/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace app {

namespace {

// Each pair is a name and its code. The codes are text because an unknown command is passed on in
// the same form.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kCommands{{
    {"labels", "0"},
    {"replace", "1"},
    {"extract", "2"},
    {"reinsert", "3"},
    {"help", "4"},
    {"about", "5"},
}};

// from_chars ignores the locale, so '.' is the decimal separator whatever --locale says.
double parseAperture(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "0,5" stops at the comma and is refused. The finite test is
  // needed because from_chars also reads "inf" and "nan".
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0)
    throw UsageError("--aperture: a positive number with '.' is expected, not '" + text + "'");
  return value;
}

}  // namespace

std::string commandCode(std::string_view command, bool* known) {
  bool found = false;
  // Starts as the given text, which is what stays when no pair matches. The comparison is exact,
  // so "About" is unknown.
  std::string code(command);
  for (const auto& [name, value] : kCommands) {
    if (command == name || command == value) {
      code = std::string(value);
      found = true;
    }
  }
  if (known) *known = found;
  return code;
}

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "-h") {
      o.help = true;
      continue;
    }
    // Only a leading "--" marks an option here, so "-" or "-x" counts as a positional argument.
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      positional.push_back(arg);
      continue;
    }
    // Everything after a bare "--" is positional, which lets a drawing name begin with dashes: "--
    // --a.dxf labels" opens "--a.dxf".
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // Only the first '=' splits, so "--opener=a=b" gives the value "a=b". "--output=" gives an
    // empty value, which still counts as given.
    if (auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    if (name == "--help") {
      o.help = true;
      continue;
    }
    // Without an inline value this takes the next argument, even one that begins with "--", and
    // moves i past it. It must therefore run at most once per option, and only in the branch that
    // matched, so that an unknown option is reported as such.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(name + ": a value is expected");
      return args[++i];
    };
    // A repeated option overwrites the earlier value, so the last one counts.
    if (name == "--script") o.script = value();
    else if (name == "--transcript") o.transcript = value();
    else if (name == "--output") o.output = value();
    else if (name == "--locale") o.locale = value();
    else if (name == "--registry") o.registry = value();
    else if (name == "--snapshots") o.snapshots = value();
    else if (name == "--aperture") o.aperture = parseAperture(value());
    else if (name == "--vl-interfaces") o.vlInterfaces = value();
    else if (name == "--opener") o.opener = value();
    else throw UsageError("unknown option '" + name + "'");
  }
  // Help needs no drawing or command, so it returns before the count is checked. Those fields are
  // then empty, and the caller must test help first.
  if (o.help) return o;
  if (positional.size() != 2)
    throw UsageError(positional.size() < 2 ? "DRAWING and COMMAND are expected"
                                           : "unexpected argument '" + positional[2] + "'");
  o.drawing = positional[0];
  o.command = positional[1];
  o.code = commandCode(o.command, &o.knownCommand);
  return o;
}

// The command table and defaults in this text are written out by hand, so a change to kCommands,
// parseOptions or the defaults in Options must be repeated here.
std::string usage() {
  return R"(Usage: quillarven [options] DRAWING COMMAND

Opens the DXF drawing DRAWING, runs COMMAND on it as the CAD host's start-up
routine does, then saves the drawing: to --output, else in place when the run
changed it.

COMMAND is a command code or its name:
  0 labels     label insertion
  1 replace    block replacement
  2 extract    block data extraction
  3 reinsert   block re-insertion
  4 help       the help file
  5 about      the about box and the language choice
Any other text is passed on as the code as it stands, and runs nothing.

The dialogs and prompts are answered by a script, or by you at the terminal.
After the command, the script's top-level lines `exec CODE` (run another
command, a code or a name as above, on the same object, a new one after
`release`) and `release` (end the object's life, which saves the settings) run
in turn.

Options:
  --script FILE          answers read from FILE (default: the terminal)
  --transcript FILE      what was shown, one line each (default: standard output
                         with a script; at the terminal, which shows it all, none)
  --output FILE          save the drawing to FILE (always) instead of in place
  --locale L             the number format: '.' or ',' as decimal separator, or a
                         locale name such as fr_FR (default: the environment's)
  --registry FILE        the registry file (default: $TARNWICKSTOLE_REGISTRY, else
                         ../etc/tarnwickstole/registry.reg beside the program)
  --snapshots DIR        write an SVG picture of each dialog shown into DIR
  --aperture R           the pick aperture in drawing units (default 0.5)
  --vl-interfaces LIST   the Visual LISP interface names that answer, separated by
                         commas (default: VL.Application)
  --opener PROGRAM       the program that opens web addresses (default: none)
  -h, --help             show this text

Exit status: 0 after a normal run; 1 when the drawing cannot be read, the script
fails or the save fails (the drawing file is then left as it was); 2 for a
command line that cannot be used.
)";
}

}  // namespace app
