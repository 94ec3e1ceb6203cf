// Reading a file through the file layer in pieces, with the failure codes of
// the editor; the file is closed when the reader goes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <string>

#include "files/failure_codes.h"
#include "files/file_system.h"

namespace tovik {

class FileReader {
 public:
  explicit FileReader(FileSystem& fs) : fs_(fs) {}
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() {
    // Nothing was written, so an error of the close cannot lose anything.
    if (handle_ >= 0) fs_.Close(handle_);
  }

  // 0 or a failure code; a file that is not there is "file not found".
  int Open(const std::string& path) {
    const int e = fs_.Open(path, OpenMode::Read, &handle_);
    if (e) {
      handle_ = -1;
      return e == ENOENT ? kFileNotFound : FailureCodeFor(e);
    }
    return 0;
  }

  // Appends up to `limit` bytes to `data`, fewer only at the end of the file.
  // Short reads are read on; a read of nothing is the end.
  int ReadUpTo(size_t limit, std::string* data) {
    data->clear();
    char buffer[kChunk];
    while (data->size() < limit) {
      size_t got = 0;
      const size_t want = std::min(kChunk, limit - data->size());
      if (const int e = fs_.Read(handle_, buffer, want, &got)) return FailureCodeFor(e);
      if (got == 0) break;
      data->append(buffer, got);
    }
    return 0;
  }

  // Reads up to `size` bytes straight into `buffer`, in the same pieces as
  // ReadUpTo; *filled says how many, fewer only at the end of the file.
  int ReadInto(char* buffer, size_t size, size_t* filled) {
    *filled = 0;
    while (*filled < size) {
      size_t got = 0;
      const size_t want = std::min(kChunk, size - *filled);
      if (const int e = fs_.Read(handle_, buffer + *filled, want, &got)) return FailureCodeFor(e);
      if (got == 0) break;
      *filled += got;
    }
    return 0;
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  FileSystem& fs_;
  int handle_ = -1;
};

}  // namespace tovik
