// The fixture of the window tests: a private X server, the real tovik in its
// window in a folder of its own with copies of the demo files, and the same
// editor on the headless backend in step with it (headless_replay.h).
//
// A test is a script of steps. Each input goes to the window through xdotool
// and to the headless editor as the key texts and pointer readings the window
// should turn it into; each check waits (up to kWaitSeconds) until the window
// shows the headless picture of the same state at the scale in force. A check
// that fails throws, which ends the test with the step's name, and keeps the
// window's picture, the expected one and their differences for a person to
// look at (the path is in the failure message).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/headless_replay.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/x_screen.h"

namespace tovik::e2e {

inline constexpr double kWaitSeconds = 10.0;
inline constexpr unsigned kSeed = 1234;

// A key as xdotool names it and as the editor reads it.
struct KeyPress {
  std::string xdotool;
  std::string text;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the window run on the demo files (`tovik --seed kSeed`, plus
  // `options`) with the pointer away from where the window opens, and waits
  // for its window.
  void StartEditor(const std::vector<std::string>& options = {});
  // A window manager (openbox) takes the screen before the editor starts;
  // the test fails, saying what is missing, when it cannot.
  void StartWindowManager();

  // Names the step that follows, for the log and for any failure.
  void Step(const std::string& name);

  // Input, to the window and to the headless editor alike.
  void Press(const KeyPress& key);
  void Type(const std::string& text);  // each character as a key
  void PointAt(int px, int py);        // the centre of picture pixel (px, py)
  void ButtonDown(int button);         // 1 left, 3 right (X's numbers)
  void ButtonUp(int button);
  // Input to the window only.
  void ResizeWindow(int width, int height);
  // Alt+Enter, which the window keeps to itself: full screen on or off.
  void ToggleFullScreen() { Xdotool({"key", "alt+Return"}); }
  // Waits until the window has the size; the test fails when it does not
  // come to it in time.
  void ExpectWindowSize(int width, int height, const std::string& what);
  // A file dropped on the window from a file manager; the headless editor
  // gets the same drop.
  void DropFile(const std::string& path);
  void CloseWindow();
  // The display goes away under the editor: the window system drops its
  // connection, or the X server ends (after which nothing may look at the
  // screen any more).
  void KillEditorsConnection();
  void EndDisplay();
  // A signal from outside, as `kill` sends it.
  void SignalEditor(int signal_number);

  // Checks; each throws when the window does not come to it in time.
  // The window shows what the headless editor shows now.
  void ExpectWindowShowsReplay(const std::string& what);
  // The same, judged from the whole screen as the X server shows it (the
  // root window, taken by `import`): the window's part of it, where the
  // window stands, shows the replay at the window's scale.
  void ExpectScreenShowsReplay(const std::string& what);
  // The window shows `tovik --screenshot` of the state that `args` describe
  // (the seed is added), at the scale in force.
  void ExpectWindowShowsScreenshot(const std::vector<std::string>& args, const std::string& what);
  // The window's title comes to be `title`.
  void ExpectWindowTitle(const std::string& title);
  // The editor ends with `status` and its window goes away (the window is
  // not looked for once the display has ended).
  void ExpectExit(int status);

  // The window's size and the picture's placement in it (graphics).
  void WindowSize(int* width, int* height);
  Placement GraphicsPlacement();
  // The icon the window gives the desktop, and its size.
  std::vector<uint32_t> WindowIcon(int* width, int* height) {
    return screen_->WindowIcon(window_, width, height);
  }
  // A capture of the window once it shows the replay (see above).
  Picture SettledCapture();
  // The window's part of the whole screen as the X server shows it; empty
  // when the window is gone or not wholly on the screen.
  Picture CaptureFromRoot();

  HeadlessReplay& Replay() { return *replay_; }
  const std::string& Folder() const { return folder_; }
  [[noreturn]] void Fail(const std::string& what);

 private:
  void Xdotool(const std::vector<std::string>& args);
  // Waits until the window shows `expected_for` its current size, as
  // `capture` reads it (by default the window's own contents).
  Picture WaitForPicture(const std::function<Picture(int, int)>& expected_for,
                         const std::string& what,
                         const std::function<Picture()>& capture = nullptr);
  // The replay's picture for a window of the given size.
  Picture ReplayFor(int width, int height);
  void KeepPictures(const Picture& window, const Picture& expected);

  std::unique_ptr<VirtualScreen> screen_;
  std::unique_ptr<HeadlessReplay> replay_;
  ChildProcess editor_;
  WindowId window_ = 0;
  std::string folder_;
  std::string old_cwd_;
  std::string step_ = "set-up";
  int step_number_ = 0;
  int shots_ = 0;
  int pointer_x_ = 0;  // driver units, as the headless editor was given
  int pointer_y_ = 0;
  int buttons_ = 0;
  bool display_ended_ = false;
  std::vector<std::string> kept_;
};

// The keys the tests press.
namespace key {
inline KeyPress F(int n) {
  static constexpr unsigned char kScans[] = {0,         keys::kF1, keys::kF2,  keys::kF3,
                                             keys::kF4, 0,         keys::kF6,  keys::kF7,
                                             0,         keys::kF9, keys::kF10, keys::kF11};
  return {"F" + std::to_string(n), keys::Extended(kScans[n])};
}
inline const KeyPress kEnter{"Return", keys::Char(keys::kEnter)};
inline const KeyPress kEsc{"Escape", keys::Char(keys::kEsc)};
inline const KeyPress kUp{"Up", keys::Extended(keys::kUp)};
inline const KeyPress kLeft{"Left", keys::Extended(keys::kLeft)};
inline const KeyPress kRight{"Right", keys::Extended(keys::kRight)};
inline const KeyPress kCtrlHome{"ctrl+Home", keys::Extended(keys::kCtrlHome)};
inline const KeyPress kSpace{"space", keys::Char(' ')};
inline const KeyPress kUndo{"ctrl+z", keys::Char(keys::kCtrlZ)};
inline const KeyPress kRedo{"ctrl+y", keys::Char(keys::kCtrlY)};
inline const KeyPress kRedoShiftZ{"ctrl+shift+z", keys::Extended(keys::kCtrlShiftZ)};
}  // namespace key

}  // namespace tovik::e2e
