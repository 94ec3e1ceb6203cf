#include "platform/sdl/sdl_window.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/icon.h"
#include "platform/sdl/sdl_backend.h"

#ifdef TOVIK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace tovik {

namespace {

// A signal handler may do almost nothing, and waking SDL's wait is not among
// it. So the handler raises a flag and writes a byte into a pipe; a thread of
// the window sleeps on that pipe and pushes an SDL event, which wakes the
// wait. An idle editor thus sleeps until something happens, instead of
// looking at the flag several times a second.
volatile std::sig_atomic_t g_end_signal = 0;    // the signal that came, or 0
volatile std::sig_atomic_t g_signal_pipe = -1;  // its write end
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kSignalByte = 1;
constexpr char kStopByte = 0;  // the window is closing: the thread ends

// A run stopped by a signal ends as the shell reports a process that the
// signal killed, 128 plus its number (143 for SIGTERM), so that a script
// tells it from a run that ended by the user's choice (0).
constexpr int kSignalStatusBase = 128;

extern "C" void OnEndSignal(int signal_number) {
  const int saved_errno = errno;
  g_end_signal = signal_number;
  const int fd = g_signal_pipe;
  if (fd >= 0 && write(fd, &kSignalByte, 1) < 0) {
    // A full pipe already holds a byte that wakes the thread.
  }
  errno = saved_errno;
}

void WatchSignalPipe(int fd) {
  for (;;) {
    char byte = kStopByte;
    const ssize_t n = read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kStopByte) return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  }
}

// The longest single sleep; a wait for ever sleeps in such pieces.
constexpr double kLongestSleepMs = 1e9;

// Where the picture stands before the first frame (and how the pointer maps
// then): the window's own size in pixels.
WindowSize WindowPixelSize(SDL_Window* window) {
  int w = 0;
  int h = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_GetWindowSizeInPixels(window, &w, &h);
#else
  SDL_GetWindowSize(window, &w, &h);
#endif
  return WindowSize{w, h};
}

#ifdef TOVIK_HAVE_X11
// SDL wakes its own event wait by sending a message to the window over a
// second connection. When the event that ends the run is the last one, the
// window can be gone before that message reaches the server, which then
// refuses it; Xlib's default answer to any refused request is to end the
// process with status 1. A refused message to a window that no longer exists
// means nothing to the editor, so it alone is let through; every other error
// goes on to the handler that was there before.
XErrorHandler previous_x_error_handler = nullptr;

int IgnoreLateWakeUps(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}

// When the display goes away Xlib calls this, and ends the process as soon
// as it returns: no call of the connection can succeed any more, so the run
// cannot go back to its loop. The run's last words (keeping the unsaved
// work) are said here first.
std::function<void()> g_display_lost;

int EndOnLostDisplay(::Display*) {
  const std::function<void()> last_words = std::exchange(g_display_lost, nullptr);
  if (last_words) last_words();
  std::fflush(nullptr);
  _exit(kLostDisplayStatus);
}

void InstallXErrorHandler() {
  // Installed before SDL starts, so that SDL chains to it while it runs and
  // puts it back when it closes its connections, where the late refusal
  // arrives.
  static bool installed = false;
  if (installed) return;
  installed = true;
  previous_x_error_handler = XSetErrorHandler(IgnoreLateWakeUps);
  XSetIOErrorHandler(EndOnLostDisplay);
}
#endif

// The window's icon, drawn by the same code as the desktop's icon files. A
// window without it works all the same.
void SetWindowIcon(SDL_Window* window) {
  constexpr int kSize = 64;
  std::vector<uint32_t> pixels = DrawIcon(kSize);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

bool IsInvisibleDriver(const std::string& driver) {
  return driver == "offscreen" || driver == "dummy";
}

bool ChosenByName(const std::string& driver) {
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  return wanted != nullptr && SDL_strcasestr(wanted, driver.c_str()) != nullptr;
}

void PutPixel(uint8_t* p, Uint32 v, int bytes) {
  if (bytes == 4) {
    std::memcpy(p, &v, 4);
    return;
  }
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
  const auto* b = reinterpret_cast<const uint8_t*>(&v) + (4 - bytes);
#else
  const auto* b = reinterpret_cast<const uint8_t*>(&v);
#endif
  std::memcpy(p, b, static_cast<size_t>(bytes));
}

}  // namespace

