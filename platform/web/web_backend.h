// The page backend: the display on a <canvas>, the keyboard and the mouse
// through the browser's events (emscripten's html5.h), and a clock whose
// wait hands control back to the browser. The only folder that includes
// emscripten's headers; nothing above it knows it runs in a page.
//
// The picture is the display's own pixels (320 x 200, or the text mode's
// 640 x 200) in the canvas, shown at the largest whole-number scale that
// fits the element around it, with pixelated rendering; the text mode's rows
// are shown twice as high, as in the window. Unlike the window, the text
// mode (the reference text, F1) is shown as large as the graphics screens
// and in the editor's own text colour, for reading in a page. Keys and the pointer are
// mapped as the window maps them (window_mapping.h, browser_keys.h).
//
// Nothing in a page may block. WaitForInput presents a changed picture and,
// when nothing waits, returns false at once, and the editor's step hands
// control back to the page's driver (Next::Idle), which returns to the
// browser (ResumesLater). The backend then calls `on_wake` when the program
// should run again: at once after a key's or a button's event handler, at
// the browser's next frame after a move of the pointer or a request of the
// page, or by a timer at the wait's deadline. So a page with nothing
// happening runs no code but the cursor's blink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input_queue.h"
#include "platform/platform.h"
#include "platform/presenter.h"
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
  bool ResumesLater() override { return true; }

  // A request of the page (files opened, work to restore): the program runs
  // again at the next frame, to take it up.
  void Interrupt() { Wake(); }
  // Called when the program should run again after it handed control back.
  std::function<void()> on_wake;
  // From the browser (through the page's script): the time to run again.
  void Woken();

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
  PointerReading CurrentReading();
  void Wake();

  std::string canvas_;
  std::string area_;
  Display display_;

  // The keys, the opened files and the buttons not yet read, and the rule
  // for waking, as the window's.
  InputQueue input_;
  std::string title_;

  // The mouse in CSS pixels from the canvas's corner.
  bool mouse_seen_ = false;
  double mouse_x_ = 0;
  double mouse_y_ = 0;

  // What was presented last.
  Presenter presenter_;
  bool redraw_all_ = true;
  DisplayMode presented_mode_ = DisplayMode::Graphics;
  // The mode whose picture size fit_ fits: the graphics screens' for the
  // text mode too, except at scale 1.
  DisplayMode fit_mode_ = DisplayMode::Graphics;
  PictureFit fit_{};
  // The editor's text colour as the graphics screens last showed it, which
  // the text mode's text takes when it is brighter than its grey.
  uint32_t editor_text_ = 0;
  bool editor_text_readable_ = false;
  std::vector<uint32_t> rgba_;
  int frames_ = 0;
  int sleeps_ = 0;
};

}  // namespace tovik
