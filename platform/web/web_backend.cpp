#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/browser_keys.h"

// clang-format off

// The part of the picture at (x, y), w x h RGBA pixels, into the canvas.
EM_JS(void, tovik_web_put, (const char* canvas, const uint32_t* rgba, int x, int y, int w, int h), {
  var c = document.querySelector(UTF8ToString(canvas));
  if (!c) return;
  if (!Module.tovikContext || Module.tovikContext.canvas !== c) {
    Module.tovikContext = c.getContext("2d", {alpha: false});
  }
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
  Module.tovikContext.putImageData(new ImageData(pixels, w, h), x, y);
  // For the page's measurements.
  Module.tovikPresents = (Module.tovikPresents || 0) + 1;
  Module.tovikLastPresent = performance.now();
  if (!Module.tovikFirstPresent) Module.tovikFirstPresent = Module.tovikLastPresent;
});

// Where the canvas's top-left corner stands in the page's viewport.
EM_JS(void, tovik_web_canvas_origin, (const char* canvas, double* x, double* y), {
  var c = document.querySelector(UTF8ToString(canvas));
  var r = c ? c.getBoundingClientRect() : {left: 0, top: 0};
  HEAPF64[x >> 3] = r.left;
  HEAPF64[y >> 3] = r.top;
});

// The local time of day in seconds.
EM_JS(double, tovik_web_seconds, (), {
  var d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

// The program has handed control back to the browser: it runs again
// (tovik_web_wakeup) when the page wakes it, or after `ms` milliseconds
// (never when negative). A rest that begins ends the one before it.
EM_JS(void, tovik_web_rest, (double ms), {
  if (Module.tovikEndRest) Module.tovikEndRest();
  var timer = 0;
  var fallback = 0;
  var done = false;
  function end() {
    done = true;
    clearTimeout(timer);
    clearTimeout(fallback);
    Module.tovikWake = null;
    Module.tovikEndRest = null;
  }
  function wake() {
    if (done) return;
    end();
    Module._tovik_web_wakeup();
  }
  if (ms >= 0) timer = setTimeout(wake, Math.min(ms, 2147483647));
  Module.tovikEndRest = end;
  Module.tovikWake = function(at_once) {
    // The program goes on once the event's handler has returned.
    if (at_once) return Promise.resolve().then(wake);
    if (fallback) return;
    requestAnimationFrame(wake);
    // A page in the background gets no frames; its input still counts.
    fallback = setTimeout(wake, 100);
  };
});

// Keys and buttons wake the program at once, so that each is taken before
// the next arrives, as the window takes them; moves of the pointer and the
// page's requests at the next frame, which gathers a frame's moves into one.
EM_JS(void, tovik_web_wake, (int at_once), {
  if (Module.tovikWake) Module.tovikWake(at_once);
});

EM_JS(void, tovik_web_set_title, (const char* title), {
  document.title = UTF8ToString(title);
});

EM_JS(void, tovik_web_toggle_full_screen, (const char* area), {
  var a = document.querySelector(UTF8ToString(area));
  if (!a) return;
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (a.requestFullscreen) {
    a.requestFullscreen().catch(function() {});
  }
});

// clang-format on

namespace tovik {

namespace {

// The one backend of the page, which the browser wakes.
WebBackend* g_backend = nullptr;

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  bool taken = false;
  static_cast<WebBackend*>(user)->OnKey(e->key, e->code, e->shiftKey, e->ctrlKey, e->altKey,
                                        e->metaKey, &taken);
  return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouseEvent(int type, const EmscriptenMouseEvent* e, void* user, bool on_canvas) {
  static_cast<WebBackend*>(user)->OnMouse(type == EMSCRIPTEN_EVENT_MOUSEDOWN,
                                          type == EMSCRIPTEN_EVENT_MOUSEUP, e->button, e->buttons,
                                          e->clientX, e->clientY, on_canvas);
  // A press on the canvas is the editor's: no text selection, no drag.
  return on_canvas ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnCanvasMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  return OnMouseEvent(type, e, user, true);
}

EM_BOOL OnDocumentMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  return OnMouseEvent(type, e, user, false);
}

EM_BOOL OnBlurEvent(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<WebBackend*>(user)->OnBlur();
  return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
  static_cast<WebBackend*>(user)->Refit();
  return EM_FALSE;
}

// The driver's bit of a DOM mouse button: 0 is the left, 2 the right.
int ButtonBit(int button) {
  if (button == 0) return 1;
  if (button == 2) return 2;
  return 0;
}

// The canvas's pixels are of one format.
constexpr uint32_t kRgbaFormat = 1;

// The brightest component of the text mode's light grey (colour 7 of the
// default palette).
constexpr uint8_t kTextModeGrey = 42;

uint32_t Rgba(const Rgb6& c) {
  // Bytes R, G, B, A in memory, as ImageData holds them.
  return uint32_t{Display::Expand6(c.r)} | uint32_t{Display::Expand6(c.g)} << 8 |
         uint32_t{Display::Expand6(c.b)} << 16 | 0xFF000000u;
}

}  // namespace

WebBackend::WebBackend(std::string canvas, std::string area)
    : canvas_(std::move(canvas)), area_(std::move(area)) {
  g_backend = this;
  const char* c = canvas_.c_str();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnKeyDown);
  emscripten_set_mousedown_callback(c, this, EM_TRUE, OnCanvasMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE,
                                    OnDocumentMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnDocumentMouse);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlurEvent);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
}

