// Names, whole-file reads and safe whole-file writes over the file layer.
#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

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
    case EFBIG:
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
    case ENODEV:
    case ENXIO:
    case EAGAIN:  // a read that would wait: a kernel's file, not a file
      return kDeviceUnavailable;
    case ENOMEDIUM:
      return kDiskNotReady;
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

std::string TemporaryName(const std::string& path, int n) {
  return Join(FolderOf(path), "." + TailOf(path).substr(0, 200) + ".tovik-" + std::to_string(n));
}

namespace {

// Numbers of temporary names to try past those already taken; a name is
// only ever taken by a running save or by a stale file that could not be
// removed, so the first free one is nearly always the first tried.
constexpr int kTemporaryAttempts = 1000;

// Whether `name` is one that a save makes beside its file: ".TAIL.tovik-N".
bool IsTemporaryName(const std::string& name) {
  static const std::string kMark = ".tovik-";
  const size_t mark = name.rfind(kMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 1) return false;
  const size_t digits = name.size() - mark - kMark.size();
  return digits >= 1 && digits <= 6 &&
         name.find_first_not_of("0123456789", mark + kMark.size()) == std::string::npos;
}

// The number N of `name` when it is ".TAIL.tovik-N" for the tail of
// `path`, else -1.
int TemporaryNumber(const std::string& path, const std::string& name) {
  const std::string prefix = TailOf(TemporaryName(path, 0));
  const std::string stem = prefix.substr(0, prefix.size() - 1);  // without the "0"
  if (!IsTemporaryName(name) || name.compare(0, stem.size(), stem) != 0) return -1;
  const std::string digits = name.substr(stem.size());
  if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

// Removes the temporary files that saves killed half way left in the folder
// of `path`, of any name, and returns the numbers of those of `path` that
// stay: a running save holds a lock on its temporary file for as long as it
// has a name, so a file whose lock can be had belongs to nobody. A file that
// is no regular file, or whose lock cannot be tried, is left alone.
std::set<int> ClearStaleTemporaries(FileSystem& fs, const std::string& path) {
  std::set<int> taken;
  std::vector<std::string> names;
  const std::string folder = FolderOf(path);
  if (fs.ListDir(folder.empty() ? "." : folder, &names) != 0) return taken;
  for (const std::string& name : names) {
    if (!IsTemporaryName(name)) continue;
    const std::string temp = Join(folder, name);
    int handle = -1;
    bool removed = false;
    if (fs.Open(temp, OpenMode::Read, &handle) == 0) {
      // Looked for again under the lock: another save may have cleared it
      // and a new one taken the number in between.
      removed = fs.TryLock(handle) == 0 && PathExists(fs, temp) && fs.Remove(temp) == 0;
      fs.Close(handle);
    }
    const int n = TemporaryNumber(path, name);
    if (!removed && n >= 0) taken.insert(n);
  }
  return taken;
}

// Makes the temporary file under the first free hidden name, locked.
int OpenNamedTemporary(FileSystem& fs, const std::string& path, uint32_t mode,
                       const std::set<int>& taken, int* handle, std::string* temp) {
  for (int n = 0, tried = 0; tried < kTemporaryAttempts; ++n) {
    if (taken.count(n)) continue;
    ++tried;
    *temp = TemporaryName(path, n);
    const int e = fs.Open(*temp, OpenMode::CreateNew, handle, mode);
    if (e == EEXIST) continue;
    if (e) return e;
    // Between the create and the lock another save may have found the file
    // unlocked and be removing it: that one keeps it, and this save takes
    // the next name.
    FileInfo info;
    const int stat_error =
        fs.TryLock(*handle) == EWOULDBLOCK ? ENOENT : fs.Stat(*temp, false, &info);
    if (stat_error == 0) return 0;
    if (stat_error != ENOENT) fs.Remove(*temp);
    fs.Close(*handle);
    if (stat_error != ENOENT) return stat_error;
  }
  return EEXIST;
}

// Gives the unnamed file the first free hidden name; its lock is taken
// before, so that no other save sees it unlocked.
int NameTemporary(FileSystem& fs, const std::string& path, int handle, const std::set<int>& taken,
                  std::string* temp) {
  fs.TryLock(handle);
  for (int n = 0, tried = 0; tried < kTemporaryAttempts; ++n) {
    if (taken.count(n)) continue;
    ++tried;
    const std::string name = TemporaryName(path, n);
    const int e = fs.Link(handle, name);
    if (e == EEXIST) continue;
    if (e == 0) *temp = name;
    return e;
  }
  return EEXIST;
}

// Appends the bytes of `from` between `start` and `end` to the file of
// `to`, a piece at a time. An errno value; a file that has gone meanwhile
// has no bytes to give.
int CopyTail(FileSystem& fs, const std::string& from, uint64_t start, uint64_t end, int to) {
  int in = -1;
  if (const int e = fs.Open(from, OpenMode::Read, &in)) return e == ENOENT ? 0 : e;
  std::vector<char> buffer(1 << 16);
  uint64_t at = 0;
  int e = 0;
  while (at < end) {
    size_t got = 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end - at));
    e = fs.Read(in, buffer.data(), want, &got);
    if (e || got == 0) break;
    if (at + got > start) {
      const size_t skip = at < start ? static_cast<size_t>(start - at) : 0;
      e = fs.Write(to, buffer.data() + skip, got - skip);
      if (e) break;
    }
    at += got;
  }
  fs.Close(in);  // only read: a close error loses nothing
  return e;
}

