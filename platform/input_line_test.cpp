#include "platform/input_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "platform/headless.h"

namespace tovik {
namespace {

// The line as a screen reads it: a key at a time, waiting for input in
// between as the editor's key wait does, and "" once no input can arrive.
std::optional<std::string> InputLine(Platform& p, std::string_view prompt) {
  LineInput line(p.display, prompt);
  for (;;) {
    std::string key = p.keyboard.ReadKey();
    if (key.empty() && p.clock.WaitForInput(std::numeric_limits<double>::infinity())) continue;
    switch (line.Key(key)) {
      case LineInput::State::Typing:
        continue;
      case LineInput::State::Entered:
        return line.Text();
      case LineInput::State::Abandoned:
        return std::nullopt;
    }
  }
}

class InputLineTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  // Must stay below backend: members are initialised in declaration order, and the platform holds
  // references into it.
  Platform p = backend.platform();
  Display& d() { return backend.display(); }
  std::string Row(int row) { return d().TextRowString(row); }
};

TEST_F(InputLineTest, WritesThePromptAndReturnsTheTypedText) {
  d().MoveTextCursor(5, 1);
  backend.PushText("my.bm\r");
  const std::optional<std::string> typed = InputLine(p, "Save BM as:");
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, "my.bm");  // as typed, letters not upper-cased
  EXPECT_EQ(Row(5).substr(0, 19), "Save BM as:? my.bm ");
  EXPECT_EQ(d().TextRow(), 5);
  // The prompt's 11 characters, "? " and 5 typed ones fill columns 1 to 18.
  EXPECT_EQ(d().TextColumn(), 19);
}

TEST_F(InputLineTest, KeysAndWhatTheyGive) {
  const struct {
    const char* name;
    std::string keys;
    std::optional<std::string> result;
    std::string shown;  // the row after the prompt "N? "
  } cases[] = {
      {"Enter at once gives an empty text", "\r", std::string(), "      "},
      {"Backspace takes back the last character", "abx\bc\r", std::string("abc"), "abc   "},
      {"Backspace on nothing leaves the prompt", "\b\bok\r", std::string("ok"), "ok    "},
      {"Backspace down to nothing", "ab\b\b\r", std::string(), "      "},
      {"Esc gives up", "ab\x1b", std::nullopt, "ab    "},
      {"Tab and other control keys are ignored", "a\tb\x7f\x01\r", std::string("ab"), "ab    "},
      {"blanks are kept", " a b \r", std::string(" a b "), " a b  "},
  };
  for (const auto& c : cases) {
    HeadlessBackend b;
    Platform pl = b.platform();
    b.PushText(c.keys);
    EXPECT_EQ(InputLine(pl, "N"), c.result) << c.name;
    // Each shown text is padded to 6 cells (3 + 6 = 9), so an echo that Backspace failed to blank
    // would show.
    EXPECT_EQ(b.display().TextRowString(1).substr(0, 9), "N? " + c.shown) << c.name;
  }
}

TEST_F(InputLineTest, ExtendedKeysAreIgnored) {
  backend.PushText("a");
  // An extended key is NUL plus a scan code, two characters, so the length check drops it; 75
  // alone would echo as "K".
  backend.PushExtended(keys::kLeft);
  backend.PushExtended(keys::kF1);
  backend.PushText("b\r");
  EXPECT_EQ(InputLine(p, "N"), std::string("ab"));
}

TEST_F(InputLineTest, AScriptThatRunsOutGivesUp) {
  backend.PushText("half");
  EXPECT_EQ(InputLine(p, "N"), std::nullopt);
  EXPECT_GE(backend.IdleCalls(), 1);
}

TEST_F(InputLineTest, WaitsForInputBetweenKeys) {
  backend.PushText("a");
  backend.PushClockStep(0.1);
  backend.PushPointer(20, 20);
  backend.PushText("b\r");
  EXPECT_EQ(InputLine(p, "N"), std::string("ab"));
  EXPECT_EQ(backend.WaitCalls(), 2);  // one wait per event that is not a key
}

// What the screen showed beside the prompt does not read as part of the
// answer: the rest of the prompt's row is blanked, and so is the rest of the
// next row once the answer runs on into it.
TEST_F(InputLineTest, TheAnswerIsTypedIntoBlankCells) {
  for (int row = 5; row <= 6; ++row) {
    d().MoveTextCursor(row, 1);
    d().PrintText(std::string(40, '#'));
  }
  d().MoveTextCursor(5, 1);
  d().PrintText(std::string(20, '.'));
  backend.PushText("COPY.BM\r");
  EXPECT_EQ(InputLine(p, "Save BM as:"), std::string("COPY.BM"));
  EXPECT_EQ(Row(5), std::string(20, '.') + "Save BM as:? COPY.BM");
  EXPECT_EQ(Row(6), std::string(40, '#')) << "a row the answer never reached stays";

  d().MoveTextCursor(5, 1);
  d().PrintText(std::string(40, '#'));
  d().MoveTextCursor(5, 30);
  backend.PushText("LONGNAME.BM\r");
  EXPECT_EQ(InputLine(p, "Name"), std::string("LONGNAME.BM"));
  EXPECT_EQ(Row(5), std::string(29, '#') + "Name? LONGN");
  EXPECT_EQ(Row(6), "AME.BM" + std::string(34, ' '));
}

TEST_F(InputLineTest, BackspaceFollowsTheEchoOntoTheRowAbove) {
  // The prompt fills row 3 up to column 38; typed text wraps onto row 4.
  d().MoveTextCursor(3, 1);
  d().PrintText(std::string(35, '.'));
  // The a, b and c land in columns 38 to 40 and d on row 4, so three Backspaces cross the wrap and
  // X goes to column 39.
  backend.PushText("abcd\b\b\bXY\r");
  EXPECT_EQ(InputLine(p, ""), std::string("aXY"));
  EXPECT_EQ(Row(3).substr(35), "? aXY");
  EXPECT_EQ(Row(4).substr(0, 3), "   ");
}

TEST_F(InputLineTest, BackspaceFindsTheEchoAfterTheScreenScrolled) {
  d().MoveTextCursor(24, 1);
  d().PrintText(std::string(36, '.'));
  backend.PushText("abcdef\b\b\b\bZ\r");  // "cdef" wrapped and scrolled; take back to "ab"
  EXPECT_EQ(InputLine(p, ""), std::string("abZ"));
  EXPECT_EQ(Row(23), std::string(36, '.') + "? ab");
  // The echoes of c to f were recorded after the scroll, so their row stays 24.
  EXPECT_EQ(Row(24).substr(0, 5), "Z    ");
  EXPECT_EQ(d().Scrolls(), 1u);
}

}  // namespace
}  // namespace tovik
