/*
 * Checks the mapping of keys, typed text, picture geometry and pointer positions against values
 * written out by hand. Nearly all of it is tables of named cases, each run through one function in
 * a loop, with the name printed on failure. Key texts are compared in the readable form Describe
 * gives them. The pointer tests take their fit from FitPicture, so an error in the geometry shows
 * up there as well; the last one sweeps whole windows and works out the expected pixel itself.
 */
#include "platform/window_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovik {
namespace {

// A key text written readably in failures: "NUL 72", "13", "'a'".
std::string Describe(const std::string& key) {
  if (key.empty()) return "(nothing)";
  // An extended key is two bytes with NUL first; the test goes by size, since the NUL would end a
  // C string at once.
  if (key.size() == 2 && key[0] == '\0') {
    // Without the cast a code above 127 could print as negative: F11's 133 would read -123 where
    // char is signed.
    return "NUL " + std::to_string(static_cast<unsigned char>(key[1]));
  }
  std::string out;
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    // Printable ASCII is quoted and the rest written as numbers, so the digit '1' and the byte 1
    // look different. The blank added after each character is harmless, as both sides of a
    // comparison pass through here.
    out += (u >= 32 && u < 127) ? "'" + std::string(1, c) + "'" : std::to_string(u);
    out += ' ';
  }
  return out;
}

// Modifiers not named in these initialisers stay false, the default of KeyModifiers.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{.shift = true};
constexpr KeyModifiers kCtrl{.ctrl = true};
constexpr KeyModifiers kAlt{.alt = true};
constexpr KeyModifiers kNumLock{.num_lock = true};
// Designated initialisers must follow the order of the fields in KeyModifiers, so shift comes
// before num_lock.
constexpr KeyModifiers kShiftNumLock{.shift = true, .num_lock = true};

// Takes an unsigned char because the codes go past 127, up to 200 in these tests.
std::string Ext(unsigned char scan) { return keys::Extended(scan); }
std::string Ch(char c) { return keys::Char(c); }

struct KeyCase {
  const char* name;
  WindowKey key;
  KeyModifiers mods;
  // Empty when the press must send nothing, which Describe shows as "(nothing)".
  std::string expected;
};

// Keys pressed alone, plus Ctrl+Home. The codes are repeated here as numbers instead of being read
// from the mapping's own table, so a slip in a row there fails. The constant rows at the end tie
// the same presses to the names the editor uses: if a constant and the table drift apart, the
// number row and the constant row cannot both pass.
TEST(WindowKeys, EveryKeySendsItsPcCode) {
  const std::vector<KeyCase> cases = {
      {"Enter", WindowKey::Enter, kNone, Ch(13)},
      {"Backspace", WindowKey::Backspace, kNone, Ch(8)},
      {"Tab", WindowKey::Tab, kNone, Ch(9)},
      {"Esc", WindowKey::Escape, kNone, Ch(27)},
      {"Up", WindowKey::Up, kNone, Ext(72)},
      {"Down", WindowKey::Down, kNone, Ext(80)},
      {"Left", WindowKey::Left, kNone, Ext(75)},
      {"Right", WindowKey::Right, kNone, Ext(77)},
      {"Home", WindowKey::Home, kNone, Ext(71)},
      {"End", WindowKey::End, kNone, Ext(79)},
      {"Insert", WindowKey::Insert, kNone, Ext(82)},
      {"Delete", WindowKey::Delete, kNone, Ext(83)},
      {"PageUp", WindowKey::PageUp, kNone, Ext(73)},
      {"PageDown", WindowKey::PageDown, kNone, Ext(81)},
      {"Ctrl+Home", WindowKey::Home, kCtrl, Ext(119)},
      {"F1", WindowKey::F1, kNone, Ext(59)},
      {"F2", WindowKey::F2, kNone, Ext(60)},
      {"F3", WindowKey::F3, kNone, Ext(61)},
      {"F4", WindowKey::F4, kNone, Ext(62)},
      {"F5", WindowKey::F5, kNone, Ext(63)},
      {"F6", WindowKey::F6, kNone, Ext(64)},
      {"F7", WindowKey::F7, kNone, Ext(65)},
      {"F8", WindowKey::F8, kNone, Ext(66)},
      {"F9", WindowKey::F9, kNone, Ext(67)},
      {"F10", WindowKey::F10, kNone, Ext(68)},
      {"F11", WindowKey::F11, kNone, Ext(133)},
      {"F12", WindowKey::F12, kNone, Ext(134)},
      // The keys the editor names have their constants; they must agree.
      {"Up constant", WindowKey::Up, kNone, Ext(keys::kUp)},
      {"Ctrl+Home constant", WindowKey::Home, kCtrl, Ext(keys::kCtrlHome)},
      {"F11 constant", WindowKey::F11, kNone, Ext(keys::kF11)},
  };
  for (const KeyCase& c : cases) {
    // EXPECT lets the loop go on after a failure, so one run lists all the wrong keys.
    EXPECT_EQ(Describe(KeyText(c.key, c.mods)), Describe(c.expected)) << c.name;
  }
}