WebBackend::~WebBackend() {
  if (g_backend == this) g_backend = nullptr;
  const char* c = canvas_.c_str();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

// ---------------------------------------------------------------- events

void WebBackend::OnKey(const std::string& key, const std::string& code, bool shift, bool ctrl,
                       bool alt, bool meta, bool* taken) {
  // Held keys repeat as the system repeats them: each repeat is one more key.
  BrowserKeyPress press = MapBrowserKey({key, code, shift, ctrl, alt, meta});
  *taken = press.taken;
  if (press.full_screen_toggle) tovik_web_toggle_full_screen(area_.c_str());
  for (std::string& k : press.keys) input_.PushKey(std::move(k));
  if (!press.keys.empty()) tovik_web_wake(1);
}

void WebBackend::OnMouse(bool down, bool up, int button, int buttons, double client_x,
                         double client_y, bool on_canvas) {
  double left = 0;
  double top = 0;
  tovik_web_canvas_origin(canvas_.c_str(), &left, &top);
  const double x = client_x - left;
  const double y = client_y - top;
  const WindowSize shown = PresentedSize(fit_mode_);
  const bool inside =
      x >= 0 && y >= 0 && x < shown.width * fit_.scale && y < shown.height * fit_.scale;
  const int bit = ButtonBit(button);
  if (down) {
    // Only a press on the canvas is the editor's; presses on the rest of
    // the page are the page's.
    if (!on_canvas) return;
    input_.Press(bit);
  } else if (up) {
    input_.Release(bit);
  } else {
    // A button let go where the page could not see it is up all the same.
    input_.Hold(input_.Held() & ((buttons & 1 ? 1 : 0) | (buttons & 2 ? 2 : 0)));
  }
  // Outside the canvas the pointer is followed only while a button that was
  // pressed on it is held, as a window follows a drag.
  if (inside || input_.Held() != 0 || down) {
    mouse_seen_ = true;
    mouse_x_ = x;
    mouse_y_ = y;
  }
  // A press or a release is read where it happened, before a move that
  // follows it in the same frame; moves wait for the frame.
  if (down || up) {
    tovik_web_wake(1);
  } else {
    Wake();
  }
}

void WebBackend::OnBlur() {
  // A button released while another window had the focus never reaches the
  // page; paint must not go on by itself.
  input_.ReleaseAll();
  Wake();
}

void WebBackend::Wake() { tovik_web_wake(0); }

void WebBackend::Woken() {
  if (on_wake) on_wake();
}

// ---------------------------------------------------------------- pointer

PointerReading WebBackend::CurrentReading() {
  // Before the mouse has been over the canvas the driver's reset position,
  // the middle of the screen.
  const int buttons = input_.Buttons();
  if (!mouse_seen_) return PointerReading{buttons, 320, 100};
  // The text mode at the graphics screens' size is read as they are: its
  // units are the same (x in half pixels of 320, y in its 200 rows).
  const DisplayMode mode = presenter_.EverPresented() ? fit_mode_ : display_.Mode();
  return DriverReading(fit_, mode, static_cast<int>(std::floor(mouse_x_)),
                       static_cast<int>(std::floor(mouse_y_)), buttons);
}

void WebBackend::ResetPointer() {}

PointerReading WebBackend::ReadPointer() {
  const PointerReading reading = CurrentReading();
  input_.PointerRead(reading);
  return reading;
}

void WebBackend::Drop(const std::string& path) {
  input_.PushDrop(path);
  Wake();
}

std::string WebBackend::TakeDroppedFile() { return input_.TakeDrop(); }

void WebBackend::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  tovik_web_set_title(title_.c_str());
}

