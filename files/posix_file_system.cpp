// The file layer over the POSIX calls of this machine.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "files/file_system.h"

namespace tovik {

namespace {

// Refuses what is not a regular file on an open descriptor. The open itself
// did not wait (O_NONBLOCK): a FIFO without a writer would otherwise block
// it for ever. A descriptor for reading stays so: a kernel's file that
// stats as a regular file but waits for what it gives (/proc/kmsg) then
// says EAGAIN instead of blocking, and a real file reads as it would. One
// for writing goes back to blocking writes.
int KeepOnlyRegular(int fd, bool reading) {
  struct stat st {};
  int e = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (!e && !S_ISREG(st.st_mode)) e = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  if (!e && !reading) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) e = errno;
  }
  if (e) ::close(fd);
  return e;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, OpenMode mode, int* handle, uint32_t create_mode) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::Read:
        flags |= O_RDONLY;
        break;
      case OpenMode::Write:
        flags |= O_WRONLY;
        break;
      case OpenMode::ReadWrite:
        flags |= O_RDWR;
        break;
      case OpenMode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    // A device is not even opened, since opening some of them does
    // something (a tape rewinds). The check is repeated on what was opened,
    // in case the name changed in between: that open does not wait, so that
    // a FIFO is found out instead of waited on, and it never takes a
    // terminal as the controlling one.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    }
    flags |= O_NONBLOCK | O_NOCTTY;
    int fd;
    do {
      fd = ::open(path.c_str(), flags, static_cast<mode_t>(create_mode));
    } while (fd < 0 && errno == EINTR);
    // A socket cannot be opened at all.
    if (fd < 0) return errno == ENXIO ? ENODEV : errno;
    if (const int e = KeepOnlyRegular(fd, mode == OpenMode::Read)) return e;
    *handle = fd;
    return 0;
  }

  int OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) override {
    // The file is named later through /proc (linkat with AT_EMPTY_PATH
    // would need a privilege); without /proc there is no unnamed file.
    if (::access("/proc/self/fd", X_OK) != 0) return EOPNOTSUPP;
    // The name is checked now, as a file made under it would be.
    const size_t slash = path.rfind('/');
    const std::string tail = slash == std::string::npos ? path : path.substr(slash + 1);
    if (tail.size() > NAME_MAX) return ENAMETOOLONG;
    int fd;
    do {
      fd = ::open(FolderOfPath(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                  static_cast<mode_t>(create_mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      // A kernel without O_TMPFILE opens the folder itself and refuses to
      // write to it; a file system without it says so.
      if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) return EOPNOTSUPP;
      return errno;
    }
    *handle = fd;
    return 0;
  }

  int Link(int handle, const std::string& path) override {
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
  }

  int TryLock(int handle) override {
    int r;
    do {
      r = ::flock(handle, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
  }

  int Read(int handle, char* buffer, size_t size, size_t* got) override {
    ssize_t n;
    do {
      n = ::read(handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    *got = static_cast<size_t>(n);
    return 0;
  }

  int Write(int handle, const char* data, size_t size) override {
    while (size > 0) {
      const ssize_t n = ::write(handle, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // A write that takes nothing would loop for ever; the disk is full.
      if (n == 0) return ENOSPC;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return 0;
  }

  int Flush(int handle) override { return ::fsync(handle) == 0 ? 0 : errno; }

  int Close(int handle) override {
    // Linux releases the descriptor even when close reports an error, so it
    // is never retried; the error still counts (a late write error on NFS).
    return ::close(handle) == 0 ? 0 : errno;
  }

  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  int Stat(const std::string& path, bool follow_links, FileInfo* info) override {
    struct stat st {};
    const int r = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (r != 0) return errno;
    if (S_ISREG(st.st_mode))
      info->type = EntryType::Regular;
    else if (S_ISDIR(st.st_mode))
      info->type = EntryType::Directory;
    else if (S_ISLNK(st.st_mode))
      info->type = EntryType::Symlink;
    else
      info->type = EntryType::Other;
    info->mode = static_cast<uint32_t>(st.st_mode & 07777);
    info->size = static_cast<uint64_t>(st.st_size);
    info->mtime = static_cast<int64_t>(st.st_mtime);
    return 0;
  }

  int ReadLink(const std::string& path, std::string* target) override {
    std::string buffer(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
      if (n < 0) return errno;
      if (static_cast<size_t>(n) < buffer.size()) {
        buffer.resize(static_cast<size_t>(n));
        *target = buffer;
        return 0;
      }
      buffer.resize(buffer.size() * 2);
    }
  }

  int SetMode(const std::string& path, uint32_t mode) override {
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
  }

  int ListDir(const std::string& path, std::vector<std::string>* names) override {
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return errno;
    names->clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names->push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    return error;
  }

  int MakeDir(const std::string& path, uint32_t mode) override {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
  }

  int RemoveDir(const std::string& path) override { return ::rmdir(path.c_str()) == 0 ? 0 : errno; }
};

}  // namespace

std::unique_ptr<FileSystem> MakePosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace tovik