// One modifier at a time, with samples from each column of the scan code table. The function keys
// have a code of their own for Shift, while Home and Delete repeat their plain one. Tab, Enter,
// Backspace and Esc do not use that table: KeyText answers for them in its switch, so they need
// rows of their own.
TEST(WindowKeys, ModifiersGiveThePcKeyboardsOwnCodes) {
  const std::vector<KeyCase> cases = {
      {"Shift+F1", WindowKey::F1, kShift, Ext(84)},
      {"Ctrl+F1", WindowKey::F1, kCtrl, Ext(94)},
      {"Alt+F1", WindowKey::F1, kAlt, Ext(104)},
      {"Shift+F10", WindowKey::F10, kShift, Ext(93)},
      {"Shift+F11", WindowKey::F11, kShift, Ext(135)},
      {"Ctrl+F12", WindowKey::F12, kCtrl, Ext(138)},
      {"Alt+F12", WindowKey::F12, kAlt, Ext(140)},
      {"Ctrl+Left", WindowKey::Left, kCtrl, Ext(115)},
      {"Ctrl+Right", WindowKey::Right, kCtrl, Ext(116)},
      {"Ctrl+End", WindowKey::End, kCtrl, Ext(117)},
      {"Ctrl+PageDown", WindowKey::PageDown, kCtrl, Ext(118)},
      {"Ctrl+PageUp", WindowKey::PageUp, kCtrl, Ext(132)},
      // Shift leaves the cursor keys as they are.
      {"Shift+Home", WindowKey::Home, kShift, Ext(71)},
      {"Shift+Delete", WindowKey::Delete, kShift, Ext(83)},
      {"Shift+Tab is back-tab", WindowKey::Tab, kShift, Ext(15)},
      // Enter, Backspace and Esc stay themselves under Ctrl and Shift.
      {"Ctrl+Enter", WindowKey::Enter, kCtrl, Ch(13)},
      {"Shift+Backspace", WindowKey::Backspace, kShift, Ch(8)},
      {"Ctrl+Backspace", WindowKey::Backspace, kCtrl, Ch(8)},
      {"Alt+Esc", WindowKey::Escape, kAlt, Ch(27)},
      // Alt+Enter is the full-screen switch, not a key.
      {"Alt+Enter", WindowKey::Enter, kAlt, ""},
      {"Alt+keypad Enter", WindowKey::KeypadEnter, kAlt, ""},
      {"a letter key by itself", WindowKey::Other, kNone, ""},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Describe(KeyText(c.key, c.mods)), Describe(c.expected)) << c.name;
  }
  // KeyText sends nothing for these two presses, so the caller has to learn of the switch from
  // this function.
  EXPECT_TRUE(IsFullScreenToggle(WindowKey::Enter, kAlt));
  EXPECT_TRUE(IsFullScreenToggle(WindowKey::KeypadEnter, kAlt));
  // Alt and an Enter key are both needed: Enter alone sends 13, and Alt+F11 stays an ordinary key
  // with code 139.
  EXPECT_FALSE(IsFullScreenToggle(WindowKey::Enter, kNone));
  EXPECT_FALSE(IsFullScreenToggle(WindowKey::F11, kAlt));
}

