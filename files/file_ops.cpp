// Names, whole-file reads and safe whole-file writes over the file layer.
#include <algorithm>
#include <cerrno>
#include <string>

#include "files/failure_codes.h"
#include "files/file_reader.h"
#include "files/file_system.h"

namespace tovik {

int FailureCodeFor(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EIO:
      return kDeviceIo;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileNameFs;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    default:
      return kPathAccess;
  }
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The folder part of a path ("" for a bare name, "/" for an entry of the root).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TailOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Symbolic links are written through: the new file replaces the link's
// target, and the link stays a link.
int FollowLinks(FileSystem& fs, const std::string& path, std::string* target) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    FileInfo info;
    const int e = fs.Stat(current, false, &info);
    if (e == ENOENT || (e == 0 && info.type != EntryType::Symlink)) {
      *target = current;
      return 0;
    }
    if (e) return e;
    std::string link;
    if (const int r = fs.ReadLink(current, &link)) return r;
    current = !link.empty() && link[0] == '/' ? link : Join(FolderOf(current), link);
  }
  return ELOOP;
}

}  // namespace

int ResolvePath(FileSystem& fs, const std::string& typed, std::string* resolved) {
  std::string path = typed;
  std::replace(path.begin(), path.end(), '\\', '/');
  *resolved = path;
  if (path.empty()) return 0;

  std::string result = path[0] == '/' ? "/" : "";
  bool searching = true;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    if (searching && part != "." && part != "..") {
      FileInfo info;
      const int e = fs.Stat(Join(result, part), false, &info);
      if (e != 0 && e != ENOENT && e != ENOTDIR) return FailureCodeFor(e);
      if (e == ENOTDIR) searching = false;  // below a file nothing can match
      if (e == ENOENT) {
        std::vector<std::string> names;
        if (const int r = fs.ListDir(result.empty() ? "." : result, &names)) {
          return FailureCodeFor(r);
        }
        std::string best;
        for (const std::string& name : names) {
          if (SameIgnoringCase(name, part) && (best.empty() || name < best)) best = name;
        }
        // Below a part that matches nothing, nothing can match either.
        if (best.empty())
          searching = false;
        else
          part = best;
      }
    }
    result = Join(result, part);
  }
  if (path.back() == '/' && result.back() != '/') result += '/';
  *resolved = result;
  return 0;
}

std::string ResolveName(FileSystem& fs, const std::string& typed) {
  std::string path;
  ResolvePath(fs, typed, &path);
  return path;
}

bool PathExists(FileSystem& fs, const std::string& path) {
  if (path.empty()) return false;
  FileInfo info;
  return fs.Stat(path, false, &info) == 0;
}

int ReadFileUpTo(FileSystem& fs, const std::string& path, size_t limit, std::string* data) {
  FileReader reader(fs);
  if (const int code = reader.Open(path)) return code;
  return reader.ReadUpTo(limit, data);
}

int ReadWholeFile(FileSystem& fs, const std::string& path, std::string* data) {
  return ReadFileUpTo(fs, path, std::string::npos, data);
}

int WriteWholeFile(FileSystem& fs, const std::string& path, const std::string& data) {
  if (path.empty()) return kBadFileName;
  std::string target;
  if (const int e = FollowLinks(fs, path, &target)) return FailureCodeFor(e);

  FileInfo old;
  const int stat_error = fs.Stat(target, true, &old);
  const bool exists = stat_error == 0;
  if (!exists && stat_error != ENOENT) return FailureCodeFor(stat_error);
  if (exists) {
    if (old.type == EntryType::Directory) return FailureCodeFor(EISDIR);
    // An existing file that refuses writing is refused here, before anything
    // is written, although the rename would replace it all the same.
    int handle;
    if (const int e = fs.Open(target, OpenMode::Write, &handle)) return FailureCodeFor(e);
    fs.Close(handle);
  }

  // The temporary file lives beside the target, so that the rename stays on
  // one file system and is atomic. A leftover of a run that was killed is
  // never reused.
  const std::string tail = TailOf(target).substr(0, 200);
  const uint32_t mode = exists ? (old.mode & 0777) : 0666;
  std::string temp;
  int handle = -1;
  for (int attempt = 0;; ++attempt) {
    temp = Join(FolderOf(target), "." + tail + ".tovik-" + std::to_string(attempt));
    const int e = fs.Open(temp, OpenMode::CreateNew, &handle, mode);
    if (e == 0) break;
    if (e != EEXIST || attempt == 99) return FailureCodeFor(e);
  }

  int e = fs.Write(handle, data.data(), data.size());
  if (!e) e = fs.Flush(handle);
  const int close_error = fs.Close(handle);
  if (!e) e = close_error;
  // The new file gets the old one's permissions exactly (the umask applied
  // when the temporary file was made).
  if (!e && exists) e = fs.SetMode(temp, old.mode);
  if (!e) e = fs.Rename(temp, target);
  if (e) {
    fs.Remove(temp);
    return FailureCodeFor(e);
  }
  return 0;
}

}  // namespace tovik
