// The test seam of the file layer: a FileSystem that passes every call to
// another one, except the calls a test has chosen to fail or to cut short.
//
// Tests of refused access use this seam rather than file modes, because the
// tests also run as root, for whom a read-only file is writable.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace tovik {

enum class FsCall {
  Open,
  Read,
  Write,
  Flush,
  Close,
  Rename,
  Remove,
  Stat,
  ReadLink,
  SetMode,
  ListDir,
  MakeDir,
  RemoveDir,
  OpenUnnamed,
  Link,
  Lock,
};
inline constexpr int kFsCallKinds = 16;

const char* FsCallName(FsCall call);

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // The `nth` call (from 1) of this kind whose path contains `path_part`
  // fails with `error` instead of reaching the file system. Calls on an open
  // file (Read, Write, Flush, Close) match by the path they were opened with.
  void FailCall(FsCall call, int nth, int error, const std::string& path_part = "");
  // Every call of this kind whose path contains `path_part` fails.
  void FailAlways(FsCall call, int error, const std::string& path_part = "");
  // The `nth` Read (from 1) on a file whose path contains `path_part`
  // returns at most `max_bytes` (0: as if the file ended there).
  void ShortRead(int nth, size_t max_bytes, const std::string& path_part = "");

  // Calls of a kind made so far (failed ones included), and all of them.
  int Calls(FsCall call) const { return counts_[static_cast<int>(call)]; }
  // Every call so far as "Kind path", for a failing test's log.
  const std::vector<std::string>& Log() const { return log_; }
  int InjectedFailures() const { return injected_; }

  int Open(const std::string& path, OpenMode mode, int* handle,
           uint32_t create_mode = 0666) override;
  int OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) override;
  int Link(int handle, const std::string& path) override;
  int TryLock(int handle) override;
  int Read(int handle, char* buffer, size_t size, size_t* got) override;
  int Write(int handle, const char* data, size_t size) override;
  int Flush(int handle) override;
  int Close(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int Stat(const std::string& path, bool follow_links, FileInfo* info) override;
  int ReadLink(const std::string& path, std::string* target) override;
  int SetMode(const std::string& path, uint32_t mode) override;
  int ListDir(const std::string& path, std::vector<std::string>* names) override;
  int MakeDir(const std::string& path, uint32_t mode = 0777) override;
  int RemoveDir(const std::string& path) override;

 private:
  struct Rule {
    FsCall call;
    int nth;  // 0: every matching call
    int error;
    size_t max_bytes;  // for short reads
    std::string path_part;
    int seen = 0;
  };
  // Counts the call and returns the rule that applies to it, if any.
  Rule* Check(FsCall call, const std::string& path);
  int Fail(FsCall call, const std::string& path);
  std::string PathOf(int handle) const;

  FileSystem& inner_;
  std::vector<Rule> rules_;
  std::array<int, kFsCallKinds> counts_{};
  std::map<int, std::string> open_paths_;
  std::vector<std::string> log_;
  int injected_ = 0;
};

}  // namespace tovik