// KeyText sends undo and redo only with Ctrl down and Alt up. Shift then picks between the two
// codes of Z but changes nothing for Y. The numeric rows fix the values, and the constant rows
// check that the editor's names still stand for them.
TEST(WindowKeys, CtrlZUndoesAndCtrlYAndCtrlShiftZRedoWithCodesOfTheirOwn) {
  constexpr KeyModifiers kCtrlShift{.shift = true, .ctrl = true};
  // Ctrl and Alt together must leave the press to the typed text; otherwise a character the layout
  // puts on AltGr+Z would also undo.
  constexpr KeyModifiers kCtrlAlt{.ctrl = true, .alt = true};
  const std::vector<KeyCase> cases = {
      {"Ctrl+Z", WindowKey::LetterZ, kCtrl, Ch(26)},
      {"Ctrl+Y", WindowKey::LetterY, kCtrl, Ch(25)},
      {"Ctrl+Shift+Z", WindowKey::LetterZ, kCtrlShift, Ext(200)},
      {"Ctrl+Shift+Y", WindowKey::LetterY, kCtrlShift, Ch(25)},
      {"Ctrl+Z constant", WindowKey::LetterZ, kCtrl, Ch(keys::kCtrlZ)},
      {"Ctrl+Y constant", WindowKey::LetterY, kCtrl, Ch(keys::kCtrlY)},
      {"Ctrl+Shift+Z constant", WindowKey::LetterZ, kCtrlShift, Ext(keys::kCtrlShiftZ)},
      // By themselves, with Shift, or with Alt (AltGr on many layouts) the
      // letters come as the typed text alone.
      {"Z", WindowKey::LetterZ, kNone, ""},
      {"Shift+Z", WindowKey::LetterZ, kShift, ""},
      {"Y", WindowKey::LetterY, kNone, ""},
      {"Alt+Z", WindowKey::LetterZ, kAlt, ""},
      {"Ctrl+Alt+Z", WindowKey::LetterZ, kCtrlAlt, ""},
      {"Ctrl+Alt+Y", WindowKey::LetterY, kCtrlAlt, ""},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Describe(KeyText(c.key, c.mods)), Describe(c.expected)) << c.name;
  }
  // No other key sends these codes, whatever the modifiers.
  const std::string undo_redo[] = {Ch(25), Ch(26), Ext(200)};
  // Runs over the enumerators by number, which works because they count up from 0 without gaps. It
  // stops before LetterY and so relies on LetterY and LetterZ being the last two: a key added
  // before them is covered by itself, one added after them is not.
  for (int k = static_cast<int>(WindowKey::Other); k < static_cast<int>(WindowKey::LetterY); ++k) {
    for (const KeyModifiers mods : {kNone, kShift, kCtrl, kAlt, kNumLock, kCtrlShift}) {
      const std::string text = KeyText(static_cast<WindowKey>(k), mods);
      // These codes must stay unique, or another key would trigger undo or redo. A new row in the
      // scan code table with 200 in it would fail here.
      for (const std::string& code : undo_redo) EXPECT_NE(text, code) << "key " << k;
    }
  }
}

// A keypad digit acts as a cursor key when Num Lock and Shift are both off or both on. Shift+KP8
// with Num Lock therefore becomes Up and sends 72, while Shift+KP8 without it sends nothing and
// leaves the 8 to the typed text. Keypad Enter is outside this rule and sends 13 either way.
TEST(WindowKeys, KeypadMovesTheCursorWhileNumLockIsOff) {
  const std::vector<KeyCase> cases = {
      {"KP7 Home", WindowKey::Keypad7, kNone, Ext(71)},
      {"KP8 Up", WindowKey::Keypad8, kNone, Ext(72)},
      {"KP9 PageUp", WindowKey::Keypad9, kNone, Ext(73)},
      {"KP4 Left", WindowKey::Keypad4, kNone, Ext(75)},
      {"KP6 Right", WindowKey::Keypad6, kNone, Ext(77)},
      {"KP1 End", WindowKey::Keypad1, kNone, Ext(79)},
      {"KP2 Down", WindowKey::Keypad2, kNone, Ext(80)},
      {"KP3 PageDown", WindowKey::Keypad3, kNone, Ext(81)},
      {"KP0 Insert", WindowKey::Keypad0, kNone, Ext(82)},
      {"KP. Delete", WindowKey::KeypadPeriod, kNone, Ext(83)},
      {"KP5 moves nothing", WindowKey::Keypad5, kNone, ""},
      {"Ctrl+KP7 is Ctrl+Home", WindowKey::Keypad7, kCtrl, Ext(119)},
      {"keypad Enter", WindowKey::KeypadEnter, kNone, Ch(13)},
      {"keypad Enter with Num Lock", WindowKey::KeypadEnter, kNumLock, Ch(13)},
      // With Num Lock the digit comes through the typed text instead.
      {"KP8 with Num Lock", WindowKey::Keypad8, kNumLock, ""},
      {"KP. with Num Lock", WindowKey::KeypadPeriod, kNumLock, ""},
      // Shift turns Num Lock round for the keypad.
      {"Shift+KP8 with Num Lock", WindowKey::Keypad8, kShiftNumLock, Ext(72)},
      {"Shift+KP8 without Num Lock", WindowKey::Keypad8, kShift, ""},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Describe(KeyText(c.key, c.mods)), Describe(c.expected)) << c.name;
  }
}

