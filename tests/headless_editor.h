// The one headless editor of the tests: a workspace, the headless backend
// (scripted keys, pointer readings and clock steps) and a file system, wired
// into a Session as the program wires them. Every screen, statement and file
// test builds on it.
//
//   tovik::test::HeadlessEditor e;
//   e.backend.PushKey("x");
//   ShowMessage(e.s, "hello");
//   EXPECT_EQ(e.Text(1, 1, 5), "hello");
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/dispatch.h"
#include "editor/session.h"
#include "files/file_system.h"
#include "model/workspace.h"
#include "platform/display.h"
#include "platform/headless.h"

namespace tovik::test {

struct HeadlessEditor {
  // A file system in memory unless the test brings its own.
  explicit HeadlessEditor(std::unique_ptr<FileSystem> file_system = MakeMemoryFileSystem())
      : fs(std::move(file_system)), s(ws, backend.platform(), *fs) {}
  HeadlessEditor(const HeadlessEditor&) = delete;
  HeadlessEditor& operator=(const HeadlessEditor&) = delete;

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
  // What a step leads to once the waits for a key that it began (each one
  // a KeyWait step of the loop) are over: the step the screen goes on to.
  Next PastWaits(Next step) {
    while (step == Next::KeyWait) step = RunStep(s, step);
    return step;
  }
  // Writes a file through the editor's own file system.
  void WriteFile(const std::string& path, const std::string& data) {
    ASSERT_EQ(WriteWholeFile(*fs, path, data), 0) << path;
  }

  Workspace ws;
  HeadlessBackend backend;
  std::unique_ptr<FileSystem> fs;
  Session s;
};

}  // namespace tovik::test
