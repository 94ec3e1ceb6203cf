// The narrow platform the editor runs on: the Display (display.h), a mouse
// Pointer in driver units, a Keyboard read without waiting, a Clock, and the
// title of the window around the picture.
//
// Two backends implement these: the SDL2 window and the headless backend of
// the tests and the batch mode. Nothing above this layer sees SDL.
#pragma once

#include <string>

#include "platform/display.h"

namespace tovik {

// A reading of the mouse driver: buttons bit 0 left, bit 1 right; x in units
// of half a pixel (0..639); y in pixels (0..199).
struct PointerReading {
  int buttons = 0;
  int x = 0;
  int y = 0;
  bool operator==(const PointerReading&) const = default;
};

class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void ResetPointer() = 0;
  virtual void ShowPointer() = 0;
  virtual void HidePointer() = 0;
  // The latest state, as the driver reports it.
  virtual PointerReading ReadPointer() = 0;
  // A file dropped on the window, as its full path, or "" when none waits.
  // Dropped files wait in the order they came until a screen takes them; a
  // drop wakes WaitForInput once, as a new key does.
  virtual std::string TakeDroppedFile() { return {}; }
};

// Key texts as ReadKey returns them: "" for none, one character, or NUL and
// the PC scan code for an extended key.
namespace keys {
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
// Ctrl+Y and Ctrl+Z send the control characters that the PC keyboard sent
// for them; the editor takes them as redo and undo.
inline constexpr char kCtrlY = 25;
inline constexpr char kCtrlZ = 26;
inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
enum Scan : unsigned char {
  kF1 = 59,
  kF2 = 60,
  kF3 = 61,
  kF4 = 62,
  kF6 = 64,
  kF7 = 65,
  kF9 = 67,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kInsert = 82,
  kDelete = 83,
  kCtrlHome = 119,
  kF11 = 133,
  // Ctrl+Shift+Z. The PC keyboard sent Ctrl+Z's 26 for it as well, which
  // would undo instead of redoing, so it has a code of its own beyond the
  // PC's extended codes (they end at 166).
  kCtrlShiftZ = 200,
};
inline std::string Extended(unsigned char scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline std::string Char(char c) { return std::string(1, c); }
inline bool IsExtended(const std::string& key, unsigned char scan) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan;
}
}  // namespace keys

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Never waits.
  virtual std::string ReadKey() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, back to 0 at midnight.
  virtual double Seconds() = 0;
  // Seconds on a clock that never goes back; deadlines are on this clock.
  virtual double Monotonic() = 0;
  // Sleeps until a key or pointer event arrives or the Monotonic() deadline
  // passes; the window presents a changed picture first. Returns false when no
  // input can ever arrive (a headless script has run out), so that a poll
  // can hand control back instead of waiting for ever.
  virtual bool WaitForInput(double deadline) = 0;
  // What a false from WaitForInput means: "never" (the headless backend's
  // script has run out, so a wait for a key ends at once with no key) or
  // "not yet" (the page, which cannot sleep: the step hands control back to
  // the browser and is run again when input arrives).
  virtual bool ResumesLater() { return false; }
};

// The title of the window that shows the picture. Without a window (the
// headless backend) the title is only kept, for the tests to read.
class WindowTitle {
 public:
  virtual ~WindowTitle() = default;
  virtual void SetTitle(const std::string& title) = 0;
};

// Thrown by a backend (the window closed, a signal) or by the fatal screen to
// end the run from wherever it is; the program's entry catches it.
struct RunEnd {
  int status = 0;
};

// The platform as the editor holds it.
struct Platform {
  Display& display;
  Pointer& pointer;
  Keyboard& keyboard;
  Clock& clock;
  WindowTitle& title;
};

}  // namespace tovik
