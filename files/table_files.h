// What the three readers and writers share: the missing-file check, whole
// reads of a fixed length, safe writes, and values that must fit in a byte.
#pragma once

#include <cstdint>
#include <string>

#include "editor/session.h"

namespace tovik {

// The path of a typed name (see ResolvePath); a failed directory search goes
// to FailureHandler and the result is false.
bool ResolveForFile(Session& s, const std::string& name, std::string* path);

// Reads the file of `name` when it is exactly `length` bytes long. Shows
// "File does Not Exist!" or `wrong_length` and returns false otherwise; a
// failure of the file system goes to FailureHandler.
bool ReadFixedLengthFile(Session& s, const std::string& name, size_t length,
                         const char* wrong_length, std::string* data);

// Replaces the file of `name` with `data` (see WriteWholeFile); a failure
// goes to FailureHandler and the result is false.
bool WriteTableFile(Session& s, const std::string& name, const std::string& data);

// Appends a table value as one byte. A value outside 0..255 has no byte: it
// goes to FailureHandler as an invalid argument (5) and the result is false,
// so that the caller writes nothing rather than a file that reads back
// other values than the table holds.
bool AppendByte(Session& s, int16_t value, std::string* data);

}  // namespace tovik
