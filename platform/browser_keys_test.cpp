/*
 * Checks how a browser key press becomes the editor's key texts. A table of presses runs through
 * MapBrowserKey, comparing the keys sent and whether the page keeps the press. Alt+Enter has a
 * test of its own because it sets a flag instead of sending keys. The last test calls
 * BrowserWindowKey directly, the lookup that MapBrowserKey starts from.
 */
#include "platform/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovik {
namespace {

std::string Ext(unsigned char scan) { return keys::Extended(scan); }
// Takes a char, so a code above 127 is cast by the caller, as 130 is in the table below.
std::string Ch(char c) { return keys::Char(c); }

struct Mods {
  bool shift = false, ctrl = false, alt = false, meta = false;
};

struct PressCase {
  const char* name;
  const char* key;
  const char* code;
  Mods mods;
  std::vector<std::string> keys;
  // Separate from keys because an empty list does not settle it: the three-byte character outside
  // code page 437 sends nothing yet is taken, while Ctrl+C sends nothing and is left to the
  // browser.
  bool taken;
};

TEST(BrowserKeys, EachPressSendsWhatTheWindowSends) {
  // Key and code differ where the choice between them matters. "Home" with "Numpad7" is found by
  // its code, and since "Home" is no digit, Num Lock counts as off and Shift is dropped, so both
  // such cases expect Ext(71).
  const std::vector<PressCase> cases = {
      // Typed characters, as the window's text input gives them.
      {"letter", "a", "KeyA", {}, {Ch('a')}, true},
      {"capital", "A", "KeyA", {.shift = true}, {Ch('A')}, true},
      {"blank", " ", "Space", {}, {Ch(' ')}, true},
      {"sign", "%", "Digit5", {.shift = true}, {Ch('%')}, true},
      {"code page 437 letter", "\xC3\xA9", "KeyE", {}, {Ch(static_cast<char>(130))}, true},
      {"character outside code page 437", "\xE2\x82\xAC", "KeyE", {}, {}, true},
      {"AltGr as Ctrl and Alt", "@", "KeyQ", {.ctrl = true, .alt = true}, {Ch('@')}, true},
      // Browser shortcuts and keys that type nothing stay the browser's.
      {"Ctrl with a letter", "c", "KeyC", {.ctrl = true}, {}, false},
      {"Alt with a letter", "f", "KeyF", {.alt = true}, {}, false},
      {"Meta with a letter", "a", "KeyA", {.meta = true}, {}, false},
      {"dead key", "Dead", "BracketLeft", {}, {}, false},
      {"Shift alone", "Shift", "ShiftLeft", {.shift = true}, {}, false},
      {"F5 reloads", "F5", "F5", {}, {}, false},
      {"F12 opens the tools", "F12", "F12", {}, {}, false},
      // Named keys, with the PC's codes for their modifiers.
      {"Enter", "Enter", "Enter", {}, {Ch(13)}, true},
      {"Ctrl+Enter", "Enter", "Enter", {.ctrl = true}, {Ch(13)}, true},
      {"Backspace", "Backspace", "Backspace", {}, {Ch(8)}, true},
      {"Tab", "Tab", "Tab", {}, {Ch(9)}, true},
      {"back-tab", "Tab", "Tab", {.shift = true}, {Ext(15)}, true},
      {"Esc", "Escape", "Escape", {}, {Ch(27)}, true},
      {"old name of Esc", "Esc", "Escape", {}, {Ch(27)}, true},
      {"Up", "ArrowUp", "ArrowUp", {}, {Ext(72)}, true},
      {"Ctrl+Left", "ArrowLeft", "ArrowLeft", {.ctrl = true}, {Ext(115)}, true},
      {"Ctrl+Home", "Home", "Home", {.ctrl = true}, {Ext(119)}, true},
      {"Delete", "Delete", "Delete", {}, {Ext(83)}, true},
      {"F1", "F1", "F1", {}, {Ext(59)}, true},
      {"Shift+F1", "F1", "F1", {.shift = true}, {Ext(84)}, true},
      {"F11", "F11", "F11", {}, {Ext(133)}, true},
      // Undo and redo, by the letter on the key.
      {"Ctrl+Z", "z", "KeyZ", {.ctrl = true}, {Ch(26)}, true},
      {"Ctrl+Z on a layout with Z elsewhere", "z", "KeyY", {.ctrl = true}, {Ch(26)}, true},
      {"Ctrl+Shift+Z", "Z", "KeyZ", {.shift = true, .ctrl = true}, {Ext(200)}, true},
      {"Ctrl+Y", "y", "KeyY", {.ctrl = true}, {Ch(25)}, true},
      {"z alone types", "z", "KeyZ", {}, {Ch('z')}, true},
      {"Z with Shift types", "Z", "KeyZ", {.shift = true}, {Ch('Z')}, true},
      {"AltGr with Z types", "z", "KeyZ", {.ctrl = true, .alt = true}, {Ch('z')}, true},
      // The keypad by where the key sits: the digit it typed means Num Lock.
      {"keypad digit", "7", "Numpad7", {}, {Ch('7')}, true},
      {"keypad cursor key", "Home", "Numpad7", {}, {Ext(71)}, true},
      {"keypad cursor key with Shift", "Home", "Numpad7", {.shift = true}, {Ext(71)}, true},
      {"keypad 5 without Num Lock", "Clear", "Numpad5", {}, {}, false},
      {"keypad point", ".", "NumpadDecimal", {}, {Ch('.')}, true},
      {"keypad comma of a layout", ",", "NumpadDecimal", {}, {Ch(',')}, true},
      {"keypad Delete", "Delete", "NumpadDecimal", {}, {Ext(83)}, true},
      {"keypad Enter", "Enter", "NumpadEnter", {}, {Ch(13)}, true},
      {"keypad plus", "+", "NumpadAdd", {}, {Ch('+')}, true},
  };
  for (const PressCase& c : cases) {
    // The fields are filled by position, and the four modifiers are all bools, so a swapped pair
    // would still compile.
    const BrowserKeyPress press =
        MapBrowserKey({c.key, c.code, c.mods.shift, c.mods.ctrl, c.mods.alt, c.mods.meta});
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the name tells
    // which one failed.
    EXPECT_EQ(press.keys, c.keys) << c.name;
    EXPECT_EQ(press.taken, c.taken) << c.name;
    // Holds for the whole table because no case has Alt with Enter.
    EXPECT_FALSE(press.full_screen_toggle) << c.name;
  }
}

TEST(BrowserKeys, AltEnterTogglesTheFullScreenAndSendsNothing) {
  // The two codes reach the toggle by different tables: "NumpadEnter" matches as a keypad code,
  // "Enter" only as a key name.
  for (const char* code : {"Enter", "NumpadEnter"}) {
    const BrowserKeyPress press = MapBrowserKey({"Enter", code, false, false, true, false});
    EXPECT_TRUE(press.full_screen_toggle) << code;
    EXPECT_TRUE(press.taken) << code;
    EXPECT_TRUE(press.keys.empty()) << code;
  }
}

TEST(BrowserKeys, NamesTheKeypadByItsPlaceAndOtherKeysByTheirName) {
  EXPECT_EQ(BrowserWindowKey("Home", "Numpad7"), WindowKey::Keypad7);
  EXPECT_EQ(BrowserWindowKey("Home", "Home"), WindowKey::Home);
  // A layout that puts Esc on Caps Lock sends Esc.
  EXPECT_EQ(BrowserWindowKey("Escape", "CapsLock"), WindowKey::Escape);
  // Of the letters only y and z have names of their own, so q comes back as Other and
  // MapBrowserKey treats it as a typed character.
  EXPECT_EQ(BrowserWindowKey("q", "KeyQ"), WindowKey::Other);
}

}  // namespace
}  // namespace tovik
