/*
 * Wraps another file system and lets a test make chosen calls fail or reads come back short. Rules
 * are queued first; each operation then builds the text of its path and hands it to Check, which
 * counts and logs the call and picks a rule. An injected error returns before the inner file
 * system is reached, except in Close. Operations on a handle find their path in a map that the two
 * opens fill and Close empties.
 */
#include "files/faulty_file_system.h"

#include <algorithm>

namespace tovik {

const char* FsCallName(FsCall call) {
  // Indexed by the enum value, so the order must follow FsCall. A kind without an entry would give
  // a null pointer, from which Check would build a string.
  static constexpr std::array<const char*, kFsCallKinds> kNames = {
      "Open",     "Read",    "Write",   "Flush",   "Close",     "Rename",      "Remove", "Stat",
      "ReadLink", "SetMode", "ListDir", "MakeDir", "RemoveDir", "OpenUnnamed", "Link",   "Lock"};
  return kNames[static_cast<int>(call)];
}

void FaultyFileSystem::FailCall(FsCall call, int nth, int error, const std::string& path_part) {
  rules_.push_back(Rule{call, nth, error, 0, path_part});
}

void FaultyFileSystem::FailAlways(FsCall call, int error, const std::string& path_part) {
  rules_.push_back(Rule{call, 0, error, 0, path_part});
}

void FaultyFileSystem::ShortRead(int nth, size_t max_bytes, const std::string& path_part) {
  rules_.push_back(Rule{FsCall::Read, nth, 0, max_bytes, path_part});
}

// The result points into rules_, so it is good only until another rule is added.
FaultyFileSystem::Rule* FaultyFileSystem::Check(FsCall call, const std::string& path) {
  ++counts_[static_cast<int>(call)];
  log_.push_back(std::string(FsCallName(call)) + " " + path);
  Rule* hit = nullptr;
  for (Rule& rule : rules_) {
    if (rule.call != call || path.find(rule.path_part) == std::string::npos) continue;
    // Counted even when an earlier rule has already hit, so that each rule's nth refers to
    // matching calls and not to those left over by other rules.
    ++rule.seen;
    // The first rule added wins. With a rule for the 2nd Write followed by one for every Write,
    // call 1 gets the second rule's error and call 2 the first's.
    if (!hit && (rule.nth == 0 || rule.seen == rule.nth)) hit = &rule;
  }
  if (hit) {
    ++injected_;
    log_.back() += hit->error ? " (failed)" : " (short)";
  }
  return hit;
}

int FaultyFileSystem::Fail(FsCall call, const std::string& path) {
  const Rule* rule = Check(call, path);
  return rule ? rule->error : 0;
}

std::string FaultyFileSystem::PathOf(int handle) const {
  auto it = open_paths_.find(handle);
  // An unknown handle gives an empty path, which no rule with a non-empty path_part matches.
  return it == open_paths_.end() ? std::string() : it->second;
}

int FaultyFileSystem::Open(const std::string& path, OpenMode mode, int* handle,
                           uint32_t create_mode) {
  if (const int e = Fail(FsCall::Open, path)) return e;
  const int e = inner_.Open(path, mode, handle, create_mode);
  if (e == 0) open_paths_[*handle] = path;
  return e;
}

int FaultyFileSystem::OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) {
  if (const int e = Fail(FsCall::OpenUnnamed, path)) return e;
  const int e = inner_.OpenUnnamed(path, create_mode, handle);
  // Recorded under the name the file is meant to get; Link leaves this entry alone, so later calls
  // still match by it.
  if (e == 0) open_paths_[*handle] = path;
  return e;
}

int FaultyFileSystem::Link(int handle, const std::string& path) {
  // Both names are in the text, so a path_part can match either.
  if (const int e = Fail(FsCall::Link, PathOf(handle) + " -> " + path)) return e;
  return inner_.Link(handle, path);
}

int FaultyFileSystem::TryLock(int handle) {
  if (const int e = Fail(FsCall::Lock, PathOf(handle))) return e;
  return inner_.TryLock(handle);
}

int FaultyFileSystem::Read(int handle, char* buffer, size_t size, size_t* got) {
  const Rule* rule = Check(FsCall::Read, PathOf(handle));
  if (rule && rule->error) return rule->error;
  // A rule without an error shortens the request: 100 bytes asked with max_bytes 10 become 10.
  if (rule) size = std::min(size, rule->max_bytes);
  if (size == 0) {
    *got = 0;
    return 0;
  }
  return inner_.Read(handle, buffer, size, got);
}

int FaultyFileSystem::Write(int handle, const char* data, size_t size) {
  if (const int e = Fail(FsCall::Write, PathOf(handle))) return e;
  return inner_.Write(handle, data, size);
}

int FaultyFileSystem::Flush(int handle) {
  if (const int e = Fail(FsCall::Flush, PathOf(handle))) return e;
  return inner_.Flush(handle);
}

int FaultyFileSystem::Close(int handle) {
  // Taken before the erase, or rules and log would see no path.
  const std::string path = PathOf(handle);
  open_paths_.erase(handle);
  // A failed close still releases the file, as it does on Linux, so that a
  // test leaks nothing.
  const int injected = Fail(FsCall::Close, path);
  const int e = inner_.Close(handle);
  return injected ? injected : e;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (const int e = Fail(FsCall::Rename, from + " -> " + to)) return e;
  return inner_.Rename(from, to);
}

int FaultyFileSystem::Remove(const std::string& path) {
  if (const int e = Fail(FsCall::Remove, path)) return e;
  return inner_.Remove(path);
}

int FaultyFileSystem::Stat(const std::string& path, bool follow_links, FileInfo* info) {
  if (const int e = Fail(FsCall::Stat, path)) return e;
  return inner_.Stat(path, follow_links, info);
}

int FaultyFileSystem::ReadLink(const std::string& path, std::string* target) {
  if (const int e = Fail(FsCall::ReadLink, path)) return e;
  return inner_.ReadLink(path, target);
}

int FaultyFileSystem::SetMode(const std::string& path, uint32_t mode) {
  if (const int e = Fail(FsCall::SetMode, path)) return e;
  return inner_.SetMode(path, mode);
}

int FaultyFileSystem::ListDir(const std::string& path, std::vector<std::string>* names) {
  if (const int e = Fail(FsCall::ListDir, path)) return e;
  return inner_.ListDir(path, names);
}

int FaultyFileSystem::MakeDir(const std::string& path, uint32_t mode) {
  if (const int e = Fail(FsCall::MakeDir, path)) return e;
  return inner_.MakeDir(path, mode);
}

int FaultyFileSystem::RemoveDir(const std::string& path) {
  if (const int e = Fail(FsCall::RemoveDir, path)) return e;
  return inner_.RemoveDir(path);
}

}  // namespace tovik