namespace {

// The keypad by where the key sits, whatever the layout makes of it, so that
// Num Lock decides between digits and cursor keys.
constexpr std::pair<SDL_Scancode, WindowKey> kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, WindowKey::Keypad0},
    {SDL_SCANCODE_KP_1, WindowKey::Keypad1},
    {SDL_SCANCODE_KP_2, WindowKey::Keypad2},
    {SDL_SCANCODE_KP_3, WindowKey::Keypad3},
    {SDL_SCANCODE_KP_4, WindowKey::Keypad4},
    {SDL_SCANCODE_KP_5, WindowKey::Keypad5},
    {SDL_SCANCODE_KP_6, WindowKey::Keypad6},
    {SDL_SCANCODE_KP_7, WindowKey::Keypad7},
    {SDL_SCANCODE_KP_8, WindowKey::Keypad8},
    {SDL_SCANCODE_KP_9, WindowKey::Keypad9},
    {SDL_SCANCODE_KP_PERIOD, WindowKey::KeypadPeriod},
    {SDL_SCANCODE_KP_ENTER, WindowKey::KeypadEnter},
};

// Every other key by what the layout says it is, so that a key remapped to
// Esc is Esc.
constexpr std::pair<SDL_Keycode, WindowKey> kNamedKeys[] = {
    {SDLK_RETURN, WindowKey::Enter},
    {SDLK_RETURN2, WindowKey::Enter},
    {SDLK_KP_ENTER, WindowKey::KeypadEnter},
    {SDLK_BACKSPACE, WindowKey::Backspace},
    {SDLK_TAB, WindowKey::Tab},
    {SDLK_ESCAPE, WindowKey::Escape},
    {SDLK_UP, WindowKey::Up},
    {SDLK_DOWN, WindowKey::Down},
    {SDLK_LEFT, WindowKey::Left},
    {SDLK_RIGHT, WindowKey::Right},
    {SDLK_HOME, WindowKey::Home},
    {SDLK_END, WindowKey::End},
    {SDLK_PAGEUP, WindowKey::PageUp},
    {SDLK_PAGEDOWN, WindowKey::PageDown},
    {SDLK_INSERT, WindowKey::Insert},
    {SDLK_DELETE, WindowKey::Delete},
    {SDLK_F1, WindowKey::F1},
    {SDLK_F2, WindowKey::F2},
    {SDLK_F3, WindowKey::F3},
    {SDLK_F4, WindowKey::F4},
    {SDLK_F5, WindowKey::F5},
    {SDLK_F6, WindowKey::F6},
    {SDLK_F7, WindowKey::F7},
    {SDLK_F8, WindowKey::F8},
    {SDLK_F9, WindowKey::F9},
    {SDLK_F10, WindowKey::F10},
    {SDLK_F11, WindowKey::F11},
    {SDLK_F12, WindowKey::F12},
    // By the letter the layout puts on the key, so that Ctrl+Z is the key
    // labelled Z on every layout.
    {SDLK_y, WindowKey::LetterY},
    {SDLK_z, WindowKey::LetterZ},
};

template <typename Code, size_t N>
WindowKey Lookup(const std::pair<Code, WindowKey> (&table)[N], Code code) {
  for (const auto& [c, key] : table) {
    if (c == code) return key;
  }
  return WindowKey::Other;
}

}  // namespace

WindowKey WindowKeyOf(const SDL_Keysym& keysym) {
  const WindowKey keypad = Lookup(kKeypadKeys, keysym.scancode);
  return keypad != WindowKey::Other ? keypad : Lookup(kNamedKeys, keysym.sym);
}

KeyModifiers ModifiersOf(Uint16 sdl_mod) {
  KeyModifiers m;
  m.shift = (sdl_mod & KMOD_SHIFT) != 0;
  m.ctrl = (sdl_mod & KMOD_CTRL) != 0;
  m.alt = (sdl_mod & KMOD_ALT) != 0;
  m.num_lock = (sdl_mod & KMOD_NUM) != 0;
  return m;
}

