// The file guard and the two name operations.
#include "files/guard.h"

#include <cerrno>
#include <string>

#include "files/failure_codes.h"

namespace tovik {

namespace {

bool AccessRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Whether the folder that `path` would be in is there.
bool FolderExists(FileSystem& fs, const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  return PathExists(fs, slash == 0 ? "/" : path.substr(0, slash));
}

// Opens without truncating: read and write first, then write only, then
// read only, so that a read-only file still passes; a missing file is made
// empty when `create` says so, and else passes untouched (its reader says
// that it does not exist) unless its folder is missing too, which fails as
// the create would. Returns an errno value.
int OpenForGuard(FileSystem& fs, const std::string& path, bool* created, bool create = true) {
  int handle = -1;
  int e = fs.Open(path, OpenMode::ReadWrite, &handle);
  if (e == ENOENT && !create) return FolderExists(fs, path) ? 0 : e;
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

// FileGuard and ReadGuard: `create` says whether a missing name is made.
int16_t Guard(FileSystem& fs, const std::string& name, Outcome& out, bool* created, bool create) {
  bool made = false;
  int code = 0;
  std::string path;
  if (name.empty()) {
    code = kBadFileName;
  } else if (const int resolve_code = ResolvePath(fs, name, &path)) {
    code = resolve_code;
  } else if (const int e = OpenForGuard(fs, path, &made, create)) {
    code = FailureCodeFor(e);
  }
  if (created) *created = made;
  if (code == 0) return -1;
  out.Failure(code, OnFailure::Report);
  return static_cast<int16_t>(code);
}

}  // namespace

int16_t FileGuard(FileSystem& fs, const std::string& name, Outcome& out, bool* created) {
  return Guard(fs, name, out, created, true);
}

int16_t ReadGuard(FileSystem& fs, const std::string& name, Outcome& out) {
  return Guard(fs, name, out, nullptr, false);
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
