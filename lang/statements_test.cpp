// Statement entry: the length rule, the keywords, and every message of
// statement entry, the operand parser and the assignment, as the user sees
// them on the command line.
#include "lang/statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_system.h"
#include "tests/session_fixture.h"

namespace tovik {
namespace {

using test::SessionFixture;

// The expected numbers are the enumerators' own values, with 0 for None, so renumbering Keyword
// breaks this table as surely as a change in the matching does.
TEST(Statement, RecognisesAKeywordOnlyWhenABlankFollowsIt) {
  const struct {
    const char* line;
    int keyword;
  } cases[] = {
      {"RC 1,2 ", 1},
      {"RB 1,2 ", 2},
      {"BL 1,2 ", 3},
      {"SORT L0[0-9] ", 4},
      {"MC 1,2 ", 5},
      {"SAVE PAL,A ", 6},
      {"LOAD PAL,A ", 7},
      {"AND 1,2 ", 8},
      {"OR 1,2 ", 9},
      {"INC L0[0] ", 10},
      {"DEC L0[0] ", 11},
      {"COLOR 5 ", 12},
      {"RD 1,2 ", 13},
      {"FADE CMP[0][0],0,0,0 ", 17},
      {"FADEX 1,2 ", 0},
      {"ADJUST PAL[0],HUE,5 ", 18},
      {"TINT PAL[0],1,2,3,4 ", 19},
      {"CHECK PAL ", 20},
      {"CHECKPAL ", 0},
      {"MOVE PAL[0-9],20 ", 21},
      {"SWAP PAL[0],PAL[1] ", 22},
      {"ORDER PAL[0-255],HUE ", 23},
      {"MOVEPAL[0],1 ", 0},
      {"RAMP PAL[0-9] ", 24},
      {"RAMPS PAL[0-9] ", 0},
      {"RC,PAL[0][0],1,2 ", 0},  // no blank after RC
      {"RCX=5 ", 0},
      {" RC 1,2 ", 0},  // a blank before the keyword
      {"rc 1,2 ", 0},   // the line holds upper case; lower case is no keyword
      {"ORX 1 ", 0},
      {"R", 0},
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(RecogniseKeyword(c.line)), c.keyword) << c.line;
}

TEST(Statement, NamesEveryParseStatus) {
  EXPECT_STREQ(ParseStatusMessage(ParseStatus::SyntaxError), "Syntax Error!");
  EXPECT_STREQ(ParseStatusMessage(ParseStatus::Overflow), "Overflow!");
  EXPECT_STREQ(ParseStatusMessage(ParseStatus::UnknownTable), "Unknown Array!...");
  EXPECT_STREQ(ParseStatusMessage(ParseStatus::FileNameTooLong), "Filename too long!");
  // A value outside the four named cases takes the switch's default branch instead of returning no
  // text.
  EXPECT_STREQ(ParseStatusMessage(static_cast<ParseStatus>(-7)), "Error!");
  // Ok has no text of its own and falls to the same default, so a caller must test for success
  // before asking for a message.
  EXPECT_STREQ(ParseStatusMessage(ParseStatus::Ok), "Error!");
}

struct MessageCase {
  const char* name;
  const char* line;  // as typed, with the blank that typing leaves
  // Compared exactly, case included: a missing "=" gives "Syntax ERROR!", while a bad operand
  // gives "Syntax Error!" from ParseStatusMessage.
  const char* message;
};

// The length rule counts what is left after trimming: "RCX=5 " leaves 5 characters and is "What?",
// while "RCX=55 " leaves 6, reaches the assignment and fails on its table name instead.
TEST(Statement, ShowsEachMessageAtTheTextPositionAndWaitsForAKey) {
  const MessageCase cases[] = {
      {"keyword alone is too short", "INC ", "What?"},
      {"five characters are too short", "RC 1 ", "What?"},
      {"blanks at the ends do not count", "   A=1   ", "What?"},
      // The length rule comes before everything else.
      {"short assignment", "RCX=5 ", "What?"},
      {"no table in the target", "RCX=55 ", "Unknown Array!..."},
      {"unknown target", "XYZ[1]=5 ", "Unknown Array!..."},
      {"keyword without blank and no =", "RC,PAL[0][0],1,2 ", "Syntax ERROR!"},
      {"assignment without =", "PAL[1][0] ", "Syntax ERROR!"},
      {"blank before a keyword makes an assignment", " RC 1,2,3 ", "Syntax ERROR!"},
      {"colour literal", "PAL[0-255][0]=RGB(1,2,3) ", "Overflow!"},
      {"first pair of 5 characters", "PAL[10000][0]=1 ", "Overflow!"},
      {"second pair outside 16 bits", "PAL[0][99999]=1 ", "Overflow!"},
      {"exponent outside 16 bits", "L0[0]=1E9 ", "Overflow!"},
      {"source without second pair", "L0[0]=PAL[5] ", "Syntax Error!"},
      {"target without second pair", "CMP[3]=5 ", "Syntax Error!"},
      {"second pair not closed", "CMP[1-2][3=1 ", "Syntax Error!"},
      {"first pair not closed", "HL[4=1 ", "Syntax Error!"},
      {"dash between the pairs", "PAL[1]-[2-3]=1 ", "Syntax Error!"},
      // The file commands report through the same path.
      {"file name tail of 13 characters", "SAVE PAL,C:\\DIR\\ABCDEFGHI.PAL ", "Filename too long!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": \"" + c.line + "\"");
    // A new session for each line, so that neither messages nor descriptor row 0 carry over from
    // the case before.
    SessionFixture f;
    f.Enter(c.line, "x");
    // Must stop here on a wrong count, because shown[0] is read below.
    ASSERT_EQ(f.shown.size(), 1u);
    const std::string text = c.message;
    EXPECT_EQ(f.shown[0].text, text);
    EXPECT_EQ(f.FirstMessageAtStart(text.size()), text);
    // The message ends with a line end.
    EXPECT_EQ(f.shown[0].after, (SessionFixture::TextPosition{f.before.row + 1, 1}));
    // The "x" passed to Enter is the only key meant for the message; were it still in the script,
    // the message would not have waited for it.
    EXPECT_TRUE(f.backend.ScriptEmpty()) << "the key that dismisses the message";
    EXPECT_EQ(f.ws.CommandLine, c.line) << "the command line shows what was typed";
  }
}

TEST(Statement, ASecondPairInsideTheFirstRunsAsTheBracketsPositionsSay) {
  // Each statement does exactly what its plain spelling does, on the same
  // tables: nothing is refused, and nothing else changes.
  struct Case {
    const char* nested;
    const char* plain;
  };
  // The plain column is not just the nested one without its stray bracket: 56 becomes 0 in the
  // second row, and 179 becomes 0 in the third.
  const Case cases[] = {
      {"PAL[1[2]]=5 ", "PAL[1][2]=5 "},
      {"SORT CMP[[0-31][56-127],15 ", "SORT CMP[0-31][0-127],15 "},
      {"CMP[28][45]=CMP[31[][179] ", "CMP[28][45]=CMP[31][0] "},
      {"BM[1-2[3]]=L0[4-5] ", "BM[1-2][3]=L0[4-5] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nested);
    Workspace nested;
    for (int i = 0; i < kPalEntries; ++i) nested.PAL[i] = {int16_t(i % 64), int16_t(i / 4), 9};
    // 37 is odd, so 256 entries in a row hold 256 different values and a wrong index shows up as a
    // wrong value. In the third case column 0 of level 31 holds 0, but column 179 holds 179 * 37 %
    // 256 = 223.
    for (int i = 0; i < kCmpEntries; ++i) nested.CMP[i] = static_cast<int16_t>((i * 37) % 256);
    for (auto& row : nested.LRows) {
      for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<int16_t>((i * 11) % 256);
    }
    // Copied after the tables are filled and before either command line is set, so the two
    // workspaces differ in nothing but the statement.
    Workspace plain = nested;
    nested.CommandLine = c.nested;
    plain.CommandLine = c.plain;
    // One file system can serve both runs, since no case here is a SAVE or LOAD.
    auto files = MakeMemoryFileSystem();
    const Outcome a = ExecuteStatement(nested, *files);
    const Outcome b = ExecuteStatement(plain, *files);
    // Needed beside the comparison below: two statements refused with the same message would also
    // leave equal reports and equal tables.
    EXPECT_TRUE(a.reports.empty());
    EXPECT_EQ(a.reports, b.reports);
    EXPECT_EQ(nested.PAL, plain.PAL);
    EXPECT_EQ(nested.CMP, plain.CMP);
    EXPECT_EQ(nested.BM, plain.BM);
    EXPECT_EQ(nested.LRows, plain.LRows);
  }
}

TEST(Statement, ReturnsWhatItChangedAndWhatTheDisplayMustFollow) {
  struct Case {
    const char* name;
    const char* line;  // as committed, with the appended blank
    std::vector<TableId> changed;
    // Follows the table named in descriptor row 0, not `changed`: the refused RAMP has already put
    // PAL there, so it uploads with nothing changed.
    bool upload;
    bool text_colour;
    size_t reports;
  };
  const Case cases[] = {
      {"an assignment", "L0[0-9]=5 ", {TableId::L0}, false, false, 0},
      {"an assignment that changes nothing", "L0[0]=L0[0] ", {}, false, false, 0},
      {"a palette target uploads", "PAL[0][0]=9 ", {TableId::Pal}, true, false, 0},
      {"even when nothing changed", "PAL[0][0]=PAL[0][0] ", {}, true, false, 0},
      {"a range command", "RC CMP[0-31][0-255],1,2 ", {TableId::Cmp}, false, false, 0},
      {"MC fills its L row", "MC L2,0-63,0-63,0-63 ", {TableId::L2}, false, false, 0},
      {"COLOR sets the text colour", "COLOR 7 ", {}, false, true, 0},
      {"a refused statement", "L0[0]=99999 ", {}, false, false, 1},
      {"a short line", "L0=1 ", {}, false, false, 1},
      {"FADE writes the colour map",
       "FADE CMP[0-31][0-255],0,0,0 ",
       {TableId::Cmp},
       false,
       false,
       0},
      {"a FADE that is refused", "FADE CMP[0-31][0-255],99,0,0 ", {}, false, false, 1},
      {"ADJUST changes the palette", "ADJUST PAL[0-255],HUE,90 ", {TableId::Pal}, true, false, 0},
      {"TINT changes the palette", "TINT PAL[5],63,0,0,50 ", {TableId::Pal}, true, false, 0},
      {"a TINT that changes nothing", "TINT PAL[5],63,0,0,0 ", {}, true, false, 0},
      {"CHECK changes nothing", "CHECK CMP ", {}, false, false, 0},
      {"RAMP changes the palette", "RAMP PAL[0-63],OKLCH ", {TableId::Pal}, true, false, 0},
      {"a RAMP with nothing between", "RAMP PAL[8-7] ", {}, true, false, 0},
      {"a RAMP that is refused", "RAMP PAL[0-63],HSV ", {}, true, false, 1},
      {"a FADE that keeps entries",
       "FADE CMP[0-31][0-255],0,0,0,KEEP[250-255] ",
       {TableId::Cmp},
       false,
       false,
       0},
      {"a load", "LOAD PAL,A.PAL ", {TableId::Pal}, true, false, 0},
      {"a load that is refused", "LOAD CMP,A.PAL ", {}, false, false, 1},
  };
  for (const Case& c : cases) {
    // Row 0 outlives a statement, so a shared workspace would let a palette case turn on the
    // upload of the next one. "L0=1 " is rejected before anything is parsed and expects no upload,
    // which holds only if a new workspace does not start with PAL in row 0.
    Workspace ws;
    for (int i = 0; i < kCmpFileEntries; ++i) ws.CMP[i] = static_cast<int16_t>(i % 7);
    for (int i = 0; i < kPalEntries; ++i) ws.PAL[i] = {static_cast<int16_t>(i % 64), 2, 3};
    auto fs = MakeMemoryFileSystem();
    // 768 bytes are 256 entries of three components, all 5. Entry 0 starts as {0, 2, 3}, so the
    // load has something to change.
    ASSERT_EQ(WriteWholeFile(*fs, "A.PAL", std::string(768, '\x05')), 0);
    ws.CommandLine = c.line;
    const Outcome out = ExecuteStatement(ws, *fs);
    TableSet want;
    for (const TableId t : c.changed) want.Add(t);
    // Whole sets are compared, so a table reported without being expected fails as well as one
    // left out.
    EXPECT_TRUE(out.changed == want) << c.name;
    EXPECT_EQ(out.upload_palette, c.upload) << c.name;
    EXPECT_EQ(out.text_colour, c.text_colour) << c.name;
    EXPECT_EQ(out.reports.size(), c.reports) << c.name;
  }
}

TEST(Statement, RejectedLineIsStillTheNewestHistoryEntry) {
  SessionFixture f;
  f.Enter("INC ");
  ASSERT_EQ(f.shown.size(), 1u);
  // The history keeps one blank more than the command line shows: "INC " is stored as "INC  ".
  EXPECT_EQ(f.ws.CommandHistory[1], "INC  ");
  EXPECT_EQ(f.ws.CommandLine, "INC ");
}

TEST(Statement, ExtendedKeyDismissesAMessageWhole) {
  SessionFixture plain;
  plain.Enter("INC ");
  SessionFixture f;
  // If only part of the left-arrow key were taken, the rest would stay in the script or move the
  // cursor away from where the plain session has it.
  f.Enter("INC ", keys::Extended(keys::kLeft));
  ASSERT_EQ(f.shown.size(), 1u);
  EXPECT_TRUE(f.backend.ScriptEmpty());
  EXPECT_EQ(f.ws.CursorPosition, plain.ws.CursorPosition);
  EXPECT_EQ(f.ws.CommandLine, plain.ws.CommandLine);
}

TEST(Statement, SuccessfulStatementShowsNoMessageAndKeepsTheLine) {
  SessionFixture f;
  // The leading blank rules out a keyword, and the blanks around "=" must not disturb either
  // operand.
  f.Enter(" L0[3] = 7 ");  // a blank before an assignment is allowed
  EXPECT_TRUE(f.shown.empty());
  EXPECT_EQ(f.ws.LRows[0][3], 7);
  EXPECT_EQ(f.ws.CommandLine, " L0[3] = 7 ");
}

// Reads the display's palette, not the workspace's; the two differ until an upload copies one to
// the other.
Rgb6 Shown(SessionFixture& f, int entry) { return f.backend.display().Palette()[entry]; }

void ExpectRgb(Rgb6 c, int r, int g, int b) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
}

// Each step writes PAL[5] directly, behind the statements' back, then runs a line that leaves that
// entry alone. The display shows the new colour only if that line uploaded. One session serves
// throughout, because what row 0 keeps between statements is the point.
TEST(Statement, UploadsThePaletteAfterAPalTargetAndAfterLaterStatementsThatParseNothing) {
  SessionFixture f;
  f.Enter("PAL[0-63][0-2]=0-63 ");
  ExpectRgb(Shown(f, 5), 5, 5, 5);
  ExpectRgb(Shown(f, 63), 63, 63, 63);

  // Row 0 still names PAL, so a statement that parses no operand uploads the
  // palette again.
  f.ws.PAL[5] = {1, 2, 3};
  // Too short to be parsed, yet ExecuteStatement checks row 0 after every outcome, "What?"
  // included.
  f.Enter("INC ");
  ExpectRgb(Shown(f, 5), 1, 2, 3);
  f.ws.PAL[5] = {4, 5, 6};
  f.Enter("COLOR 5 ");
  ExpectRgb(Shown(f, 5), 4, 5, 6);

  // A refused source still leaves PAL in row 0.
  f.ws.PAL[5] = {7, 8, 9};
  f.Enter("PAL[0][0]=RGB(1,2,3) ");
  ExpectRgb(Shown(f, 5), 7, 8, 9);

  // A target without a table name leaves -1 in row 0: no upload after it.
  f.Enter("XYZ[1]=5 ");
  // Set after the XYZ line, so the check below is about the INC that follows it.
  f.ws.PAL[5] = {10, 11, 12};
  f.Enter("INC ");
  ExpectRgb(Shown(f, 5), 7, 8, 9);

  // A target of another table does not upload either.
  f.Enter("L0[0]=5 ");
  // The workspace still holds {10, 11, 12}, so a mistaken upload would show here.
  ExpectRgb(Shown(f, 5), 7, 8, 9);
}

}  // namespace
}  // namespace tovik
