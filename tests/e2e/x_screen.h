// A private X server for one test: Xvfb on a display number that it picks
// itself (so that tests can run side by side), a connection to it for
// finding, capturing and closing windows, and xdotool for the real keyboard
// and mouse (its keys and clicks go through the server's XTEST extension, as
// a physical device's would).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/picture.h"

struct _XDisplay;

namespace tovik::e2e {

using WindowId = unsigned long;

class VirtualScreen {
 public:
  // Room for the window to grow to scale 4 and more from where it opens
  // (the server reads back only what lies on its screen).
  static constexpr int kWidth = 2560;
  static constexpr int kHeight = 1600;

  // Starts Xvfb and connects; on failure Ok() is false and Error() says why.
  VirtualScreen();
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  bool Ok() const { return connection_ != nullptr; }
  const std::string& Error() const { return error_; }
  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

  // Starts openbox, a window manager, on this display and waits until it
  // manages the screen; false (and `error`) when it cannot. Windows opened
  // afterwards get its frames, and full screen is its to grant.
  bool StartWindowManager(std::string* error);

  // The client window whose title begins with `title` once it is mapped,
  // within `seconds` (the editor's title goes on to name its files): a
  // top-level window, or one that a window manager put into its frame.
  std::optional<WindowId> FindWindow(const std::string& title, double seconds);
  bool WindowExists(WindowId window);
  // The window's title; empty when it is gone.
  std::string WindowTitle(WindowId window);
  // The window's size; 0 x 0 when it is gone.
  void WindowSize(WindowId window, int* width, int* height);
  // What the window shows, read back from the server; empty when it is gone.
  Picture Capture(WindowId window);
  // Where the window stands on the screen and how large it is; false when
  // it is gone.
  bool WindowOnScreen(WindowId window, int* x, int* y, int* width, int* height);
  // The whole screen as a person sees it, taken by ImageMagick's `import`
  // from the root window into `png` and read back; empty (and `error`) when
  // that fails.
  Picture CaptureRoot(const std::string& png, std::string* error);
  // The first icon the window gives the desktop (0xAARRGGBB pixels), and
  // its size; empty when it has none.
  std::vector<uint32_t> WindowIcon(WindowId window, int* width, int* height);
  // Drops the file on the middle of the window as a file manager does;
  // false (and `error`) when the window did not take it.
  bool DropFile(WindowId target, const std::string& path, std::string* error);
  // What a window manager sends when the user clicks the close button.
  bool RequestClose(WindowId window);
  // What the window system does to a client it gives up on (xkill): the
  // server closes the connection of the window's owner.
  bool KillClient(WindowId window);
  // Ends the server, as when the user's session ends. This connection is
  // closed first, so that only the editor finds the display gone; nothing
  // but the destructor may be called afterwards.
  void End();

  // Runs xdotool on this display; false (and `error`) when it fails.
  bool Xdotool(const std::vector<std::string>& args, std::string* error);

 private:
  ChildProcess server_;
  ChildProcess window_manager_;
  _XDisplay* connection_ = nullptr;
  std::string name_;
  std::string error_;
};

}  // namespace tovik::e2e
