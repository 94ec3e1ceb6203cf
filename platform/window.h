// The window backend as the program sees it: a Display, Pointer, Keyboard,
// Clock and WindowTitle behind one object. The SDL2 implementation lives in platform/sdl and
// is linked into the program only; the library never sees SDL.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace tovik {

struct WindowOptions {
  int scale = 3;  // initial whole-number scale of the 320 x 200 picture
  bool fullscreen = false;
  std::string title = "tovik";
};

// The exit status of a run whose display went away under it.
inline constexpr int kLostDisplayStatus = 1;

class WindowBackend : public Pointer, public Keyboard, public Clock, public WindowTitle {
 public:
  virtual Display& display() = 0;
  Platform platform() { return Platform{display(), *this, *this, *this, *this}; }

  // What to do when the display goes away under the window (its server
  // ends, or the window system drops the connection): no call of the window
  // can return then, so `last_words` runs at once, from inside the call that
  // found out, and the process ends with kLostDisplayStatus. Null forgets it.
  virtual void OnDisplayLost(std::function<void()> last_words) = 0;
};

// Opens the window; on failure returns null and says why in `error`.
using WindowFactory = std::unique_ptr<WindowBackend> (*)(const WindowOptions& options,
                                                         std::string* error);

}  // namespace tovik
