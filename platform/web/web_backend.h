// The page backend: the display on a <canvas>, the keyboard and the mouse
// through the browser's events (emscripten's html5.h), and a clock whose
// wait hands control back to the browser. The only folder that includes
// emscripten's headers; nothing above it knows it runs in a page.
//
// The picture is the display's own pixels (320 x 200, or the text mode's
// 640 x 200) in the canvas, shown at the largest whole-number scale that
// fits the element around it, with pixelated rendering; the text mode's rows
// are shown twice as high, as in the window. Keys and the pointer are
// mapped as the window maps them (window_mapping.h, browser_keys.h).
//
// WaitForInput presents a changed picture, then suspends the program (the
// page is built with Asyncify) until an event arrives or the deadline
// passes: the browser's frame callback resumes it after an event, a timer at
// the deadline. So every wait of the editor (a poll, a message waiting for a
// key, a page of the reference text) returns to the browser, and a page with
// nothing happening costs nothing but the cursor's blink.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window_mapping.h"

namespace tovik {

class WebBackend final : public Pointer, public Keyboard, public Clock, public WindowTitle {
 public:
  // `canvas` and `area` are CSS selectors: the canvas the picture goes to,
  // and the element whose size it fits.
  WebBackend(std::string canvas, std::string area);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  Display& display() { return display_; }
  Platform platform() { return Platform{display_, *this, *this, *this, *this}; }

  // The browser's own cursor stands over the canvas: nothing to hide.
  void ResetPointer() override;
  void ShowPointer() override {}
  void HidePointer() override {}
  PointerReading ReadPointer() override;
  // The files the page opened (put into its folder), as the window's drops.
  std::string TakeDroppedFile() override;
  void Drop(const std::string& path);

  std::string ReadKey() override;

  // The page's title.
  void SetTitle(const std::string& title) override;

  double Seconds() override;
  double Monotonic() override;
  bool WaitForInput(double deadline) override;

  // A request of the page (files opened, work to restore): the wait that
  // runs now wakes once for it, so that the program can take it up between
  // two of its steps. A wait for a key does not end for it.
  void Interrupt();
  // Called before each sleep, when the program has done all it can.
  std::function<void()> before_sleep;

  // The picture to the canvas, when it changed (waits do this themselves).
  void Present();
  // The picture again at the scale that fits now (the page changed size).
  void Refit();

  // What the page's measurements read.
  int FramesPresented() const { return frames_; }
  int Sleeps() const { return sleeps_; }

  // The browser's events, from the callbacks.
  void OnKey(const std::string& key, const std::string& code, bool shift, bool ctrl, bool alt,
             bool meta, bool* taken);
  void OnMouse(bool down, bool up, int button, int buttons, double client_x, double client_y,
               bool on_canvas);
  void OnBlur();

 private:
  void PushKey(std::string key);
  PointerReading CurrentReading();
  bool InputWaiting();
  void Wake();

  std::string canvas_;
  std::string area_;
  Display display_;

  // Keys typed and not yet read: as many as the PC's keyboard buffer held.
  static constexpr size_t kKeyBufferSize = 15;
  std::deque<std::string> keys_;
  uint64_t keys_arrived_ = 0;
  uint64_t keys_arrived_at_wake_ = 0;
  bool key_read_since_wake_ = false;
  uint64_t interrupts_ = 0;
  uint64_t interrupts_at_wake_ = 0;
  std::deque<std::string> drops_;
  uint64_t drops_arrived_ = 0;
  uint64_t drops_arrived_at_wake_ = 0;
  std::string title_;

  // The mouse in CSS pixels from the canvas's corner, and its buttons as the
  // driver's bits; a click that came and went between two readings is
  // reported held once, as the window does.
  bool mouse_seen_ = false;
  double mouse_x_ = 0;
  double mouse_y_ = 0;
  int buttons_ = 0;
  int pressed_unread_ = 0;
  PointerReading pointer_seen_{};

  // What was presented last.
  bool ever_presented_ = false;
  bool redraw_all_ = true;
  uint64_t presented_version_ = 0;
  DisplayMode presented_mode_ = DisplayMode::Graphics;
  PictureFit fit_{};
  std::array<Rgb6, 256> presented_palette_{};
  std::array<uint32_t, 256> lut_{};  // RGBA bytes in memory order
  std::vector<uint32_t> rgba_;
  int frames_ = 0;
  int sleeps_ = 0;
};

}  // namespace tovik
