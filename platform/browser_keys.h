// The browser's key presses as the editor's key texts, mapped the way the
// window maps its own (window_mapping.h), so that the page and the window
// send the same keys: the named keys through KeyText with their modifiers,
// typed characters through TypedKeys, the keypad by where the key sits.
// Kept free of the browser itself, so that it is tested without one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window_mapping.h"

namespace tovik {

// A keydown as the browser describes it (KeyboardEvent).
struct BrowserKeyEvent {
  std::string_view key;   // "a", "A", "%", "Enter", "ArrowUp", "Dead", ...
  std::string_view code;  // where the key sits: "KeyA", "Numpad7", "NumpadEnter", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

struct BrowserKeyPress {
  // The key texts the press sends, in order (none, or one; a typed
  // character outside code page 437 sends none).
  std::vector<std::string> keys;
  // Whether the page keeps the press from the browser (its default action:
  // scrolling, the browser's help on F1, moving the focus on Tab...). The
  // keys the editor has no use for (F5 reloads, F12 opens the developer
  // tools), Meta, and Ctrl or Alt with a character stay the browser's.
  bool taken = false;
  // Alt+Enter: the page's picture to the full screen and back.
  bool full_screen_toggle = false;
};

// The window's name of a key: the keypad by its code (whatever Num Lock made
// of it), every other key by the name the layout gives it. A character key
// is WindowKey::Other.
WindowKey BrowserWindowKey(std::string_view key, std::string_view code);

BrowserKeyPress MapBrowserKey(const BrowserKeyEvent& e);

}  // namespace tovik
