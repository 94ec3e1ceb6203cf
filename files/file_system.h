// The file layer: every open, read, write, flush, rename and directory search
// of the editor goes through a FileSystem, so that tests can make any call
// fail or a read come back short, and fuzz targets can run in memory.
//
// The operations speak POSIX: each returns 0 on success or the errno value of
// its failure (ENOENT, EACCES, ENOSPC ...). FailureCodeFor turns such a value
// into the editor's failure code. Paths use "/" between their parts; names as
// a user types them (with "\" and in any case) go through ResolveName first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovik {

enum class OpenMode {
  Read,       // an existing file, for reading
  Write,      // an existing file, for writing; nothing is truncated
  ReadWrite,  // an existing file, both ways; nothing is truncated
  CreateNew,  // a new file for reading and writing; EEXIST when it exists
};

enum class EntryType { Regular, Directory, Symlink, Other };

struct FileInfo {
  EntryType type = EntryType::Regular;
  uint32_t mode = 0;  // permission bits (07777)
  uint64_t size = 0;
  int64_t mtime = 0;  // seconds since the epoch
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // `create_mode` is used by CreateNew only (the process's umask applies).
  // Only a regular file opens: a folder gives EISDIR and anything else (a
  // device, a FIFO, a socket) ENODEV, found out without waiting and before
  // a byte is read or written.
  virtual int Open(const std::string& path, OpenMode mode, int* handle,
                   uint32_t create_mode = 0666) = 0;
  // Opens a new file for reading and writing that has no name yet, in the
  // folder of `path`, which is the name it is meant to get: nobody can see
  // it until Link names it, and it vanishes with its handle if it never is.
  // EOPNOTSUPP where the file system cannot make such a file.
  virtual int OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) = 0;
  // Gives the file of `handle` the name `path`, which must be free: EEXIST
  // when it is taken, and nothing is replaced.
  virtual int Link(int handle, const std::string& path) = 0;
  // Takes an exclusive lock on the open file without waiting: EWOULDBLOCK
  // when another open of it holds one. The lock goes with the handle, or
  // with the process when it dies.
  virtual int TryLock(int handle) = 0;
  // Reads at most `size` bytes; *got is 0 at the end of the file, and may be
  // less than `size` before it (a short read), as POSIX allows.
  virtual int Read(int handle, char* buffer, size_t size, size_t* got) = 0;
  // Writes all `size` bytes or fails.
  virtual int Write(int handle, const char* data, size_t size) = 0;
  // Forces what was written onto the storage (fsync).
  virtual int Flush(int handle) = 0;
  virtual int Close(int handle) = 0;

  // Renames a file over an existing one atomically.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Removes a file (not a folder).
  virtual int Remove(const std::string& path) = 0;
  // With `follow_links` false a symbolic link is reported as itself.
  virtual int Stat(const std::string& path, bool follow_links, FileInfo* info) = 0;
  virtual int ReadLink(const std::string& path, std::string* target) = 0;
  virtual int SetMode(const std::string& path, uint32_t mode) = 0;
  // The names in a folder, without "." and "..", in no particular order.
  virtual int ListDir(const std::string& path, std::vector<std::string>* names) = 0;
  virtual int MakeDir(const std::string& path, uint32_t mode = 0777) = 0;
  virtual int RemoveDir(const std::string& path) = 0;
};

// The real file system of this machine.
std::unique_ptr<FileSystem> MakePosixFileSystem();

// A file system held in memory, with an empty root folder "/" that relative
// paths start from. A file or folder whose mode lacks the owner's write bit
// refuses writing with EACCES, as it would for a user who is not root.
std::unique_ptr<FileSystem> MakeMemoryFileSystem();

// The editor's failure code for an errno value: a missing folder 76, refused
// access or a read-only file system 70, a full disk or a file grown too large
// 61, an input/output error 57, a name the file system refuses 64, too many
// open files 67, a device, FIFO or socket where a file was wanted 68, a
// missing medium 71, and 75 for anything else. 0 stays 0.
int FailureCodeFor(int error);

// A name as the user typed it, turned into a path of this file system: a
// backslash separates like a slash, and a part with no exact match is matched
// case-insensitively to an existing entry (the first in byte order when
// several match). Parts that match nothing stay as typed, so a new file is
// created with the name as given.
// Returns 0, or the failure code of a directory search that failed; the path
// is then the typed name with its backslashes turned into slashes.
int ResolvePath(FileSystem& fs, const std::string& typed, std::string* path);
// The same, for callers that let the open that follows report a failure.
std::string ResolveName(FileSystem& fs, const std::string& typed);

// Whether the path names an entry of any kind (a dangling link included).
bool PathExists(FileSystem& fs, const std::string& path);

// Reads a whole file; returns 0 or a failure code (53 when it is missing).
// Only for files whose size the caller trusts (its own, in tests): every
// reader of a user's file asks for what its format can use.
int ReadWholeFile(FileSystem& fs, const std::string& path, std::string* data);
// Reads at most `limit` bytes from the start of a file: a reader that knows
// its format's length asks for one byte more to tell a longer file.
int ReadFileUpTo(FileSystem& fs, const std::string& path, size_t limit, std::string* data);

// Replaces (or creates) a regular file with `data` so that it is never seen
// half written, and a new name appears only with the whole file: the data
// goes into a file of its own in the same folder (without a name where the
// file system allows it, else under a hidden temporary name), which is
// flushed and only then linked or renamed into place. The old file's
// permissions are kept, and a symbolic link is written through to its
// target. A file that exists but cannot be written, or a folder that does not
// allow the new file, is refused (70) with nothing written; a folder is
// refused with 75 and a device, FIFO or socket with 68, never replaced.
// Temporary files that killed saves left in the folder are removed first;
// one that a running save holds is left to it. Returns 0 or a
// failure code; on failure the old file is as it was and no temporary file
// is left.
int WriteWholeFile(FileSystem& fs, const std::string& path, const std::string& data);
// The same, but the new file is never shorter than the old one: the old
// file's bytes past the end of `data` follow it, copied a piece at a time.
// An old file that cannot be read is therefore not replaced either.
int WriteKeepingTail(FileSystem& fs, const std::string& path, const std::string& data);

// Whether a file could be made under `path` now, without making it: the
// folder exists, takes a new file, and the file system has room for one.
// Returns 0 or a failure code, the one that making the file would meet.
int CheckCreatable(FileSystem& fs, const std::string& path);

// The hidden temporary names a save of `path` uses beside it:
// ".TAIL.tovik-N" for N = 0, 1, ...
std::string TemporaryName(const std::string& path, int n);

}  // namespace tovik
