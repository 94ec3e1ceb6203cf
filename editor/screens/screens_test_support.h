// A headless editor session on a file system in memory, for the screens'
// tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/session.h"
#include "files/file_system.h"
#include "platform/headless.h"

namespace tovik {

struct ScreenSession {
  ScreenSession() : ScreenSession(MakeMemoryFileSystem()) {}
  explicit ScreenSession(std::unique_ptr<FileSystem> file_system)
      : fs(std::move(file_system)), s(ws, backend.platform(), *fs) {
    backend.display().SetGraphicsMode();
  }

  Display& d() { return backend.display(); }
  // Text row `row` from column `column`, `length` cells long.
  std::string Text(int row, int column, size_t length) {
    return d().TextRowString(row).substr(static_cast<size_t>(column - 1), length);
  }
  // Whether some text row holds `part`.
  bool ScreenHolds(const std::string& part) {
    for (int row = 1; row <= Display::kRows; ++row) {
      if (d().TextRowString(row).find(part) != std::string::npos) return true;
    }
    return false;
  }
  void WriteFile(const std::string& path, const std::string& data) {
    ASSERT_EQ(WriteWholeFile(*fs, path, data), 0) << path;
  }

  HeadlessBackend backend;
  Workspace ws;
  std::unique_ptr<FileSystem> fs;
  Session s;
};

}  // namespace tovik
