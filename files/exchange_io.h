// The files of other programs: what IMPORT and REMAP read and what EXPORT
// writes. Unlike LOAD and SAVE these never run the guard, so a name that
// does not exist is refused and never created; a new file is written as
// SAVE writes one, complete or not at all. Every refusal is one message
// that names the file and says what is wrong.
#pragma once

#include <cstddef>
#include <string>

#include "files/file_system.h"
#include "files/outcome.h"

namespace tovik {

// The largest file that IMPORT and REMAP read.
inline constexpr size_t kMaxForeignFileSize = size_t{64} << 20;

// "NAME: too large (over 64 MB)", the refusal of a file over
// kMaxForeignFileSize (and of a bitmap whose header says it would be one).
std::string FileTooLarge(const std::string& name);

// The longest path the system opens (PATH_MAX, 4096 bytes with the NUL
// that ends it); a longer one is refused by every call that takes a path.
inline constexpr size_t kLongestPath = 4095;

// The refusal of a name longer than kLongestPath, in words: "NAME: path
// over 4095 bytes"; "" for a name the system can open.
std::string PathTooLong(const std::string& name);

// "NAME: what", the message of a file that cannot be used. A message waits
// on one text row of the window (40 columns), and a longer one would wrap
// and scroll the screen, so a long name is shortened at its front
// ("...S/TITLE.PNG") to keep the message on the row; the name keeps at least
// its last 12 characters.
inline constexpr size_t kMessageWidth = 40;
std::string FileMessage(const std::string& name, const std::string& what);

// A failure code of the file layer in a few words ("disk full").
std::string FailureReason(int code);

// Reads the whole file of `name`, found as LOAD finds it. A missing name, a
// folder, a file over kMaxForeignFileSize or a failed read is reported into
// `out`, and the result is false.
bool ReadForeignFile(FileSystem& fs, const std::string& name, Outcome& out, std::string* data);

// Replaces (or creates) the file of `name` with `data`, atomically. A
// failure is reported into `out` with its reason, and the result is false;
// the old file is then as it was.
bool WriteForeignFile(FileSystem& fs, const std::string& name, const std::string& data,
                      Outcome& out);

}  // namespace tovik
