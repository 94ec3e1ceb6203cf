// The SDL2 window backend itself. The program only calls OpenSdlWindow
// (sdl_window.h); this header is for the window's own tests, which open it
// under SDL's off-screen video driver and look at what it presented.
#pragma once

#include <SDL.h>
#include <signal.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_queue.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "platform/window_mapping.h"

namespace tovik {

// SDL's names for keys and modifiers as the window's own.
WindowKey WindowKeyOf(const SDL_Keysym& keysym);
KeyModifiers ModifiersOf(Uint16 sdl_mod);

class SdlWindow final : public WindowBackend {
 public:
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  Display& display() override { return display_; }
  void OnDisplayLost(std::function<void()> last_words) override;

  // The system's own cursor stands over the window, so there is nothing to
  // hide or show: drawing under it never flickers it.
  void ResetPointer() override;
  void ShowPointer() override {}
  void HidePointer() override {}
  PointerReading ReadPointer() override;
  std::string TakeDroppedFile() override;

  std::string ReadKey() override;

  double Seconds() override;
  double Monotonic() override;
  bool WaitForInput(double deadline) override;

  // The window's title bar; setting the title it already has does nothing.
  void SetTitle(const std::string& title) override;

  // Alt+Enter.
  void ToggleFullScreen();
  bool FullScreen() const { return fullscreen_; }

  // What the tests look at: frames presented so far, where the picture
  // stood in the last one, and the window's pixels as 0xRRGGBB.
  int FramesPresented() const { return frames_; }
  PictureFit LastFit() const { return fit_; }
  std::vector<uint32_t> WindowPixels(WindowSize* size);
  SDL_Window* sdl_window() const { return window_; }

 private:
  SdlWindow() = default;

  void DrainEvents();
  void HandleEvent(const SDL_Event& e);
  void ThrowIfEnded() const;
  PointerReading CurrentReading();
  void Present();
  void DrawPicture(SDL_Surface* surface, const DirtyRect& part);

  Display display_;
  SDL_Window* window_ = nullptr;
  bool video_started_ = false;
  bool fullscreen_ = false;
  // The window's size before it went full screen, which leaving full screen
  // gives back.
  WindowSize windowed_size_{};
  bool closed_ = false;  // the window was closed
  std::string title_;

  // The keys, the dropped files and the buttons not yet read, and the rule
  // for waking.
  InputQueue input_;

  // The mouse in window coordinates.
  bool mouse_seen_ = false;
  int mouse_x_ = 0;
  int mouse_y_ = 0;

  // What was presented last.
  Presenter presenter_;
  bool redraw_all_ = true;  // margins and picture, after a resize or mode change
  bool push_all_ = false;   // the window lost its contents (exposed)
  DisplayMode presented_mode_ = DisplayMode::Graphics;
  WindowSize presented_size_{};
  PictureFit fit_{};
  std::vector<uint8_t> row_;
  int frames_ = 0;

  // SIGTERM, SIGINT and SIGHUP end the run; what they did before comes back
  // when the window closes.
  bool signals_installed_ = false;
  std::array<struct sigaction, 3> old_actions_{};
  int signal_read_ = -1;
  int signal_write_ = -1;
  std::thread signal_watcher_;
};

}  // namespace tovik
