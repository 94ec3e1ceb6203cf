// The shared headless editor, in the graphics mode, for the screens' tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "tests/headless_editor.h"

namespace tovik {

struct ScreenSession : test::HeadlessEditor {
  ScreenSession() : ScreenSession(MakeMemoryFileSystem()) {}
  explicit ScreenSession(std::unique_ptr<FileSystem> file_system)
      : HeadlessEditor(std::move(file_system)) {
    backend.display().SetGraphicsMode();
  }

  // A paint stroke for the screen that waits: the left button held over each
  // driver position in turn, then let go at (0, 0), off every table.
  void Stroke(const std::vector<std::pair<int, int>>& path) {
    for (const auto& [x, y] : path) backend.PushPointer(x, y, 1);
    backend.PushPointer(0, 0, 0);
    ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  }
  // After a stroke: one undo takes it back, and a second finds nothing, so
  // the whole stroke was one step.
  void ExpectTheStrokeIsOneStep(const std::string& name) {
    backend.PushKey(keys::Char(keys::kCtrlZ));
    ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
    EXPECT_TRUE(ScreenHolds("Undone: paint")) << name;
    backend.PushKey(keys::Char(keys::kCtrlZ));
    ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
    EXPECT_TRUE(ScreenHolds("Nothing to undo")) << name << ": the stroke was one step";
  }
};

}  // namespace tovik
