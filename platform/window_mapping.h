// What the window does with sizes, the mouse and the keys, kept free of SDL
// so that it can be tested without a window: where the picture sits in a
// window of any size, how a mouse position becomes a reading of the mouse
// driver, and which key text a key press or a typed character sends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/platform.h"

namespace tovik {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The smallest window: the text mode fits it at scale 1.
inline constexpr WindowSize kMinimumWindow{640, 400};

// The picture as the window shows it, before scaling: 320 x 200 in graphics;
// the text mode's 640 x 200 pixels at twice their height, 640 x 400, so that
// its 80 x 25 cells keep the proportions of the screen.
WindowSize PresentedSize(DisplayMode mode);

// Where the picture stands in the window: the largest whole-number scale
// that fits (never below 1), centred; the rest of the window is black.
struct PictureFit {
  int scale = 1;
  int x = 0;  // top-left corner in window pixels
  int y = 0;
  int width = 0;  // PresentedSize() x scale
  int height = 0;
  bool operator==(const PictureFit&) const = default;
};
PictureFit FitPicture(WindowSize window, DisplayMode mode);

// The window a run opens with: the graphics picture at `scale`, made
// smaller (but never below scale 1) until it fits the usable part of the
// screen, and never smaller than kMinimumWindow. A usable size of 0 x 0
// means unknown.
WindowSize InitialWindowSize(int scale, WindowSize usable);

// A window pixel as the mouse driver reports it: x in units of half a pixel
// (0..639), y in pixels (0..199). A position outside the picture (the black
// margins, or outside the window while a button is held) is clamped to the
// nearest edge. In graphics the driver moves x in steps of two units, one per
// pixel, so that x / 2 is always the whole pixel under the pointer's tip; in
// the text mode one unit is one of its 640 pixels.
PointerReading DriverReading(const PictureFit& fit, DisplayMode mode, int window_x, int window_y,
                             int buttons);

// The keys that do not type a character, as the window names them.
// clang-format off
enum class WindowKey {
  Other,  // sends nothing by itself (letters come as typed text)
  Enter, Backspace, Tab, Escape,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // The keypad: its digits and point move the cursor while Num Lock is off
  // (or Shift is held with Num Lock on) and type through the text otherwise.
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadEnter,
  // The letters that Ctrl turns into undo and redo; by themselves they come
  // as typed text, as every letter does.
  LetterY, LetterZ,
};
// clang-format on

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

// The key text a press sends (keys::Char or keys::Extended), or "" when the
// press sends nothing of itself. Extended keys carry the PC scan codes,
// Shift, Ctrl and Alt giving their own codes as the PC keyboard did; Enter,
// Backspace and Esc send their character whatever the modifiers. Ctrl+Z
// sends keys::kCtrlZ, Ctrl+Y (with or without Shift) keys::kCtrlY and
// Ctrl+Shift+Z the extended keys::kCtrlShiftZ; with Alt as well (AltGr on
// many layouts) they send nothing, so that the layout's own character is
// typed.
std::string KeyText(WindowKey key, KeyModifiers mods);

// Alt+Enter switches between the window and the full screen; it sends no key.
bool IsFullScreenToggle(WindowKey key, KeyModifiers mods);

// Typed text (UTF-8, as the system's keyboard layout produced it) as the
// editor's characters: one key text per character. Printable ASCII stays as
// it is, other characters become their code page 437 code, and characters
// that code page lacks (and control characters) are dropped.
std::vector<std::string> TypedKeys(std::string_view utf8);

}  // namespace tovik