std::unique_ptr<WindowBackend> OpenSdlWindow(const WindowOptions& options, std::string* error) {
  return SdlWindow::Open(options, error);
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error) {
  // The run ends on our own signal handlers, not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The picture is drawn by the processor straight into the window's
  // framebuffer, a changed part at a time. Without a GPU this is the cheap
  // path by far: SDL's default OpenGL renderer is then emulated on the
  // processor, costing about 110 MiB and far more processor time a frame.
  // With this hint off SDL also skips its OpenGL probe, which would load
  // that same emulation. Where the video system has no framebuffer of its own,
  // SDL backs this one with its GPU renderer, so a machine with a GPU works
  // either way; setting SDL_FRAMEBUFFER_ACCELERATION=1 in the environment
  // asks for that path everywhere.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // An editor left open must not keep the screen awake.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Without a Wayland session the Wayland probe only prints a complaint of
  // its own before the editor's one-line message, so it is skipped.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((wayland == nullptr || *wayland == '\0') && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  }
#ifdef TOVIK_HAVE_X11
  InstallXErrorHandler();
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* x11 = std::getenv("DISPLAY");
    *error = (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')
                 ? "no display found"
                 : SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->video_started_ = true;
  // With no display to reach SDL falls back to a window nobody can see; the
  // editor would then wait there for ever. Only a run that asks for such a
  // driver by name (the window's tests) gets one.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (IsInvisibleDriver(driver) && !ChosenByName(driver)) {
    *error = "no display found";
    return nullptr;
  }

  SDL_Rect usable{};
  WindowSize usable_size{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) usable_size = {usable.w, usable.h};
  const WindowSize size = InitialWindowSize(options.scale, usable_size);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  if (w->window_ == nullptr) {
    *error = SDL_GetError();
    return nullptr;
  }
  w->title_ = options.title;
  w->fullscreen_ = options.fullscreen;
  w->windowed_size_ = size;
  SetWindowIcon(w->window_);
  SDL_SetWindowMinimumSize(w->window_, kMinimumWindow.width, kMinimumWindow.height);
  SDL_StartTextInput();

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make the signal pipe: ") + std::strerror(errno);
    return nullptr;
  }
  w->signal_read_ = fds[0];
  w->signal_write_ = fds[1];
  fcntl(w->signal_write_, F_SETFL, O_NONBLOCK);
  w->signal_watcher_ = std::thread(WatchSignalPipe, w->signal_read_);
  g_end_signal = 0;
  g_signal_pipe = w->signal_write_;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], &action, &w->old_actions_[i]);
  }
  w->signals_installed_ = true;

  // The first frame at once, so that the window never shows what was there.
  w->Present();
  w->input_.Woke(w->CurrentReading());
  return w;
}

void SdlWindow::OnDisplayLost(std::function<void()> last_words) {
#ifdef TOVIK_HAVE_X11
  g_display_lost = std::move(last_words);
#else
  (void)last_words;  // without Xlib the loss is not seen; SDL ends the run
#endif
}

SdlWindow::~SdlWindow() {
  OnDisplayLost(nullptr);
  if (signals_installed_) {
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
      sigaction(kEndSignals[i], &old_actions_[i], nullptr);
    }
  }
  g_signal_pipe = -1;
  if (signal_watcher_.joinable()) {
    // Should the byte not go in, the closed pipe ends the thread as well.
    if (write(signal_write_, &kStopByte, 1) != 1) {
      close(signal_write_);
      signal_write_ = -1;
    }
    signal_watcher_.join();
  }
  if (signal_write_ >= 0) close(signal_write_);
  if (signal_read_ >= 0) close(signal_read_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
}

// ---------------------------------------------------------------- events

void SdlWindow::DrainEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) HandleEvent(e);
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          redraw_all_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          push_all_ = true;
          break;
        // A button released while another window had the focus never
        // reaches us; paint must not go on by itself.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          input_.ReleaseAll();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      mouse_seen_ = true;
      mouse_x_ = e.motion.x;
      mouse_y_ = e.motion.y;
      input_.Hold(((e.motion.state & SDL_BUTTON_LMASK) != 0 ? 1 : 0) |
                  ((e.motion.state & SDL_BUTTON_RMASK) != 0 ? 2 : 0));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouse_seen_ = true;
      mouse_x_ = e.button.x;
      mouse_y_ = e.button.y;
      const int bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                      : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                            : 0;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        input_.Press(bit);
      } else {
        input_.Release(bit);
      }
      break;
    }
    case SDL_KEYDOWN: {
      // Held keys repeat as the system repeats them: each repeat is one more
      // key, extended keys as well as characters.
      const WindowKey key = WindowKeyOf(e.key.keysym);
      const KeyModifiers mods = ModifiersOf(e.key.keysym.mod);
      if (IsFullScreenToggle(key, mods)) {
        if (e.key.repeat == 0) ToggleFullScreen();
        break;
      }
      std::string text = KeyText(key, mods);
      if (!text.empty()) input_.PushKey(std::move(text));
      break;
    }
    case SDL_TEXTINPUT:
      for (std::string& k : TypedKeys(e.text.text)) input_.PushKey(std::move(k));
      break;
    case SDL_DROPFILE:
      // A dropped file waits, as a key does, until a screen takes it.
      if (e.drop.file != nullptr) {
        input_.PushDrop(e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    default:
      break;
  }
}

