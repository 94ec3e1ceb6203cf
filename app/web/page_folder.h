// The page's folder: the files the page opened, held in memory, as the one
// folder that statements naming files work in. It is the file layer's
// memory file system with a record of what was written, so that each file a
// statement writes can be offered as a download.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_system.h"

namespace tovik {

class PageFolder final : public FileSystem {
 public:
  PageFolder();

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
  int MakeDir(const std::string& path, uint32_t mode) override;
  int RemoveDir(const std::string& path) override;

  // The files of the folder itself (not of folders in it), by name.
  std::vector<std::string> FileNames();
  // Puts a file in, over one of the same name; 0 or an errno value. Not
  // counted as written.
  int Put(const std::string& name, const std::string& data);

  // The paths of the files written since the last call, in the order they
  // were completed: a file closed after writing (under the name it was
  // opened, linked or renamed to), or renamed into place.
  std::vector<std::string> TakeWritten();
  // Counts every change to the folder's files.
  uint64_t Version() const { return version_; }

 private:
  void Completed(const std::string& path);

  std::unique_ptr<FileSystem> inner_;
  struct OpenFile {
    std::string path;
    bool written = false;
  };
  std::map<int, OpenFile> open_;
  std::vector<std::string> written_;
  uint64_t version_ = 0;
};

}  // namespace tovik
