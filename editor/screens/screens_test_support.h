// The shared headless editor, in the graphics mode, for the screens' tests.
#pragma once

#include <memory>

#include "tests/headless_editor.h"

namespace tovik {

struct ScreenSession : test::HeadlessEditor {
  ScreenSession() : ScreenSession(MakeMemoryFileSystem()) {}
  explicit ScreenSession(std::unique_ptr<FileSystem> file_system)
      : HeadlessEditor(std::move(file_system)) {
    backend.display().SetGraphicsMode();
  }
};

}  // namespace tovik