void SdlWindow::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlWindow::ThrowIfEnded() const {
  if (g_end_signal != 0) throw RunEnd{kSignalStatusBase + g_end_signal};
  if (closed_) throw RunEnd{0};
}

void SdlWindow::ToggleFullScreen() {
  if (!fullscreen_) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) windowed_size_ = {w, h};
  }
  const Uint32 flag = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, flag) == 0) fullscreen_ = !fullscreen_;
  if (!fullscreen_ && windowed_size_.width > 0 && windowed_size_.height > 0) {
    // Back in the window, at the size it had. SDL takes the window to be as
    // large as the screen until the window system reports a new size, and
    // without a window manager nothing does: the framebuffer would stay the
    // screen's size and at its scale, of which the window shows only the top
    // left corner. Setting the size makes SDL make the framebuffer anew.
    SDL_SetWindowSize(window_, windowed_size_.width, windowed_size_.height);
  }
  redraw_all_ = true;
}

// ---------------------------------------------------------------- pointer

PointerReading SdlWindow::CurrentReading() {
  // Before the mouse has been over the window the driver's reset position,
  // the middle of the screen.
  const int buttons = input_.Buttons();
  if (!mouse_seen_) return PointerReading{buttons, 320, 100};
  // The pointer is read against the picture as it stands in the window now,
  // which is the one last presented.
  const bool presented = presenter_.EverPresented();
  const DisplayMode mode = presented ? presented_mode_ : display_.Mode();
  const PictureFit fit = presented ? fit_ : FitPicture(WindowPixelSize(window_), mode);
  // Mouse positions come in window coordinates, the picture in pixels; on a
  // high-density screen the two differ.
  int ww = 0;
  int wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const WindowSize px = presented ? presented_size_ : WindowPixelSize(window_);
  const int x = ww > 0 && px.width > 0 ? mouse_x_ * px.width / ww : mouse_x_;
  const int y = wh > 0 && px.height > 0 ? mouse_y_ * px.height / wh : mouse_y_;
  return DriverReading(fit, mode, x, y, buttons);
}

void SdlWindow::ResetPointer() {
  DrainEvents();
  if (SDL_GetMouseFocus() == window_) {
    SDL_GetMouseState(&mouse_x_, &mouse_y_);
    mouse_seen_ = true;
    return;
  }
  // A window that has just opened under the pointer may not have been told
  // yet that the pointer is over it; the desktop knows where the pointer is.
  int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window_, &wx, &wy);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (gx >= wx && gy >= wy && gx < wx + ww && gy < wy + wh) {
    mouse_x_ = gx - wx;
    mouse_y_ = gy - wy;
    mouse_seen_ = true;
  }
}

PointerReading SdlWindow::ReadPointer() {
  DrainEvents();
  const PointerReading reading = CurrentReading();
  input_.PointerRead(reading);
  return reading;
}

std::string SdlWindow::TakeDroppedFile() {
  DrainEvents();
  return input_.TakeDrop();
}

// ---------------------------------------------------------------- keyboard

std::string SdlWindow::ReadKey() {
  ThrowIfEnded();
  DrainEvents();
  ThrowIfEnded();
  return input_.TakeKey();
}

// ---------------------------------------------------------------- clock

double SdlWindow::Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

double SdlWindow::Monotonic() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

// A wait wakes by the rule of the input queue (platform/input_queue.h).
bool SdlWindow::WaitForInput(double deadline) {
  for (;;) {
    ThrowIfEnded();
    DrainEvents();
    ThrowIfEnded();
    Present();
    const double now = Monotonic();
    if (input_.InputWaiting(CurrentReading()) || now >= deadline) break;
    const double left_ms = std::min(std::ceil((deadline - now) * 1000.0), kLongestSleepMs);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>(left_ms))) != 0) HandleEvent(e);
  }
  input_.Woke(CurrentReading());
  return true;  // a window can always bring more input
}

// ---------------------------------------------------------------- presenting