// ---------------------------------------------------------------- keyboard

std::string WebBackend::ReadKey() { return input_.TakeKey(); }

// ---------------------------------------------------------------- clock

double WebBackend::Seconds() { return tovik_web_seconds(); }

double WebBackend::Monotonic() { return emscripten_get_now() / 1000.0; }

// A wait wakes by the rule of the input queue, as the window's. When
// nothing waits the program cannot sleep here: the wait hands control back
// to the browser until the page wakes it, or a timer at the deadline.
bool WebBackend::WaitForInput(double deadline) {
  Present();
  const double now = Monotonic();
  if (!input_.InputWaiting(CurrentReading()) && now < deadline) {
    ++sleeps_;
    tovik_web_rest(std::isfinite(deadline) ? std::ceil((deadline - now) * 1000.0) : -1.0);
    return false;
  }
  input_.Woke(CurrentReading());
  return true;
}

// ---------------------------------------------------------------- presenting

void WebBackend::Refit() {
  redraw_all_ = true;
  Present();
}

void WebBackend::Present() {
  const DisplayMode mode = display_.Mode();
  double area_width = 0;
  double area_height = 0;
  emscripten_get_element_css_size(area_.c_str(), &area_width, &area_height);
  const WindowSize area{static_cast<int>(area_width), static_cast<int>(area_height)};
  // Every screen takes the size of the graphics screens, the text mode's
  // reference text too (its 640 x 400 at half the graphics scale), so that
  // F1 is as large as the screen it came from; where the graphics screens
  // are shown at scale 1, the text mode keeps its own scale 1.
  DisplayMode fit_mode = DisplayMode::Graphics;
  PictureFit fit = FitPicture(area, fit_mode);
  if (mode == DisplayMode::Text && fit.scale < 2) {
    fit_mode = DisplayMode::Text;
    fit = FitPicture(area, fit_mode);
  }
  // The page centres the canvas; the pointer is read from its corner.
  fit.x = 0;
  fit.y = 0;
  const bool reshaped = !presenter_.EverPresented() || mode != presented_mode_ || fit != fit_ ||
                        fit_mode != fit_mode_;
  if (reshaped) redraw_all_ = true;
  if (!presenter_.Changed(display_) && !redraw_all_) return;

  const int width = display_.Width();
  const int height = display_.Height();
  if (reshaped) {
    emscripten_set_canvas_element_size(canvas_.c_str(), width, height);
    emscripten_set_element_css_size(canvas_.c_str(), fit.width, fit.height);
  }
  const DirtyRect part = presenter_.TakeFrame(display_, redraw_all_, kRgbaFormat, Rgba).part;
  // The text mode's text is shown in the editor's own text colour, as the
  // graphics screens showed it last, unless that is darker than the text
  // mode's light grey.
  const int text_index = display_.TextColourIndex() & 255;
  if (mode == DisplayMode::Graphics) {
    const Rgb6 c = display_.Palette()[static_cast<size_t>(text_index)];
    editor_text_readable_ = std::max({c.r, c.g, c.b}) >= kTextModeGrey;
    editor_text_ = Rgba(c);
  }
  const bool recolour = mode == DisplayMode::Text && editor_text_readable_;
  if (!part.Empty()) {
    const int w = part.x1 - part.x0 + 1;
    const int h = part.y1 - part.y0 + 1;
    rgba_.resize(static_cast<size_t>(w) * h);
    const std::vector<uint8_t>& pixels = display_.Pixels();
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = &pixels[static_cast<size_t>(part.y0 + y) * width + part.x0];
      uint32_t* dst = &rgba_[static_cast<size_t>(y) * w];
      for (int x = 0; x < w; ++x) {
        dst[x] = recolour && src[x] == text_index ? editor_text_ : presenter_.Pixel(src[x]);
      }
    }
    tovik_web_put(canvas_.c_str(), rgba_.data(), part.x0, part.y0, w, h);
    ++frames_;
  }
  fit_ = fit;
  fit_mode_ = fit_mode;
  presented_mode_ = mode;
  presenter_.Presented(display_);
  redraw_all_ = false;
}

}  // namespace tovik

// From the page's script: the program runs again.
extern "C" EMSCRIPTEN_KEEPALIVE void tovik_web_wakeup() {
  if (tovik::g_backend) tovik::g_backend->Woken();
}
