// The window backend as the program sees it: a Display, Pointer, Keyboard,
// Clock and WindowTitle behind one object. The SDL2 implementation lives in platform/sdl and
// is linked into the program only; the library never sees SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace tovik {

struct WindowOptions {
  int scale = 3;  // initial whole-number scale of the 320 x 200 picture
  bool fullscreen = false;
  std::string title = "tovik";
};

class WindowBackend : public Pointer, public Keyboard, public Clock, public WindowTitle {
 public:
  virtual Display& display() = 0;
  Platform platform() { return Platform{display(), *this, *this, *this, *this}; }
};

// Opens the window; on failure returns null and says why in `error`.
using WindowFactory = std::unique_ptr<WindowBackend> (*)(const WindowOptions& options,
                                                         std::string* error);

}  // namespace tovik