void SdlWindow::Present() {
  if (!presenter_.Changed(display_) && !redraw_all_ && !push_all_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;  // tried again at the next wait

  const WindowSize size{surface->w, surface->h};
  const DisplayMode mode = display_.Mode();
  const PictureFit fit = FitPicture(size, mode);
  if (!presenter_.EverPresented() || size != presented_size_ || mode != presented_mode_ ||
      fit != fit_) {
    redraw_all_ = true;
  }
  const SDL_PixelFormat* format = surface->format;
  const DirtyRect part =
      presenter_
          .TakeFrame(display_, redraw_all_, format->format,
                     [format](const Rgb6& c) {
                       return SDL_MapRGB(format, Display::Expand6(c.r), Display::Expand6(c.g),
                                         Display::Expand6(c.b));
                     })
          .part;

  fit_ = fit;
  presented_mode_ = mode;
  presented_size_ = size;
  if (redraw_all_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (!part.Empty()) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    DrawPicture(surface, part);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }

  if (redraw_all_ || push_all_) {
    SDL_UpdateWindowSurface(window_);
  } else if (!part.Empty()) {
    const int row_height = mode == DisplayMode::Text ? 2 * fit.scale : fit.scale;
    SDL_Rect r{fit.x + part.x0 * fit.scale, fit.y + part.y0 * row_height,
               (part.x1 - part.x0 + 1) * fit.scale, (part.y1 - part.y0 + 1) * row_height};
    const SDL_Rect whole{0, 0, size.width, size.height};
    SDL_Rect clipped{};
    if (SDL_IntersectRect(&r, &whole, &clipped) == SDL_TRUE) {
      SDL_UpdateWindowSurfaceRects(window_, &clipped, 1);
    }
  }
  presenter_.Presented(display_);
  redraw_all_ = false;
  push_all_ = false;
  ++frames_;
}

// Draws a part of the picture (in the display's pixels) into the window's
// framebuffer: each pixel a square of scale x scale, the text mode's rows
// twice as high, clipped to the window.
void SdlWindow::DrawPicture(SDL_Surface* surface, const DirtyRect& part) {
  const int bytes = surface->format->BytesPerPixel;
  const int sx = fit_.scale;
  const int sy = presented_mode_ == DisplayMode::Text ? 2 * fit_.scale : fit_.scale;
  const int width = display_.Width();
  const std::vector<uint8_t>& pixels = display_.Pixels();

  const int cx0 = std::max(fit_.x + part.x0 * sx, 0);
  const int cx1 = std::min(fit_.x + (part.x1 + 1) * sx, surface->w);  // exclusive
  if (cx0 >= cx1) return;
  row_.resize(static_cast<size_t>(cx1 - cx0) * bytes);
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = part.y0; y <= part.y1; ++y) {
    const int cy0 = std::max(fit_.y + y * sy, 0);
    const int cy1 = std::min(fit_.y + (y + 1) * sy, surface->h);
    if (cy0 >= cy1) continue;
    const uint8_t* src = &pixels[static_cast<size_t>(y) * width];
    for (int x = part.x0; x <= part.x1; ++x) {
      const Uint32 v = presenter_.Pixel(src[x]);
      const int from = std::max(fit_.x + x * sx, cx0);
      const int to = std::min(fit_.x + (x + 1) * sx, cx1);
      for (int k = from; k < to; ++k)
        PutPixel(&row_[static_cast<size_t>(k - cx0) * bytes], v, bytes);
    }
    for (int r = cy0; r < cy1; ++r) {
      std::memcpy(base + static_cast<size_t>(r) * surface->pitch + static_cast<size_t>(cx0) * bytes,
                  row_.data(), row_.size());
    }
  }
}

std::vector<uint32_t> SdlWindow::WindowPixels(WindowSize* size) {
  std::vector<uint32_t> out;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    *size = {};
    return out;
  }
  *size = {surface->w, surface->h};
  out.resize(static_cast<size_t>(surface->w) * surface->h);
  const int bytes = surface->format->BytesPerPixel;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const auto* base = static_cast<const uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      Uint32 v = 0;
      const uint8_t* p =
          base + static_cast<size_t>(y) * surface->pitch + static_cast<size_t>(x) * bytes;
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
      std::memcpy(reinterpret_cast<uint8_t*>(&v) + (4 - bytes), p, static_cast<size_t>(bytes));
#else
      std::memcpy(&v, p, static_cast<size_t>(bytes));
#endif
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(v, surface->format, &r, &g, &b);
      out[static_cast<size_t>(y) * surface->w + x] = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return out;
}

}  // namespace tovik
