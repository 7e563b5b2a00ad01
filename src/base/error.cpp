/*
 * Supplies the texts of the classic error numbers and throws them as Error. raise with a number
 * alone takes the description from standardDescription through the first constructor. raise with a
 * text keeps that text and looks nothing up.
 */
#include "base/error.h"

namespace base {

std::string standardDescription(int number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 321: return "Invalid file format";
    case 380: return "Invalid property value";
    case 383: return "'Text' property is read-only";
    case 424: return "Object required";
    case 438: return "Object doesn't support this property or method";
    default: return {};
  }
}

Error::Error(int number) : number_(number), description_(standardDescription(number)) {
  // An unlisted number has an empty standard text, so this fallback ensures that an Error built
  // from a number alone has a description.
  if (description_.empty()) description_ = "Application-defined or object-defined error";
}

// No fallback here: an empty description stays empty, and code that shows it has to cope with
// that.
Error::Error(int number, std::string description)
    : number_(number), description_(std::move(description)) {}

void raise(int number) { throw Error(number); }
void raise(int number, std::string description) { throw Error(number, std::move(description)); }

}  // namespace base
