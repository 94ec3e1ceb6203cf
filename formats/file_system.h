// The file layer: every open, read, write, flush, rename and directory search
// of the editor goes through a FileSystem, so that tests can make any call
// fail or a read come back short, and fuzz targets can run in memory.
//
// (Skeleton: the file layer's owner fills in the operations.)
#pragma once

#include <memory>
#include <string>

namespace tovik {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
};

// The real file system of this machine.
std::unique_ptr<FileSystem> MakePosixFileSystem();

}  // namespace tovik