int Replace(FileSystem& fs, const std::string& path, const std::string& data, bool keep_tail) {
  if (path.empty()) return kBadFileName;
  std::string target;
  if (const int e = FollowLinks(fs, path, &target)) return FailureCodeFor(e);

  FileInfo old;
  const int stat_error = fs.Stat(target, true, &old);
  const bool exists = stat_error == 0;
  if (!exists && stat_error != ENOENT) return FailureCodeFor(stat_error);
  if (exists) {
    // Only a regular file is replaced: the rename would put a file in place
    // of a device node, a FIFO or a socket as well.
    if (old.type == EntryType::Directory) return FailureCodeFor(EISDIR);
    if (old.type != EntryType::Regular) return FailureCodeFor(ENODEV);
    // An existing file that refuses writing is refused here, before anything
    // is written, although the rename would replace it all the same.
    int handle;
    if (const int e = fs.Open(target, OpenMode::Write, &handle)) return FailureCodeFor(e);
    fs.Close(handle);
  }

  // The new file lives beside the target, so that the rename stays on one
  // file system and is atomic. Where the file system allows it, it has no
  // name while it is written: a run killed then leaves nothing behind.
  const std::set<int> taken = ClearStaleTemporaries(fs, target);
  const uint32_t mode = exists ? (old.mode & 0777) : 0666;
  std::string temp;
  int handle = -1;
  int e = fs.OpenUnnamed(target, mode, &handle);
  const bool unnamed = e == 0;
  if (e == EOPNOTSUPP) e = OpenNamedTemporary(fs, target, mode, taken, &handle, &temp);
  if (e) return FailureCodeFor(e);

  e = fs.Write(handle, data.data(), data.size());
  if (!e && keep_tail && exists && old.size > data.size()) {
    e = CopyTail(fs, target, data.size(), old.size, handle);
  }
  if (!e) e = fs.Flush(handle);
  if (!e && unnamed) {
    // A new name gets the whole file in one step. An old file cannot be
    // replaced by a link, so the file takes a hidden name first, for the
    // moment until the rename.
    e = exists ? EEXIST : fs.Link(handle, target);
    if (e == EEXIST) e = NameTemporary(fs, target, handle, taken, &temp);
  }
  // The new file gets the old one's permissions exactly (the umask applied
  // when it was made).
  if (!e && exists && !temp.empty()) e = fs.SetMode(temp, old.mode);
  if (!e && !temp.empty()) e = fs.Rename(temp, target);
  if (e && !temp.empty()) fs.Remove(temp);
  // The handle is closed last, so that the hidden name stays locked until it
  // is gone. Its close cannot fail the save: the data was flushed, and the
  // new file may already stand in place of the old one.
  fs.Close(handle);
  return FailureCodeFor(e);
}

}  // namespace

int WriteWholeFile(FileSystem& fs, const std::string& path, const std::string& data) {
  return Replace(fs, path, data, false);
}

int WriteKeepingTail(FileSystem& fs, const std::string& path, const std::string& data) {
  return Replace(fs, path, data, true);
}

int CheckCreatable(FileSystem& fs, const std::string& path) {
  // A name that ends in a separator names a folder.
  if (TailOf(path).empty()) return FailureCodeFor(EISDIR);
  int handle = -1;
  int e = fs.OpenUnnamed(path, 0600, &handle);
  if (e == 0) {
    fs.Close(handle);
    return 0;
  }
  if (e != EOPNOTSUPP) return FailureCodeFor(e);
  // Without unnamed files a hidden temporary file is made and removed at
  // once; one that a killed run leaves is removed by the next save.
  for (int n = 0; n < kTemporaryAttempts; ++n) {
    const std::string temp = TemporaryName(path, n);
    e = fs.Open(temp, OpenMode::CreateNew, &handle, 0600);
    if (e == EEXIST) continue;
    if (e) return FailureCodeFor(e);
    fs.Remove(temp);
    fs.Close(handle);
    return 0;
  }
  return FailureCodeFor(EEXIST);
}

}  // namespace tovik
