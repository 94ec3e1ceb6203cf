#include "platform/browser_keys.h"

namespace tovik {

namespace {

struct NamedKey {
  std::string_view name;
  WindowKey key;
};

// The keypad by where the key sits, so that Num Lock decides between digits
// and cursor keys as it does in the window.
constexpr NamedKey kKeypadCodes[] = {
    {"Numpad0", WindowKey::Keypad0},
    {"Numpad1", WindowKey::Keypad1},
    {"Numpad2", WindowKey::Keypad2},
    {"Numpad3", WindowKey::Keypad3},
    {"Numpad4", WindowKey::Keypad4},
    {"Numpad5", WindowKey::Keypad5},
    {"Numpad6", WindowKey::Keypad6},
    {"Numpad7", WindowKey::Keypad7},
    {"Numpad8", WindowKey::Keypad8},
    {"Numpad9", WindowKey::Keypad9},
    {"NumpadDecimal", WindowKey::KeypadPeriod},
    {"NumpadEnter", WindowKey::KeypadEnter},
};

// Every other key by what the layout says it is, so that a key remapped to
// Esc is Esc. Older browsers' names ("Esc", "Up", "Del") mean the same.
constexpr NamedKey kKeyNames[] = {
    {"Enter", WindowKey::Enter},
    {"Backspace", WindowKey::Backspace},
    {"Tab", WindowKey::Tab},
    {"Escape", WindowKey::Escape},
    {"Esc", WindowKey::Escape},
    {"ArrowUp", WindowKey::Up},
    {"Up", WindowKey::Up},
    {"ArrowDown", WindowKey::Down},
    {"Down", WindowKey::Down},
    {"ArrowLeft", WindowKey::Left},
    {"Left", WindowKey::Left},
    {"ArrowRight", WindowKey::Right},
    {"Right", WindowKey::Right},
    {"Home", WindowKey::Home},
    {"End", WindowKey::End},
    {"PageUp", WindowKey::PageUp},
    {"PageDown", WindowKey::PageDown},
    {"Insert", WindowKey::Insert},
    {"Delete", WindowKey::Delete},
    {"Del", WindowKey::Delete},
    {"F1", WindowKey::F1},
    {"F2", WindowKey::F2},
    {"F3", WindowKey::F3},
    {"F4", WindowKey::F4},
    {"F5", WindowKey::F5},
    {"F6", WindowKey::F6},
    {"F7", WindowKey::F7},
    {"F8", WindowKey::F8},
    {"F9", WindowKey::F9},
    {"F10", WindowKey::F10},
    {"F11", WindowKey::F11},
    {"F12", WindowKey::F12},
    // The letters that Ctrl turns into undo and redo, by the letter the
    // layout puts on the key.
    {"y", WindowKey::LetterY},
    {"Y", WindowKey::LetterY},
    {"z", WindowKey::LetterZ},
    {"Z", WindowKey::LetterZ},
};

template <size_t N>
WindowKey Lookup(const NamedKey (&table)[N], std::string_view name) {
  for (const NamedKey& k : table) {
    if (k.name == name) return k.key;
  }
  return WindowKey::Other;
}

bool IsKeypadDigitOrPoint(WindowKey key) {
  return (key >= WindowKey::Keypad0 && key <= WindowKey::Keypad9) || key == WindowKey::KeypadPeriod;
}

// What a keypad digit or point typed: a digit, or the decimal separator of
// the layout, means Num Lock was in force for it.
bool TypedByKeypad(std::string_view key) {
  return key.size() == 1 && ((key[0] >= '0' && key[0] <= '9') || key[0] == '.' || key[0] == ',');
}

// Whether the browser's key is one character (UTF-8 of one code point) that
// is not a control character, as a character key gives it; key names such
// as "Dead", "Shift" or "Unidentified" are longer.
bool IsOneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  }
  if (length != key.size()) return false;
  return length > 1 || (lead >= 0x20 && lead != 0x7F);
}

}  // namespace

WindowKey BrowserWindowKey(std::string_view key, std::string_view code) {
  const WindowKey keypad = Lookup(kKeypadCodes, code);
  return keypad != WindowKey::Other ? keypad : Lookup(kKeyNames, key);
}

BrowserKeyPress MapBrowserKey(const BrowserKeyEvent& e) {
  BrowserKeyPress press;
  if (e.meta) return press;
  const WindowKey key = BrowserWindowKey(e.key, e.code);
  if (key == WindowKey::F5 || key == WindowKey::F12) return press;
  KeyModifiers mods{e.shift, e.ctrl, e.alt, false};
  const bool keypad = IsKeypadDigitOrPoint(key);
  if (keypad) {
    // The browser has already applied Num Lock, and Shift's turning it
    // round, to the key it names: a digit means Num Lock for this press.
    mods.num_lock = TypedByKeypad(e.key);
    mods.shift = false;
  }
  if (IsFullScreenToggle(key, mods)) {
    press.taken = true;
    press.full_screen_toggle = true;
    return press;
  }
  if (key != WindowKey::Other) {
    std::string text = KeyText(key, mods);
    if (!text.empty()) {
      press.keys.push_back(std::move(text));
      press.taken = true;
      return press;
    }
    const bool letter = key == WindowKey::LetterY || key == WindowKey::LetterZ;
    if (!letter && (!keypad || !mods.num_lock)) return press;
  }
  // A typed character. Ctrl or Alt alone with it is a shortcut of the
  // browser's; both together are AltGr on some systems, which types.
  if (!IsOneCharacter(e.key) || e.ctrl != e.alt) return press;
  press.keys = TypedKeys(e.key);
  press.taken = true;
  return press;
}

}  // namespace tovik
