// The file system as the system's code sees it: paths written with "\" (or "/":
// both separate components here), folder listings, base names, the program's own
// folder, and whole-file reads and writes with the classic error numbers.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/large_block.h"

namespace os {

// The path as this system's calls take it: every "\" becomes "/".
std::string nativePath(std::string_view path);

// The full paths of the folder's files (not its subfolders), in ascending order
// of their names (letter case ignored, then exact). Each path is the folder as
// given, a separator (the folder's own "/" when it has no "\", else "\") unless
// it ends in one, and the name. Raises 76 when the folder does not exist (or the
// path is empty or names a file), 75 when it cannot be read.
std::vector<std::string> listFiles(std::string_view folder);

// The last component without its extension ("C:\Data\fr.lng" gives "fr");
// trailing separators are ignored.
std::string baseName(std::string_view path);

// The folder of the running program, or what setModuleFolder set for this thread.
std::string moduleFolder();
// Overrides moduleFolder for the current thread; an empty text removes the override.
void setModuleFolder(std::string folder);

// The whole content of an existing regular file. Raises 52 for an empty name, 53
// when the file does not exist, 76 when its folder does not exist, 75 when it
// cannot be read (access refused) or, before it is opened, when it is no regular
// file, the message saying what it is ("... is a folder, not a file"; a device, a
// pipe, a socket).
std::string readFileBytes(std::string_view path);
// The same, in a large block: for a large file kept whole while it is used.
ByteBlock readFileBlock(std::string_view path);
// Replaces the content of an existing file; appends to an existing file. Neither
// ever creates a file: a missing one raises as readFileBytes does. Raises 75 when
// the file cannot be written (a file without any write permission bit is
// read-only, also for the superuser), 61 when the disk is full, 57 for another
// write error.
void writeFileBytes(std::string_view path, std::string_view bytes);
void appendFileBytes(std::string_view path, std::string_view bytes);
// Creates the file, or replaces an existing one whole. The bytes go to a new
// file beside it, ".NAME.tmpPID-N", that takes its name only once complete, so a
// failure leaves the old content (or no file) as it was. Such files of the same
// target that killed saves left (their PID names no running process on this
// machine, and they are over a minute old) are removed first. Raises 76 when the
// folder does not exist, 75 when the file or the folder cannot be written (a
// file without any write permission bit is read-only) and as writeFileBytes for
// write errors.
void replaceFileBytes(std::string_view path, std::string_view bytes);
// The same, with the content given in pieces: `produce` hands each to the sink it
// is given, in order (pieces of some size, as each is one write). Should `produce`
// raise, the file is left as it was and the error goes on.
using ByteSink = std::function<void(std::string_view)>;
void replaceFile(std::string_view path, const std::function<void(const ByteSink&)>& produce);

}  // namespace os
