/*
 * Passes file calls on to an in-memory file system and keeps a record beside it of what was
 * written. Open and OpenUnnamed enter a handle in `open_`, Write marks it, Link and Rename keep
 * its path current, and Close puts the path of a marked handle on `written_`, which TakeWritten
 * hands over and empties. Put writes straight to the inner file system, so what it stores moves
 * the version on without being listed as written.
 */
#include "app/web/page_folder.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace tovik {

namespace {

// Only ASCII letters change. Other bytes stay as they are, so names that differ in the case of an
// accented letter remain different names.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

}  // namespace

PageFolder::PageFolder() : inner_(MakeMemoryFileSystem()) {}

int PageFolder::Open(const std::string& path, OpenMode mode, int* handle, uint32_t create_mode) {
  const int e = inner_->Open(path, mode, handle, create_mode);
  if (e == 0) {
    open_[*handle] = OpenFile{path, false};
    if (mode == OpenMode::CreateNew) ++version_;
  }
  return e;
}

int PageFolder::OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) {
  const int e = inner_->OpenUnnamed(path, create_mode, handle);
  // Nameless until it is linked.
  if (e == 0) open_[*handle] = OpenFile{"", false};
  return e;
}

int PageFolder::Link(int handle, const std::string& path) {
  const int e = inner_->Link(handle, path);
  if (e == 0) {
    auto it = open_.find(handle);
    // Writes made while the file was nameless are marked on the handle, so Close can list them
    // under this path.
    if (it != open_.end()) it->second.path = path;
    ++version_;
  }
  return e;
}

int PageFolder::TryLock(int handle) { return inner_->TryLock(handle); }

int PageFolder::Read(int handle, char* buffer, size_t size, size_t* got) {
  return inner_->Read(handle, buffer, size, got);
}

int PageFolder::Write(int handle, const char* data, size_t size) {
  const int e = inner_->Write(handle, data, size);
  auto it = open_.find(handle);
  if (it != open_.end()) it->second.written = true;
  ++version_;
  return e;
}

int PageFolder::Flush(int handle) { return inner_->Flush(handle); }

int PageFolder::Close(int handle) {
  const int e = inner_->Close(handle);
  auto it = open_.find(handle);
  if (it != open_.end()) {
    // The path is recorded before the entry that holds it is erased.
    if (it->second.written && !it->second.path.empty()) Completed(it->second.path);
    open_.erase(it);
  }
  return e;
}

int PageFolder::Rename(const std::string& from, const std::string& to) {
  const int e = inner_->Rename(from, to);
  if (e == 0) {
    // A file built beside the old one and renamed into place is written
    // when it arrives there.
    std::erase(written_, from);
    Completed(to);
    // A handle still open on the file follows it, so that a later Close lists the new name and not
    // the old one.
    for (auto& [handle, file] : open_) {
      if (file.path == from) file.path = to;
    }
    ++version_;
  }
  return e;
}

int PageFolder::Remove(const std::string& path) {
  const int e = inner_->Remove(path);
  if (e == 0) {
    std::erase(written_, path);
    ++version_;
  }
  return e;
}

int PageFolder::Stat(const std::string& path, bool follow_links, FileInfo* info) {
  return inner_->Stat(path, follow_links, info);
}

int PageFolder::ReadLink(const std::string& path, std::string* target) {
  return inner_->ReadLink(path, target);
}

int PageFolder::SetMode(const std::string& path, uint32_t mode) {
  return inner_->SetMode(path, mode);
}

int PageFolder::ListDir(const std::string& path, std::vector<std::string>* names) {
  return inner_->ListDir(path, names);
}

// Making or removing a folder leaves version_ as it is, since that counts changes to files.
int PageFolder::MakeDir(const std::string& path, uint32_t mode) {
  return inner_->MakeDir(path, mode);
}

int PageFolder::RemoveDir(const std::string& path) { return inner_->RemoveDir(path); }

void PageFolder::Completed(const std::string& path) {
  // A path stands in the list once. Written again, it moves to the end: A, B, A leaves B, A.
  std::erase(written_, path);
  written_.push_back(path);
}

std::vector<std::string> PageFolder::FileNames() {
  std::vector<std::string> names;
  std::vector<std::string> files;
  if (inner_->ListDir("/", &names) != 0) return files;
  for (const std::string& name : names) {
    FileInfo info;
    // Links are not followed, so a link is not taken for the file it points to.
    if (inner_->Stat("/" + name, false, &info) == 0 && info.type == EntryType::Regular) {
      files.push_back(name);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

int PageFolder::Put(const std::string& name, const std::string& data) {
  // The folder holds one file of a name, whatever its case: the statements
  // find a file without regard to case, and a second one would hide it.
  for (const std::string& existing : FileNames()) {
    // FileNames returned a copy, so removing here does not disturb the loop. Putting Pal.png
    // removes PAL.PNG, while a file named exactly Pal.png is left for the write below to replace.
    if (existing != name && SameName(existing, name)) inner_->Remove("/" + existing);
  }
  ++version_;
  return WriteWholeFile(*inner_, "/" + name, data);
}

std::vector<std::string> PageFolder::TakeWritten() {
  std::vector<std::string> written;
  written.swap(written_);
  return written;
}

}  // namespace tovik
