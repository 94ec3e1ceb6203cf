/*
 * Turns a typed name into a path, then reads or replaces a whole file, reporting trouble through
 * the session. Both file functions resolve the name first and stop at the first failing step. A
 * false result has therefore already been reported, and the caller need only return.
 */
#include "files/table_files.h"

#include "editor/messages.h"
#include "files/file_system.h"
#include "formats/formats.h"

namespace tovik {

bool ResolveForFile(Session& s, const std::string& name, std::string* path) {
  if (const int code = ResolvePath(s.files, name, path)) {
    FailureHandler(s, code);
    return false;
  }
  return true;
}

bool ReadFixedLengthFile(Session& s, const std::string& name, size_t length,
                         const char* wrong_length, std::string* data) {
  std::string path;
  if (!ResolveForFile(s, name, &path)) return false;
  if (!PathExists(s.files, path)) {
    ShowMessage(s, kNoFileMessage);
    return false;
  }
  // One byte more than the format holds tells a longer file, however long,
  // without reading all of it.
  if (const int code = ReadFileUpTo(s.files, path, length + 1, data)) {
    FailureHandler(s, code);
    return false;
  }
  // For a length of 768 at most 769 bytes arrive, so 767 and 769 both fail here. `data` then still
  // holds them; use it only after true.
  if (data->size() != length) {
    ShowMessage(s, wrong_length);
    return false;
  }
  return true;
}

bool WriteTableFile(Session& s, const std::string& name, const std::string& data) {
  std::string path;
  if (!ResolveForFile(s, name, &path)) return false;
  if (const int code = WriteWholeFile(s.files, path, data)) {
    FailureHandler(s, code);
    return false;
  }
  return true;
}

bool AppendByte(Session& s, int16_t value, std::string* data) {
  if (value < 0 || value > 255) {
    FailureHandler(s, kIllegalCall);
    return false;
  }
  // Where char is signed, 200 is stored as -56, which is the same byte.
  data->push_back(static_cast<char>(value));
  return true;
}

}  // namespace tovik
