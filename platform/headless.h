// The headless backend: the display in memory, and a script of keys, pointer
// readings and clock steps in place of a user. Tests and the batch mode drive
// the whole editor with it.
//
// The script is consumed in order. ReadKey takes a key only when a key is
// next; ReadPointer applies the next pointer reading only when one is next;
// WaitForInput applies whatever is next that is not a key (pointer moves and
// clock steps happen while the editor waits). When the script is empty,
// WaitForInput calls the idle hook (a test can look at the screen there and
// push more input) and returns false if the script is still empty.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <variant>

#include "platform/platform.h"

namespace tovik {

class HeadlessBackend final : public Pointer, public Keyboard, public Clock, public WindowTitle {
 public:
  HeadlessBackend() = default;

  Display& display() { return display_; }
  Platform platform() { return Platform{display_, *this, *this, *this, *this}; }

  // The script.
  void PushKey(const std::string& key);    // one key text
  void PushText(const std::string& text);  // one key per character
  void PushExtended(unsigned char scan) { PushKey(keys::Extended(scan)); }
  void PushPointer(int x, int y, int buttons = 0);
  void PushPixelPointer(int px, int py, int buttons = 0) { PushPointer(px * 2, py, buttons); }
  void PushClockStep(double seconds);
  // A file dropped on the window. A wait that meets it leaves it waiting
  // for TakeDroppedFile, as the window keeps a drop, and goes on.
  void PushDrop(const std::string& path);
  bool ScriptEmpty() const { return script_.empty(); }
  void ClearScript() { script_.clear(); }
  // Called when a wait finds the script empty.
  std::function<void(HeadlessBackend&)> on_idle;

  // Pointer.
  void ResetPointer() override;
  void ShowPointer() override {
    ++show_calls_;
    visible_ = true;
  }
  void HidePointer() override {
    ++hide_calls_;
    visible_ = false;
  }
  PointerReading ReadPointer() override;
  std::string TakeDroppedFile() override;
  bool PointerVisible() const { return visible_; }
  int HideCalls() const { return hide_calls_; }
  int ShowCalls() const { return show_calls_; }

  // Keyboard.
  std::string ReadKey() override;

  // Clock: starts at `start` seconds since midnight.
  void SetClock(double seconds_since_midnight) { now_ = seconds_since_midnight; }
  double Seconds() override;
  double Monotonic() override { return monotonic_; }
  bool WaitForInput(double deadline) override;
  int WaitCalls() const { return wait_calls_; }
  int IdleCalls() const { return idle_calls_; }

  // WindowTitle: kept as the window would show it.
  void SetTitle(const std::string& title) override { title_ = title; }
  const std::string& Title() const { return title_; }

 private:
  struct KeyEvent {
    std::string key;
  };
  struct PointerEvent {
    PointerReading reading;
  };
  struct ClockEvent {
    double seconds;
  };
  struct DropEvent {
    std::string path;
  };
  using Event = std::variant<KeyEvent, PointerEvent, ClockEvent, DropEvent>;

  bool ApplyNonKey();

  Display display_;
  std::deque<Event> script_;
  std::deque<std::string> drops_;  // dropped while the editor waited
  PointerReading pointer_{};
  bool visible_ = false;
  int hide_calls_ = 0;
  int show_calls_ = 0;
  double now_ = 12 * 3600.0;
  double monotonic_ = 1000.0;
  int wait_calls_ = 0;
  int idle_calls_ = 0;
  std::string title_;
};

}  // namespace tovik
