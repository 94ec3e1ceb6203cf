#include "editor/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/screens/screens_test_support.h"

namespace tovik {
namespace {

// Unsigned, so that 219 stays positive when compared with a cell; where char is signed, char(219)
// is negative. Row strings are built from chars and need the cast.
constexpr unsigned char kBlock = 219;

std::string Ext(unsigned char scan) { return keys::Extended(scan); }
// These strings have the same names as the codes in `keys`, so a code itself has to be written
// with `keys::` in front.
const std::string kUp = Ext(keys::kUp), kDown = Ext(keys::kDown), kLeft = Ext(keys::kLeft),
                  kRight = Ext(keys::kRight), kHome = Ext(keys::kHome), kEnd = Ext(keys::kEnd),
                  kInsert = Ext(keys::kInsert), kDelete = Ext(keys::kDelete),
                  kCtrlHome = Ext(keys::kCtrlHome), kF6 = Ext(keys::kF6);
const std::string kBackspace = keys::Char(keys::kBackspace);
const std::string kEnter = keys::Char(keys::kEnter);

// Start has to come before Keys and Commit: those two pass Next::Idle, which picks up at the step
// that the last run left in s.resume.
class CommandLineTest : public ::testing::Test, public ScreenSession {
 protected:
  // Enters the main loop with `line` on the command line and the cursor at
  // `cursor`. The pointer rests off the tables, so no hover line is written.
  void Start(const std::string& line, int cursor) {
    ws.CommandLine = line;
    ws.CursorPosition = static_cast<int16_t>(cursor);
    backend.PushPointer(0, 190);
    ASSERT_EQ(RunUntilIdle(s, Next::MainLoopFullEntry), Next::Idle);
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) backend.PushKey(k);
    // The keys are all queued before this one run, and an empty list just runs what a test queued
    // itself. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  }
  // Types a line from scratch and commits it. The lines are too short for a
  // statement, so each shows "What?"; F4 dismisses it.
  void Commit(const std::string& text) {
    // Emptying the line puts the cursor at 1, so the text is appended and gets one blank after it:
    // "abc" is "ABC " when Enter arrives.
    backend.PushKey(kCtrlHome);
    backend.PushText(text);
    backend.PushKey(kEnter);
    backend.PushKey(Ext(keys::kF4));
    ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  }
  std::string Row(int row) { return d().TextRowString(row); }
};

struct EditCase {
  const char* name;
  std::string line;
  int cursor;
  std::vector<std::string> keys;
  std::string want_line;
  int want_cursor;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// CommandLineTest already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EditingKeyTest : public CommandLineTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingKeyTest, ChangesLineAndCursor) {
  const EditCase& c = GetParam();
  Start(c.line, c.cursor);
  Keys(c.keys);
  EXPECT_EQ(ws.CommandLine, c.want_line);
  EXPECT_EQ(ws.CursorPosition, c.want_cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditingKeyTest,
    ::testing::Values(
        EditCase{"TypingOnOneBlankAppends", " ", 1, {"p", "a", "l"}, "PAL ", 4},
        EditCase{"TypingOverwrites", "ABC ", 2, {"X"}, "AXC ", 3},
        EditCase{"TypingOnTheLastCharacterKeepsABlankAfterIt", "AB", 2, {"q"}, "AQ ", 3},
        EditCase{"PunctuationUpToZIsTypedAsIs", " ", 1, {"[", "`", "_", " ", "1"}, "[`_ 1 ", 6},
        EditCase{"CharactersAboveZAreNotTyped", " ", 1, {"{", "|", "}", "~"}, " ", 1},
        EditCase{"RightReachesOnePastTheEnd", " ", 1, {kRight}, " ", 2},
        EditCase{"RightStopsOnePastTheEnd", " ", 1, {kRight, kRight}, " ", 2},
        EditCase{"DeletePastTheEndChangesNothing", " ", 1, {kRight, kDelete}, " ", 2},
        EditCase{"DeleteRemovesTheCharacterUnderTheCursor", "ABC ", 2, {kDelete}, "AC ", 2},
        // Delete took the blank and End moved onto the D: Backspace there
        // takes two letters and leaves two blanks.
        EditCase{"BackspaceOnTheLastCharacter", "ABCD ", 5, {kDelete, kEnd, kBackspace}, "AB  ", 3},
        EditCase{"BackspaceOnTheTrailingBlank", "PAL ", 4, {kBackspace}, "PA  ", 3},
        EditCase{"BackspaceInTheMiddle", "ABC ", 3, {kBackspace}, "AC ", 2},
        EditCase{"BackspacePastTheEnd", "AB", 2, {kRight, kBackspace}, "A ", 2},
        EditCase{"BackspaceAtTheFirstPositionDoesNothing", "ABC ", 1, {kBackspace}, "ABC ", 1},
        EditCase{"InsertOpensABlankAtTheCursor", "ABC ", 2, {kInsert}, "A BC ", 2},
        EditCase{"InsertOnTheLastCharacterDoesNothing", "ABC ", 4, {kInsert}, "ABC ", 4},
        EditCase{"InsertOnALineOf77DoesNothing",
                 Repeat('A', 76) + " ",
                 1,
                 {kInsert},
                 Repeat('A', 76) + " ",
                 1},
        EditCase{"InsertOnALineOf76MakesIt77",
                 Repeat('A', 75) + " ",
                 1,
                 {kInsert},
                 " " + Repeat('A', 75) + " ",
                 1},
        EditCase{"LeftAtTheFirstPositionDoesNothing", "ABC ", 1, {kLeft}, "ABC ", 1},
        EditCase{"LeftMovesBack", "ABC ", 3, {kLeft}, "ABC ", 2},
        EditCase{"HomeGoesToTheFirstCharacter", "ABC ", 3, {kHome}, "ABC ", 1},
        EditCase{"EndGoesToTheLastCharacter", "ABC ", 1, {kEnd}, "ABC ", 4},
        EditCase{
            "EndOnAnEmptyLineGivesOneAndTypingAppends", "ABC ", 2, {kCtrlHome, kEnd, "q"}, "Q ", 2},
        EditCase{"CtrlHomeEmptiesTheLine", "ABC ", 3, {kCtrlHome}, "", 1},
        // The refresh cuts the line to 77 and the cursor to 77: the typed
        // character stays, with the cursor on it.
        EditCase{"TypingTheSeventySeventhCharacter",
                 Repeat('A', 76) + " ",
                 77,
                 {"b"},
                 Repeat('A', 76) + "B",
                 77},
        EditCase{
            "TypingOnAFullLine", Repeat('A', 77), 1, {kEnd, "z", "y"}, Repeat('A', 76) + "Y", 77},
        // A re-entry puts a cursor past the end back to the start.
        EditCase{"EntryPutsACursorPastTheEndAtOne", "AB", 3, {}, "AB", 1},
        EditCase{"EntryMakesAnEmptyLineOneBlank", "", 0, {}, " ", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, ShortLineShowsPromptLineTwoBlanksAndTheBlock) {
  Start("PAL ", 2);
  // Cursor 2 is drawn in column 2 + 3 = 5, over the A. Of the three blanks at the end, one belongs
  // to the line and two are written after it.
  EXPECT_EQ(Row(22).substr(0, 9), std::string("?> P") + char(kBlock) + "L   ");
  // A status refresh leaves the text position just after the block.
  EXPECT_EQ(d().TextRow(), 22);
  EXPECT_EQ(d().TextColumn(), 6);
}

TEST_F(CommandLineTest, ALineOf38RunsOnIntoRow23) {
  // The prompt and 37 characters fill the 40 columns of row 22, so character 38 falls in row 23,
  // column 38 - 37 = 1.
  const std::string line = Repeat('A', 37) + "B";
  Start(line, 1);
  EXPECT_EQ(Row(22), std::string("?> ") + char(kBlock) + Repeat('A', 36));
  EXPECT_EQ(Row(23).substr(0, 3), "B  ");
  Keys({kEnd});
  EXPECT_EQ(ws.CursorPosition, 38);
  EXPECT_EQ(Row(22), "?> " + Repeat('A', 37));
  EXPECT_EQ(d().TextCell(23, 1), kBlock);
  EXPECT_EQ(d().TextRow(), 23);
  EXPECT_EQ(d().TextColumn(), 2);
}

TEST_F(CommandLineTest, TheLastCursorPositionIsRow23Column40) {
  Start(Repeat('A', 77), 1);
  Keys({kEnd});
  // 77 - 37 = 40: the prompt and a full line take exactly the 80 cells of the two rows.
  EXPECT_EQ(ws.CursorPosition, 77);
  EXPECT_EQ(d().TextCell(23, 40), kBlock);
  EXPECT_EQ(Row(23).substr(0, 39), Repeat('A', 39));
}

// Lines of 36 and 37 characters get no trailing blanks, which would run into
// row 23; the cells that one more character or the block left there are
// blanked all the same.
TEST_F(CommandLineTest, ShorteningToThirtySevenOrThirtySixLeavesNoStaleCell) {
  Start(Repeat('A', 37) + "B", 1);
  ASSERT_EQ(d().TextCell(23, 1), 'B');
  // At 37 characters WriteLine blanks the first two cells of row 23 before it writes the line, and
  // that removes the B.
  Keys({kDelete});
  EXPECT_EQ(ws.CommandLine.size(), 37u);
  EXPECT_EQ(Row(23).substr(0, 3), "   ");
  // 36 characters with the block one past the end, in column 40; Left
  // moves it back and column 40 is blank again.
  Keys({kDelete, kEnd, kRight});
  ASSERT_EQ(ws.CursorPosition, 37);
  ASSERT_EQ(d().TextCell(22, 40), kBlock);
  // The block moves to column 36 + 3 = 39. The 36 characters end there too, so nothing but
  // WriteLine's separate blank reaches column 40.
  Keys({kLeft});
  EXPECT_EQ(d().TextCell(22, 40), ' ');
  EXPECT_EQ(d().TextCell(22, 39), kBlock);
}

TEST_F(CommandLineTest, CtrlHomeClearsBothRows) {
  Start(Repeat('A', 70) + " ", 1);
  Keys({kCtrlHome});
  EXPECT_EQ(Row(22), std::string("?> ") + char(kBlock) + Repeat(' ', 36));
  EXPECT_EQ(Row(23).substr(0, 32), Repeat(' ', 32));
}

TEST_F(CommandLineTest, ClearingTheRowsStartsOnRow22) {
  Start("ABC ", 1);
  d().MoveTextCursor(21, 1);
  d().PrintText("row 21 stays");
  ClearCommandLineRows(s);
  // From column 3, row 21 has 38 cells left, too few for the 72 blanks, so the text there has to
  // survive.
  EXPECT_EQ(Row(21).substr(0, 12), "row 21 stays");
  EXPECT_EQ(Row(22), Repeat(' ', 40));
  EXPECT_EQ(Row(23).substr(0, 32), Repeat(' ', 32));
}

// A key whose condition does not hold goes back to the poll without a status
// refresh, so it does not restart the blink timer.
TEST_F(CommandLineTest, AKeyThatCannotActRefreshesNothing) {
  const struct {
    const char* name;
    int cursor;
    std::vector<std::string> keys;
    bool refreshed;
  } cases[] = {
      {"Left at the start", 1, {kLeft}, false},
      {"Backspace at the start", 1, {kBackspace}, false},
      {"Up with an empty history", 2, {kUp}, false},
      {"Insert on the last character", 4, {kInsert}, false},
      {"Right", 1, {kRight}, true},
      {"Home at the start", 1, {kHome}, true},
      {"Delete", 1, {kDelete}, true},
      {"a typed character", 1, {"x"}, true},
  };
  for (const auto& c : cases) {
    // The cases share one session, so the blink settings are put back before each F6.
    ws.BlinkIntervalIndex = 1;
    ws.BlinkInterval = 10000;
    Start("ABC ", c.cursor);
    Keys({kF6});
    backend.PushClockStep(0.2);
    for (const std::string& k : c.keys) backend.PushKey(k);
    backend.PushClockStep(0.1);  // 0.3 s after F6, 0.1 s after a refresh
    ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
    // An ignored key lets the whole 0.3 s count, so the blink falls due and hides the block. A key
    // that refreshes restarts the timer, and after 0.1 s the block is still shown.
    EXPECT_EQ(s.main.blink_shown, c.refreshed) << c.name;
  }
}

TEST_F(CommandLineTest, BlinkHidesAndShowsTheBlockAndMovesTheTextPosition) {
  Start("PAL ", 1);
  Keys({kF6});
  EXPECT_EQ(d().TextCell(22, 4), kBlock);
  backend.PushClockStep(0.3);
  ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  // The first tick flips the phase and writes the line without the block, which uncovers the P in
  // column 4.
  EXPECT_FALSE(s.main.blink_shown);
  EXPECT_EQ(d().TextCell(22, 4), 'P');
  // The line ended with a line end.
  EXPECT_EQ(d().TextRow(), 23);
  EXPECT_EQ(d().TextColumn(), 1);
  backend.PushClockStep(0.3);
  ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  EXPECT_TRUE(s.main.blink_shown);
  EXPECT_EQ(d().TextCell(22, 4), kBlock);
  // On this tick the block is the last thing written, and it ends with a line end as well, so the
  // text position is the same in both phases.
  EXPECT_EQ(d().TextRow(), 23);
  EXPECT_EQ(d().TextColumn(), 1);
}

TEST_F(CommandLineTest, TypingRestartsTheBlinkTimer) {
  Start("PAL ", 1);
  Keys({kF6});
  backend.PushClockStep(0.2);
  backend.PushText("x");
  backend.PushClockStep(0.2);
  ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  // 0.4 s have passed in all, but only 0.2 s since the typed character; without the restart the
  // block would be hidden by now.
  EXPECT_TRUE(s.main.blink_shown);
  EXPECT_EQ(d().TextCell(22, 5), kBlock);
}

TEST_F(CommandLineTest, AHiddenBlockComesBackOnTheNextRefresh) {
  Start("PAL ", 1);
  Keys({kF6});
  backend.PushClockStep(0.3);
  ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  ASSERT_FALSE(s.main.blink_shown);
  Keys({kRight});
  EXPECT_EQ(d().TextCell(22, 5), kBlock);
  // The refresh shows the block without changing the phase.
  EXPECT_FALSE(s.main.blink_shown);
}

TEST_F(CommandLineTest, CommitPushesTheLineWithABlankAndTheStatementGetsItBack) {
  Start(" ", 1);
  Commit("abc");
  EXPECT_EQ(ws.HistoryCount, 1);
  // One blank comes from typing and one from the commit. The statement's end drops one again,
  // which leaves "ABC " and the cursor on its blank, in column 7.
  EXPECT_EQ(ws.CommandHistory[1], "ABC  ");
  EXPECT_EQ(ws.CommandLine, "ABC ");
  EXPECT_EQ(ws.CursorPosition, 4);
  EXPECT_EQ(Row(22).substr(0, 7), std::string("?> ABC") + char(kBlock));
}

TEST_F(CommandLineTest, ASixteenthCommitDropsTheOldest) {
  Start(" ", 1);
  for (int i = 1; i <= 16; ++i) Commit("X" + std::to_string(i));
  // The commit shifts the slots up from the top down, so X2 overwrites X1 in slot 15, and the
  // count stays at its limit.
  EXPECT_EQ(ws.HistoryCount, 15);
  EXPECT_EQ(ws.CommandHistory[1], "X16  ");
  EXPECT_EQ(ws.CommandHistory[15], "X2  ");
}

TEST_F(CommandLineTest, UpRecallsOlderLinesAndStopsAtTheOldest) {
  Start(" ", 1);
  for (const char* line : {"A1", "A2", "A3"}) Commit(line);
  Keys({kUp});
  EXPECT_EQ(ws.CommandLine, "A3  ");
  EXPECT_EQ(ws.HistoryPosition, 1);
  // Two of these four keys move, to slots 2 and 3; the others find the position equal to the count
  // and are ignored.
  Keys({kUp, kUp, kUp, kUp});
  EXPECT_EQ(ws.CommandLine, "A1  ");
  EXPECT_EQ(ws.HistoryPosition, 3);
}

TEST_F(CommandLineTest, UpWithAnEmptyHistoryDoesNothing) {
  Start("ABC ", 2);
  Keys({kUp});
  EXPECT_EQ(ws.CommandLine, "ABC ");
  EXPECT_EQ(ws.CursorPosition, 2);
  EXPECT_EQ(ws.HistoryPosition, 0);
  // The check for older lines comes before the save into slot 0, so an ignored Up leaves that slot
  // alone.
  EXPECT_EQ(ws.CommandHistory[0], "");
}

TEST_F(CommandLineTest, DownFromSlotOneBringsBackTheUnfinishedLine) {
  Start(" ", 1);
  Commit("A1");
  Keys({kCtrlHome, "u", "n", "f", "i", "n", "i", "s", "h", "e", "d"});
  Keys({kUp});
  EXPECT_EQ(ws.CommandLine, "A1  ");
  // The cursor was past the recalled line's end: it comes onto its last
  // character.
  EXPECT_EQ(ws.CursorPosition, 4);
  // WriteLine covers nine cells here: the prompt, four characters and two blanks. The rest of the
  // longer line is gone because ShowHistorySlot clears the rows.
  EXPECT_EQ(Row(22).substr(0, 12), std::string("?> A1 ") + char(kBlock) + "     ");
  Keys({kDown});
  EXPECT_EQ(ws.CommandLine, "UNFINISHED ");
  EXPECT_EQ(ws.HistoryPosition, 0);
  // Down with nothing recalled empties the line.
  Keys({kDown});
  EXPECT_EQ(ws.CommandLine, "");
  EXPECT_EQ(Row(22).substr(0, 6), std::string("?> ") + char(kBlock) + "  ");
  EXPECT_EQ(ws.CursorPosition, 1);
}

TEST_F(CommandLineTest, ARecalledLineCommittedAgainMovesToTheFront) {
  Start(" ", 1);
  for (const char* line : {"A1", "A2", "A3"}) Commit(line);
  Keys({kUp, kUp});
  ASSERT_EQ(ws.CommandLine, "A2  ");
  // A2 is in slot 2, between A3 and A1. The commit first closes that gap, moving A1 to slot 2 and
  // lowering the count to 2, then shifts A3 and A1 up and puts the new line in slot 1.
  Keys({kEnter, Ext(keys::kF4)});
  EXPECT_EQ(ws.HistoryCount, 3);
  EXPECT_EQ(ws.CommandHistory[1], "A2   ");  // one more trailing blank
  EXPECT_EQ(ws.CommandHistory[2], "A3  ");
  EXPECT_EQ(ws.CommandHistory[3], "A1  ");
  EXPECT_EQ(ws.HistoryPosition, 0);
  EXPECT_EQ(ws.CommandLine, "A2  ");
}

TEST_F(CommandLineTest, TheOldestRecalledLineCommittedFromAFullHistory) {
  Start(" ", 1);
  for (int i = 1; i <= 15; ++i) Commit("X" + std::to_string(i));
  for (int i = 0; i < 15; ++i) backend.PushKey(kUp);
  Keys({});
  ASSERT_EQ(ws.HistoryPosition, 15);
  ASSERT_EQ(ws.CommandLine, "X1  ");
  // With slot 15 recalled there is nothing above it to move down. The count drops to 14, the shift
  // writes X2 over X1 in slot 15, and the count returns to 15.
  Keys({kEnter, Ext(keys::kF4)});
  EXPECT_EQ(ws.HistoryCount, 15);
  EXPECT_EQ(ws.CommandHistory[1], "X1   ");
  EXPECT_EQ(ws.CommandHistory[2], "X15  ");
  EXPECT_EQ(ws.CommandHistory[15], "X2  ");
}

TEST_F(CommandLineTest, ALongHistoryLineIsCutTo77WhenRecalled) {
  Start(Repeat('A', 76) + " ", 77);
  Keys({kEnter, Ext(keys::kF4)});
  // The commit's blank makes 78 characters, and the history stores them uncut; the limit of 77 is
  // applied after the recall.
  ASSERT_EQ(ws.CommandHistory[1].size(), 78u);
  Keys({kCtrlHome, kUp});
  EXPECT_EQ(ws.CommandLine, Repeat('A', 76) + " ");
  // A recall only ever lowers the cursor, so the 1 set by Ctrl+Home stays.
  EXPECT_EQ(ws.CursorPosition, 1);
}

// After Enter the statement stays on the line as a selection: a typed
// character starts the line afresh, every other key of the line works on the
// statement as on any line.
struct KeptCase {
  const char* name;
  std::vector<std::string> keys;
  std::string want_line;
  int want_cursor;
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class KeptStatementTest : public CommandLineTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptStatementTest, TheFirstKeyReplacesOrEditsIt) {
  const KeptCase& c = GetParam();
  Start(" ", 1);
  Commit("ab 12");
  ASSERT_EQ(ws.CommandLine, "AB 12 ");
  ASSERT_EQ(ws.CursorPosition, 6);
  Keys(c.keys);
  EXPECT_EQ(ws.CommandLine, c.want_line);
  EXPECT_EQ(ws.CursorPosition, c.want_cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptStatementTest,
    ::testing::Values(KeptCase{"ALetterStartsANewLine", {"s"}, "S ", 2},
                      KeptCase{"ADigitStartsANewLine", {"7"}, "7 ", 2},
                      KeptCase{"ABlankStartsANewLine", {" "}, "  ", 2},
                      KeptCase{"OnlyTheFirstCharacterReplaces", {"s", "a"}, "SA ", 3},
                      KeptCase{"BackspaceEditsItsEnd", {kBackspace, "3"}, "AB 13 ", 6},
                      KeptCase{"LeftEditsItsLastCharacter", {kLeft, "9"}, "AB 19 ", 6},
                      KeptCase{"HomeEditsItsStart", {kHome, "x"}, "XB 12 ", 2},
                      KeptCase{"EndStaysOnItsBlank", {kEnd, "x"}, "AB 12X ", 7},
                      KeptCase{"DeleteTakesItsBlank", {kDelete}, "AB 12", 6},
                      KeptCase{"InsertOnItsBlankDoesNothing", {kInsert}, "AB 12 ", 6},
                      KeptCase{"RightGoesPastItsEnd", {kRight, "x"}, "AB 12 X ", 8},
                      KeptCase{"UpRecallsItFromTheHistory", {kUp}, "AB 12  ", 6},
                      KeptCase{"DownEmptiesTheLine", {kDown}, "", 1},
                      KeptCase{"CtrlHomeEmptiesTheLine", {kCtrlHome}, "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour that the glyph in a cell is drawn in (0 for a blank cell).
int InkOf(const Display& d, int row, int column) {
  int ink = 0;
  for (int y = (row - 1) * 8; y < row * 8; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) ink = std::max<int>(ink, d.Pixel(x, y));
  }
  return ink;
}

TEST_F(CommandLineTest, AKeptStatementIsDrawnQuieterUntilTheFirstKey) {
  Start(" ", 1);
  const int text = d().TextColourIndex();
  const std::string statement = Repeat('A', 37) + "BCD";
  Commit(statement);
  ASSERT_EQ(ws.CommandLine, statement + " ");
  // The rows hold what they hold for any line of its length: the prompt, the
  // statement running on into row 23, and the block after it.
  EXPECT_EQ(Row(22), "?> " + Repeat('A', 37));
  EXPECT_EQ(Row(23).substr(0, 6), std::string("BCD") + char(kBlock) + "  ");
  // The prompt and the block are in the text colour, the statement's own
  // cells in one other colour: with the default palette, entry 7, the light
  // grey of the reference text.
  EXPECT_EQ(InkOf(d(), 22, 1), text);
  EXPECT_EQ(InkOf(d(), 23, 4), text);
  const int kept = InkOf(d(), 22, 4);
  EXPECT_EQ(kept, 7);
  EXPECT_NE(kept, text);
  for (int column = 4; column <= 40; ++column) EXPECT_EQ(InkOf(d(), 22, column), kept) << column;
  for (int column = 1; column <= 3; ++column) EXPECT_EQ(InkOf(d(), 23, column), kept) << column;
  EXPECT_EQ(d().TextColourIndex(), text);
  // A blink draws the line again, still marked.
  backend.PushClockStep(0.3);
  ASSERT_EQ(RunUntilIdle(s, Next::Idle), Next::Idle);
  EXPECT_EQ(InkOf(d(), 23, 1), kept);
  // The first key of the line ends the selection, even one that moves
  // nothing: the statement is drawn in the text colour again.
  Keys({kInsert});
  EXPECT_EQ(ws.CommandLine, statement + " ");
  for (int column = 4; column <= 40; ++column) EXPECT_EQ(InkOf(d(), 22, column), text) << column;
  for (int column = 1; column <= 3; ++column) EXPECT_EQ(InkOf(d(), 23, column), text) << column;
}

TEST_F(CommandLineTest, ACharacterTypedOverAKeptStatementClearsBothRows) {
  Start(" ", 1);
  Commit(Repeat('A', 37) + "BCD");
  Keys({"s"});
  EXPECT_EQ(Row(22), std::string("?> S") + char(kBlock) + Repeat(' ', 35));
  EXPECT_EQ(Row(23), Repeat(' ', 40));
  EXPECT_EQ(InkOf(d(), 22, 4), d().TextColourIndex());
}

TEST_F(CommandLineTest, KeysOffTheLineLeaveTheStatementKept) {
  Start(" ", 1);
  Commit("ab 12");
  // F6 changes the blink rate and draws the line again: still marked, and
  // the next character still replaces it.
  Keys({kF6});
  EXPECT_EQ(InkOf(d(), 22, 4), 7);
  Keys({"x"});
  EXPECT_EQ(ws.CommandLine, "X ");
}

}  // namespace
}  // namespace tovik