// Each expected byte is 128 plus the character's place in the code page table: C3 A4 is U+00E4 at
// place 4, giving 0x84, and C2 A0 is U+00A0 at place 127, giving 0xFF.
TEST(WindowKeys, TypedTextBecomesTheEditorsCharacters) {
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<std::string> expected;
  };
  // Three rows test how far the decoder moves on. After E2 96 at the end of the text, both bytes
  // are skipped one by one and dropped. The four-byte character is whole, so it is skipped in one
  // step and the 'c' after it survives. Two literals are split in the source because a following
  // 'a' or 'c' would be read as one more hex digit of the escape.
  const std::vector<Case> cases = {
      {"ASCII letters and signs", "aZ[-]", {"a", "Z", "[", "-", "]"}},
      {"blank", " ", {" "}},
      {"e acute from a French layout", "\xC3\xA9", {std::string(1, '\x82')}},
      {"German umlaut and sharp s",
       "\xC3\xA4\xC3\x9F",
       {std::string(1, '\x84'), std::string(1, '\xE1')}},
      {"pound sign", "\xC2\xA3", {std::string(1, '\x9C')}},
      {"full block", "\xE2\x96\x88", {std::string(1, '\xDB')}},
      {"no-break space is the last code", "\xC2\xA0", {std::string(1, '\xFF')}},
      {"euro sign is not in the code page", "\xE2\x82\xAC", {}},
      {"control characters are dropped", "\t\r\x7F", {}},
      {"a broken sequence is dropped, the rest kept",
       "\xC3"
       "a",
       {"a"}},
      {"a sequence cut short at the end", "b\xE2\x96", {"b"}},
      {"four-byte character dropped",
       "\xF0\x9F\x98\x80"
       "c",
       {"c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypedKeys(c.utf8), c.expected) << c.name;
  }
}

// The scale is the smaller of the two whole quotients, and half of what is left over goes before
// the picture. In 1300 x 600 that is min(4, 3) = 3, a width of 960 and x = 340 / 2 = 170.
TEST(WindowGeometry, PictureTakesTheLargestWholeScaleCentred) {
  struct Case {
    const char* name;
    WindowSize window;
    DisplayMode mode;
    // In the order scale, x, y, width, height.
    PictureFit expected;
  };
  // The same window can give the modes different scales: 960 x 600 holds the graphics three times,
  // but the text mode's 640 x 400 only once, with margins of 160 and 100. The last two rows have
  // windows smaller than the minimum, and the negative corner in the text row means that the edges
  // of the picture are cut off.
  const std::vector<Case> cases = {
      {"default 3x window", {960, 600}, DisplayMode::Graphics, {3, 0, 0, 960, 600}},
      {"smallest window", {640, 400}, DisplayMode::Graphics, {2, 0, 0, 640, 400}},
      {"wider than tall: bars left and right",
       {1300, 600},
       DisplayMode::Graphics,
       {3, 170, 0, 960, 600}},
      {"one pixel short of 4x", {1279, 800}, DisplayMode::Graphics, {3, 159, 100, 960, 600}},
      {"exactly 4x", {1280, 800}, DisplayMode::Graphics, {4, 0, 0, 1280, 800}},
      {"full HD screen", {1920, 1080}, DisplayMode::Graphics, {5, 160, 40, 1600, 1000}},
      {"odd margin rounds down", {961, 601}, DisplayMode::Graphics, {3, 0, 0, 960, 600}},
      {"text mode in the 3x window", {960, 600}, DisplayMode::Text, {1, 160, 100, 640, 400}},
      {"text mode in the smallest window", {640, 400}, DisplayMode::Text, {1, 0, 0, 640, 400}},
      {"text mode in the 4x window", {1280, 800}, DisplayMode::Text, {2, 0, 0, 1280, 800}},
      {"text mode on full HD", {1920, 1080}, DisplayMode::Text, {2, 320, 140, 1280, 800}},
      {"too small a screen shows the middle at 1x",
       {600, 300},
       DisplayMode::Graphics,
       {1, 140, 50, 320, 200}},
      {"too small for the text mode", {600, 300}, DisplayMode::Text, {1, -20, -50, 640, 400}},
  };
  for (const Case& c : cases) {
    const PictureFit got = FitPicture(c.window, c.mode);
    // Without a printer for PictureFit, gtest would show its raw bytes, so the message writes out
    // the fields.
    EXPECT_EQ(got, c.expected) << c.name << ": got scale " << got.scale << " at " << got.x << ","
                               << got.y << " size " << got.width << "x" << got.height;
  }
}

// The scale comes down until both sides fit, and then the minimum size is applied. On 800 x 480,
// scale 3 is too wide at 960, while scale 2 gives 640 x 400, which fits. With an unknown screen
// nothing holds scale 8 back, hence 2560 x 1600.
TEST(WindowGeometry, InitialWindowKeepsToTheScreenAndTheMinimum) {
  struct Case {
    const char* name;
    int scale;
    WindowSize usable;
    WindowSize expected;
  };
  const std::vector<Case> cases = {
      {"default scale", 3, {1920, 1050}, {960, 600}},
      {"unknown screen", 8, {0, 0}, {2560, 1600}},
      {"scale 8 on full HD comes down to 5", 8, {1920, 1050}, {1600, 1000}},
      {"scale 1 still opens the smallest window", 1, {1920, 1050}, {640, 400}},
      {"a tiny screen gets the smallest window", 3, {800, 480}, {640, 400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InitialWindowSize(c.scale, c.usable), c.expected) << c.name;
  }
}

// Each position has the corner of the picture subtracted, is divided by the scale, clamped, and
// put into driver units. At 3x, 480,300 is pixel 160,100 and reads x = 320, y = 100.
TEST(WindowPointer, WindowPositionsBecomeDriverReadings) {
  struct Case {
    const char* name;
    WindowSize window;
    DisplayMode mode;
    // A position in window pixels, which may lie outside the window, and the button bits as the
    // caller holds them, including ones the reading drops.
    int wx, wy, buttons;
    // In the order buttons, x, y.
    PointerReading expected;
  };
  // In the 4x rows, window row 400 is (400 - 50) / 4 = 87, and column 1299 would be pixel 322 but
  // is clamped to 319, hence 638. In the text mode y is halved once more after the scale: at 2x,
  // window row 7 is presented row 3 and driver row 1, while column 3 is simply x = 1.
  const std::vector<Case> cases = {
      // 3x, filling the window.
      {"top-left pixel", {960, 600}, DisplayMode::Graphics, 0, 0, 0, {0, 0, 0}},
      {"still the first pixel at its far corner",
       {960, 600},
       DisplayMode::Graphics,
       2,
       2,
       0,
       {0, 0, 0}},
      {"second pixel", {960, 600}, DisplayMode::Graphics, 3, 3, 0, {0, 2, 1}},
      {"bottom-right pixel", {960, 600}, DisplayMode::Graphics, 959, 599, 0, {0, 638, 199}},
      {"middle with the left button",
       {960, 600},
       DisplayMode::Graphics,
       480,
       300,
       1,
       {1, 320, 100}},
      {"right button", {960, 600}, DisplayMode::Graphics, 30, 30, 2, {2, 20, 10}},
      {"both buttons", {960, 600}, DisplayMode::Graphics, 30, 30, 3, {3, 20, 10}},
      {"middle button is not reported", {960, 600}, DisplayMode::Graphics, 30, 30, 4, {0, 20, 10}},
      // 2x in the smallest window.
      {"2x pixel 100,50", {640, 400}, DisplayMode::Graphics, 201, 101, 0, {0, 200, 50}},
      {"2x last pixel", {640, 400}, DisplayMode::Graphics, 639, 399, 0, {0, 638, 199}},
      // 4x with bars: 1300 x 900 puts the picture at 10,50 size 1280 x 800.
      {"4x first pixel", {1300, 900}, DisplayMode::Graphics, 10, 50, 0, {0, 0, 0}},
      {"4x pixel 1", {1300, 900}, DisplayMode::Graphics, 14, 54, 0, {0, 2, 1}},
      {"4x last pixel", {1300, 900}, DisplayMode::Graphics, 1289, 849, 0, {0, 638, 199}},
      {"4x left bar clamps to column 0", {1300, 900}, DisplayMode::Graphics, 3, 400, 0, {0, 0, 87}},
      {"4x one pixel into the left bar", {1300, 900}, DisplayMode::Graphics, 9, 50, 0, {0, 0, 0}},
      {"4x right bar clamps to the last column",
       {1300, 900},
       DisplayMode::Graphics,
       1299,
       400,
       0,
       {0, 638, 87}},
      {"4x top bar clamps to row 0", {1300, 900}, DisplayMode::Graphics, 650, 10, 0, {0, 320, 0}},
      {"4x bottom bar clamps to row 199",
       {1300, 900},
       DisplayMode::Graphics,
       650,
       899,
       0,
       {0, 320, 199}},
      {"outside the window above-left, button held",
       {1300, 900},
       DisplayMode::Graphics,
       -50,
       -70,
       1,
       {1, 0, 0}},
      {"outside the window below-right",
       {1300, 900},
       DisplayMode::Graphics,
       5000,
       5000,
       0,
       {0, 638, 199}},
      // Full HD at 5x: picture at 160,40.
      {"5x picture corner", {1920, 1080}, DisplayMode::Graphics, 160, 40, 0, {0, 0, 0}},
      {"5x just before the corner", {1920, 1080}, DisplayMode::Graphics, 159, 39, 0, {0, 0, 0}},
      {"5x pixel 319,199", {1920, 1080}, DisplayMode::Graphics, 1759, 1039, 0, {0, 638, 199}},
      {"5x just past the picture",
       {1920, 1080},
       DisplayMode::Graphics,
       1760,
       1040,
       0,
       {0, 638, 199}},
      // The text mode: 640 columns of pixels, rows shown twice.
      {"text mode at 1x in the 3x window",
       {960, 600},
       DisplayMode::Text,
       160 + 639,
       100 + 399,
       0,
       {0, 639, 199}},
      {"text mode first pixel", {960, 600}, DisplayMode::Text, 160, 100, 0, {0, 0, 0}},
      {"text mode second pixel row starts two rows down",
       {960, 600},
       DisplayMode::Text,
       161,
       102,
       0,
       {0, 1, 1}},
      {"text mode at 2x", {1280, 800}, DisplayMode::Text, 3, 7, 0, {0, 1, 1}},
      {"text mode margin clamps", {960, 600}, DisplayMode::Text, 0, 0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The same mode goes to both functions; a fit made for the other mode would have the wrong
    // scale and corner.
    const PointerReading got =
        DriverReading(FitPicture(c.window, c.mode), c.mode, c.wx, c.wy, c.buttons);
    EXPECT_EQ(got, c.expected) << c.name << ": got buttons " << got.buttons << " x " << got.x
                               << " y " << got.y;
  }
}

// Whatever the window, every pixel of the picture reports x / 2 and y of
// that very pixel, and every window pixel lands inside the driver's range.
TEST(WindowPointer, EveryWindowPixelMapsToThePixelUnderIt) {
  // These give scales from 2 to 5, with and without margins: 1366 x 768 shows the picture at 3x
  // from 203,84, while 1280 x 800 is filled exactly.
  const std::vector<WindowSize> windows = {{640, 400},  {960, 600},  {1000, 640},
                                           {1280, 800}, {1366, 768}, {1920, 1080}};
  for (const WindowSize w : windows) {
    const PictureFit fit = FitPicture(w, DisplayMode::Graphics);
    // Tests each column but only one row in seven. As 7 shares no factor with the scales 2 to 5,
    // the rows tested still fall on all the positions within a magnified pixel.
    for (int wy = 0; wy < w.height; wy += 7) {
      for (int wx = 0; wx < w.width; ++wx) {
        const PointerReading r = DriverReading(fit, DisplayMode::Graphics, wx, wy, 0);
        // ASSERT ends the test at the first wrong pixel, where EXPECT could print a message for
        // each of many thousands. The range is checked in the margins too, where only the clamping
        // keeps it.
        ASSERT_GE(r.x, 0);
        ASSERT_LE(r.x, 639);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.y, 199);
        // The far edges are excluded: at 3x from x = 203, the last column inside is 1162.
        const bool inside =
            wx >= fit.x && wx < fit.x + fit.width && wy >= fit.y && wy < fit.y + fit.height;
        if (inside) {
          // Inside the picture the offset is never negative, so plain division is enough. Halving
          // x undoes the driver's two units per pixel: in 1366 x 768, column 206 is pixel 1 and
          // reads x = 2.
          ASSERT_EQ(r.x / 2, (wx - fit.x) / fit.scale) << w.width << "x" << w.height;
          ASSERT_EQ(r.y, (wy - fit.y) / fit.scale) << w.width << "x" << w.height;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tovik
