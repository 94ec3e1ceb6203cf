// The file guard and the two name operations.
#include "files/guard.h"

#include <cerrno>
#include <string>

#include "files/failure_codes.h"

namespace tovik {

namespace {

bool AccessRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opens without truncating: read and write first, then write only, then
// read only, so that a read-only file still passes; a missing file is made
// empty. Returns an errno value.
int OpenForGuard(FileSystem& fs, const std::string& path, bool* created) {
  int handle = -1;
  int e = fs.Open(path, OpenMode::ReadWrite, &handle);
  if (e == ENOENT) {
    e = fs.Open(path, OpenMode::CreateNew, &handle);
    if (e == 0) *created = true;
    // Someone else made it in between: open theirs.
    if (e == EEXIST) e = fs.Open(path, OpenMode::ReadWrite, &handle);
    // Otherwise the create's own failure says what happened (a read-only
    // folder refuses it): the fallbacks below are for a file that exists,
    // and would only find it missing.
    else if (e != 0)
      return e;
  }
  if (AccessRefused(e)) {
    e = fs.Open(path, OpenMode::Write, &handle);
    if (AccessRefused(e)) e = fs.Open(path, OpenMode::Read, &handle);
  }
  if (e == 0) fs.Close(handle);  // nothing was written: a close error loses nothing
  return e;
}

}  // namespace

int16_t FileGuard(FileSystem& fs, const std::string& name, Outcome& out, bool* created) {
  bool made = false;
  int code = 0;
  std::string path;
  if (name.empty()) {
    code = kBadFileName;
  } else if (const int resolve_code = ResolvePath(fs, name, &path)) {
    code = resolve_code;
  } else if (const int e = OpenForGuard(fs, path, &made)) {
    code = FailureCodeFor(e);
  }
  if (created) *created = made;
  if (code == 0) return -1;
  out.Failure(code, OnFailure::Report);
  return static_cast<int16_t>(code);
}

int16_t SaveGuard(FileSystem& fs, const std::string& name, Outcome& out) {
  int code = 0;
  std::string path;
  bool made = false;
  if (name.empty()) {
    code = kBadFileName;
  } else if (const int resolve_code = ResolvePath(fs, name, &path)) {
    code = resolve_code;
  } else if (PathExists(fs, path)) {
    code = FailureCodeFor(OpenForGuard(fs, path, &made));
  } else {
    code = CheckCreatable(fs, path);
  }
  if (code == 0) return -1;
  out.Failure(code, OnFailure::Report);
  return static_cast<int16_t>(code);
}

bool FileExists(FileSystem& fs, const std::string& name) {
  return PathExists(fs, ResolveName(fs, name));
}

std::string FileNameTail(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace tovik
