/*
 * Turns window sizes, pointer positions and key events into the picture's place, the mouse
 * driver's readings and the editor's key texts. PresentedSize gives the unscaled picture,
 * FitPicture scales and centres it, and DriverReading takes that fit back out of a pointer
 * position, so both need the same mode. A key press goes through KeyText and typed characters
 * through TypedKeys; KeyText answers empty for a press whose character comes as text, which keeps
 * it from arriving twice. No state is kept between calls.
 */
#include "platform/window_mapping.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tovik {

namespace {

// Rounds down where C++ division rounds toward zero; b must be positive. With b = 4, a = -1 gives
// -((1 + 3) / 4) = -1, so a position just left of the picture is not taken for column 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

WindowSize PresentedSize(DisplayMode mode) {
  return mode == DisplayMode::Graphics ? WindowSize{Display::kGraphicsWidth, Display::kHeight}
                                       : WindowSize{Display::kTextModeWidth, 2 * Display::kHeight};
}

PictureFit FitPicture(WindowSize window, DisplayMode mode) {
  const WindowSize picture = PresentedSize(mode);
  // The smaller quotient wins so that both sides fit: 1279 x 800 in graphics gives min(3, 4) = 3.
  // A window too small for the picture gives 0, which max raises to 1.
  const int scale =
      std::max(1, std::min(window.width / picture.width, window.height / picture.height));
  PictureFit fit;
  fit.scale = scale;
  fit.width = picture.width * scale;
  fit.height = picture.height * scale;
  // A window smaller than the picture at scale 1 (a full screen below
  // 640 x 400) shows its middle.
  fit.x = (window.width - fit.width) / 2;
  // An odd margin leaves its extra pixel at the right or bottom. The corner goes negative when the
  // picture is larger: 300 rows for 400 give y = -50.
  fit.y = (window.height - fit.height) / 2;
  return fit;
}

WindowSize InitialWindowSize(int scale, WindowSize usable) {
  const WindowSize picture = PresentedSize(DisplayMode::Graphics);
  int s = std::max(1, scale);
  // If either side is unknown the scale stays as asked. Otherwise scale 8 on 1920 x 1050 comes
  // down to 5, since 6 would need 1200 rows.
  if (usable.width > 0 && usable.height > 0) {
    while (s > 1 && (picture.width * s > usable.width || picture.height * s > usable.height)) --s;
  }
  // The minimum is applied last and so wins over the usable size; scale 1 gives 320 x 200, raised
  // to 640 x 400.
  return WindowSize{std::max(kMinimumWindow.width, picture.width * s),
                    std::max(kMinimumWindow.height, picture.height * s)};
}

PointerReading DriverReading(const PictureFit& fit, DisplayMode mode, int window_x, int window_y,
                             int buttons) {
  const WindowSize picture = PresentedSize(mode);
  // Keeps the divisor positive, as FloorDiv requires, whatever fit the caller hands in.
  const int scale = std::max(1, fit.scale);
  const int px = std::clamp(FloorDiv(window_x - fit.x, scale), 0, picture.width - 1);
  const int py = std::clamp(FloorDiv(window_y - fit.y, scale), 0, picture.height - 1);
  PointerReading r;
  // Only bits 0 and 1 pass; a value of 4 becomes 0.
  r.buttons = buttons & 3;
  if (mode == DisplayMode::Graphics) {
    // Pixel 319 becomes 638, so graphics never reports an odd x.
    r.x = 2 * px;
    r.y = py;
  } else {
    r.x = px;
    r.y = py / 2;  // the text mode's pixel rows are shown twice
  }
  return r;
}

namespace {

// The PC keyboard's codes for the keys that send NUL and a scan code,
// without a modifier and with Shift, Ctrl or Alt (Alt winning over Ctrl,
// Ctrl over Shift, as the keyboard had it).
struct ScanCodes {
  WindowKey key;
  unsigned char plain, shift, ctrl, alt;
};

// One row per key: KeyText stops at the first match, and a key without a row sends nothing.
constexpr ScanCodes kScanCodes[] = {
    {WindowKey::F1, 59, 84, 94, 104},
    {WindowKey::F2, 60, 85, 95, 105},
    {WindowKey::F3, 61, 86, 96, 106},
    {WindowKey::F4, 62, 87, 97, 107},
    {WindowKey::F5, 63, 88, 98, 108},
    {WindowKey::F6, 64, 89, 99, 109},
    {WindowKey::F7, 65, 90, 100, 110},
    {WindowKey::F8, 66, 91, 101, 111},
    {WindowKey::F9, 67, 92, 102, 112},
    {WindowKey::F10, 68, 93, 103, 113},
    {WindowKey::F11, 133, 135, 137, 139},
    {WindowKey::F12, 134, 136, 138, 140},
    // Shift does not change the cursor keys.
    {WindowKey::Home, 71, 71, 119, 151},
    {WindowKey::Up, 72, 72, 141, 152},
    {WindowKey::PageUp, 73, 73, 132, 153},
    {WindowKey::Left, 75, 75, 115, 155},
    {WindowKey::Right, 77, 77, 116, 157},
    {WindowKey::End, 79, 79, 117, 159},
    {WindowKey::Down, 80, 80, 145, 160},
    {WindowKey::PageDown, 81, 81, 118, 161},
    {WindowKey::Insert, 82, 82, 146, 162},
    {WindowKey::Delete, 83, 83, 147, 163},
};

// The keypad's digits and point as cursor keys; its 5 moves nothing.
struct KeypadCursor {
  WindowKey keypad;
  WindowKey cursor;
};

constexpr KeypadCursor kKeypadCursors[] = {
    {WindowKey::Keypad7, WindowKey::Home},   {WindowKey::Keypad8, WindowKey::Up},
    {WindowKey::Keypad9, WindowKey::PageUp}, {WindowKey::Keypad4, WindowKey::Left},
    {WindowKey::Keypad6, WindowKey::Right},  {WindowKey::Keypad1, WindowKey::End},
    {WindowKey::Keypad2, WindowKey::Down},   {WindowKey::Keypad3, WindowKey::PageDown},
    {WindowKey::Keypad0, WindowKey::Insert}, {WindowKey::KeypadPeriod, WindowKey::Delete},
};

// Answers Other for a key without a row, Keypad5 among them, which KeyText turns into no key at
// all.
WindowKey KeypadCursorKey(WindowKey key) {
  for (const KeypadCursor& k : kKeypadCursors) {
    if (k.keypad == key) return k.cursor;
  }
  return WindowKey::Other;
}

bool IsKeypadDigitOrPoint(WindowKey key) {
  // Relies on Keypad0 to Keypad9 standing together in WindowKey; a key put between them would
  // count as a digit.
  return (key >= WindowKey::Keypad0 && key <= WindowKey::Keypad9) || key == WindowKey::KeypadPeriod;
}

}  // namespace

bool IsFullScreenToggle(WindowKey key, KeyModifiers mods) {
  return mods.alt && (key == WindowKey::Enter || key == WindowKey::KeypadEnter);
}

std::string KeyText(WindowKey key, KeyModifiers mods) {
  // Must come before the switch, whose Enter cases ignore the modifiers and would send Enter as
  // well.
  if (IsFullScreenToggle(key, mods)) return {};
  switch (key) {
    case WindowKey::Other:
      return {};
    // Ctrl+Enter and Ctrl+Backspace send the plain keys: their old control
    // characters (10 and 127) would only land in the command line as
    // strange glyphs.
    case WindowKey::Enter:
    case WindowKey::KeypadEnter:
      return keys::Char(keys::kEnter);
    case WindowKey::Backspace:
      return keys::Char(keys::kBackspace);
    case WindowKey::Escape:
      return keys::Char(keys::kEsc);
    case WindowKey::LetterZ:
      if (!mods.ctrl || mods.alt) return {};
      return mods.shift ? keys::Extended(keys::kCtrlShiftZ) : keys::Char(keys::kCtrlZ);
    case WindowKey::LetterY:
      if (!mods.ctrl || mods.alt) return {};
      return keys::Char(keys::kCtrlY);
    case WindowKey::Tab:
      // The order of the tests sets the precedence: Alt+Shift+Tab sends 165, not 15.
      if (mods.alt) return keys::Extended(165);
      if (mods.ctrl) return keys::Extended(148);
      if (mods.shift) return keys::Extended(15);  // back-tab
      return keys::Char(keys::kTab);
    default:
      break;
  }
  if (IsKeypadDigitOrPoint(key)) {
    // Shift turns Num Lock round for the keypad, as the PC keyboard did;
    // with it in force the key types its digit through the text input.
    if (mods.num_lock != mods.shift) return {};
    // From here the keypad key is its cursor key, so Ctrl+Keypad7 finds the row of Home and sends
    // 119.
    key = KeypadCursorKey(key);
    // Shift has already been used up in turning Num Lock round.
    mods.shift = false;
    if (key == WindowKey::Other) return {};
  }
  for (const ScanCodes& c : kScanCodes) {
    if (c.key != key) continue;
    if (mods.alt) return keys::Extended(c.alt);
    if (mods.ctrl) return keys::Extended(c.ctrl);
    if (mods.shift) return keys::Extended(c.shift);
    return keys::Extended(c.plain);
  }
  return {};
}

namespace {

// Code page 437's characters 128..255 as Unicode.
constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The next code point of `text` from `i` on, or U+FFFD for a malformed
// sequence (which skips one byte).
char32_t NextCodePoint(std::string_view text, size_t& i) {
  // Plain char may be signed, which would make the comparisons with 0x80 and above go wrong.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  int length = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // Checked before the loop, so that it cannot read past the end of the text.
  if (i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      // Steps over the lead byte alone, so the byte that broke the sequence is read afresh: C3
      // followed by 'a' still yields the 'a'.
      ++i;
      return 0xFFFD;
    }
    // Each further byte adds six bits: E2 96 88 goes 0x2, 0x96, 0x2588.
    cp = (cp << 6) | (b & 0x3F);
  }
  i += length;
  return cp;
}

}  // namespace

std::vector<std::string> TypedKeys(std::string_view utf8) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < utf8.size()) {
    // Moves i on by at least one byte, so the loop ends on malformed text too.
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp >= 0x20 && cp < 0x7F) {
      out.push_back(keys::Char(static_cast<char>(cp)));
      continue;
    }
    // The place in the table plus 128 is the code: U+00E9 stands at 2 and becomes 130. U+FFFD is
    // not in the table, so malformed bytes drop out here.
    const auto* found = std::find(kCp437High.begin(), kCp437High.end(), cp);
    if (found != kCp437High.end()) {
      out.push_back(keys::Char(static_cast<char>(128 + (found - kCp437High.begin()))));
    }
  }
  return out;
}

}  // namespace tovik
