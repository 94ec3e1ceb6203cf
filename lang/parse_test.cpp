/*
 * Pins down how typed text becomes numbers and operands, and how a parsed target is put in order.
 * The cases sit in tables that a loop runs through, with the case's name or text in the failure
 * message, so one wrong row does not hide the next. Operand cases go through a Workspace: the
 * parser writes a descriptor row, and the test reads that row back only after the status says it
 * was accepted. Two further tests start from a refused text and show what the row holds then. The
 * rows for malformed text matter as much as the valid ones, since they fix which status a refusal
 * gives.
 */
#include "lang/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tovik {
namespace {

// One text and the double it must read as. The value is compared exactly, so a row for a fraction
// such as .1 also demands correct rounding down to the last bit.
struct NumberCase {
  const char* name;
  const char* text;
  double value;
};

// Text that is no number gives 0, not an error. The "&" counts only as the first character after
// blanks are removed, so "-&H10" takes the decimal path, finds no digit after the sign and gives
// 0. The exponent with twenty digits stops growing once it passes 100000, here at 999999, while
// its remaining digits are still consumed; it therefore cannot overflow the integer that holds it.
TEST(ReadNumber, ReadsDecimalBasedAndJunkTexts) {
  const NumberCase cases[] = {
      {"integer", "42", 42},
      {"plus sign", "+7", 7},
      {"minus sign", "-3", -3},
      {"fraction", "1.5", 1.5},
      {"point first", ".25", 0.25},
      {"point last", "5.", 5},
      {"exponent E", "1E3", 1000},
      {"exponent D", "2D2", 200},
      {"negative exponent", "25E-1", 2.5},
      {"exponent with plus", "3E+2", 300},
      {"lower-case exponent", "1e2", 100},
      {"exponent without digits", "7E", 7},
      {"blanks ignored", " 1 2 . 5 ", 12.5},
      {"trailing junk", "12ABC", 12},
      {"stops at second point", "1.2.3", 1.2},
      {"empty", "", 0},
      {"letters only", "ABC", 0},
      {"sign only", "-", 0},
      {"two signs", "--3", 0},
      {"exponent alone", "E3", 0},
      {"point alone", ".", 0},
      {"hexadecimal", "&HFF", 255},
      {"hexadecimal stops at junk", "&H1G", 1},
      {"octal with O", "&O17", 15},
      {"octal bare", "&17", 15},
      {"octal stops at 8", "&78", 7},
      {"ampersand alone", "&", 0},
      {"hexadecimal without digits", "&H", 0},
      {"sign before ampersand", "-&H10", 0},
      {"huge exponent", "1E999", std::numeric_limits<double>::infinity()},
      {"huge negative", "-1E999", -std::numeric_limits<double>::infinity()},
      {"tiny exponent", "1E-999", 0},
      {"exponent of many digits", "1E99999999999999999999",
       std::numeric_limits<double>::infinity()},
      {"zero with huge exponent", "0E999", 0},
      // The edges of the range come out the same in every build.
      {"largest double", "1.7976931348623157E308", std::numeric_limits<double>::max()},
      {"just past the largest", "1.7976931348623159E308", std::numeric_limits<double>::infinity()},
      {"smallest subnormal", "5E-324", std::numeric_limits<double>::denorm_min()},
      {"below half the smallest subnormal", "2E-324", 0},
      {"rounded to nearest", ".1", 0.1},
  };
  for (const auto& c : cases) {
    // Plain equality also works for the infinite rows, where a comparison by tolerance would
    // subtract infinity from infinity and get NaN.
    EXPECT_EQ(ReadNumber(c.text), c.value) << c.name << ": " << c.text;
  }
}

// The rounding starts from the floor, which matters for negative halves: -1.5 has floor -2, which
// is even and stays, while -0.5 has floor -1, which is odd and moves up to 0. The value just below
// one half must give 0; adding 0.5 and taking the floor would give 1, because that sum itself
// rounds up to 1.
TEST(RoundHalfEven, TakesTheEvenNeighbourOfAnExactHalf) {
  const struct {
    double in, out;
  } cases[] = {{2.5, 2},
               {3.5, 4},
               {1.5, 2},
               {0.5, 0},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {2.4, 2},
               {2.6, 3},
               {-2.6, -3},
               {0, 0},
               {32767.5, 32768},
               {0.49999999999999994, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  // Infinity has to come through as infinity so that the range check in ReadInt16 can refuse it,
  // as its 1E999 row expects.
  EXPECT_TRUE(std::isinf(RoundHalfEven(std::numeric_limits<double>::infinity())));
}

// The range is checked after rounding: 32767.4 rounds to 32767 and fits, while 32767.5 lies
// halfway, goes to the even 32768 and is refused. Hexadecimal follows the same limit, so &HFFFF is
// 65535 and too large, not -1.
TEST(ReadInt16, RefusesWhatDoesNotFitSixteenBits) {
  const struct {
    const char* text;
    std::optional<int16_t> value;
  } cases[] = {
      {"32767", 32767},
      {"-32768", -32768},
      {"32767.4", 32767},
      {"32767.5", std::nullopt},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"1E9", std::nullopt},
      {"99999", std::nullopt},
      {"&HFFFF", std::nullopt},
      {"&H7FFF", 32767},
      {"2.5", 2},
      {"3.5", 4},
      {"ABC", 0},
      {"1E999", std::nullopt},
  };
  // Comparing the optionals keeps a refusal apart from a zero: "ABC" must hold 0, and nullopt
  // would fail there.
  for (const auto& c : cases) EXPECT_EQ(ReadInt16(c.text), c.value) << c.text;
}

struct OperandCase {
  const char* name;
  const char* text;
  // Both the argument to ParseOperand and the index of the descriptor row read back, so it must be
  // 0 for a target or 1 for a source.
  int row;
  ParseStatus status;
  OperandDescriptor d;  // checked only when the status is Ok
};

constexpr ParseStatus kOk = ParseStatus::Ok;
constexpr ParseStatus kSyntax = ParseStatus::SyntaxError;
constexpr ParseStatus kOverflow = ParseStatus::Overflow;
constexpr ParseStatus kUnknown = ParseStatus::UnknownTable;

// The first "-" splits a pair, so "5--3" is 5 and -3, while "-5" is an empty left side, read as 0,
// and 5. A source with no known table name is wrapped in brackets and read as a constant: "XYZ[1]"
// becomes "[XYZ[1]]", whose first pair "XYZ[1" has five characters and overflows, whereas "ABC" is
// short enough and reads 0. The same unknown name as a target is refused before its brackets are
// looked at.
TEST(ParseOperand, ParsesTargetsSourcesAndRefusesMalformedText) {
  const OperandCase cases[] = {
      {"worked example target", "PAL [ 0 - 15 ] [ 2 ]", 0, kOk, {1, 0, 15, 2, 2}},
      {"worked example source", "0-63", 1, kOk, {0, 0, 63, -1, -1}},
      {"single palette cell", "PAL[5][0]", 0, kOk, {1, 5, 5, 0, 0}},
      {"colour map", "CMP[3][0-255]", 0, kOk, {2, 3, 3, 0, 255}},
      {"bitmap", "BM[1-2][3-4]", 0, kOk, {8, 1, 2, 3, 4}},
      {"HL range", "HL[3-7]", 0, kOk, {3, 3, 7, -1, -1}},
      {"HL ignores a second pair", "HL[3-7][9]", 0, kOk, {3, 3, 7, -1, -1}},
      {"L2", "L2[9]", 0, kOk, {6, 9, 9, -1, -1}},
      {"L3 source", "L3[255-0]", 1, kOk, {7, 255, 0, -1, -1}},
      {"trailing junk ignored", "L0[1-5]XYZ", 0, kOk, {4, 1, 5, -1, -1}},
      {"descending bounds kept", "L0[9-2]", 0, kOk, {4, 9, 2, -1, -1}},
      {"empty left side reads 0", "L0[-5]", 0, kOk, {4, 0, 5, -1, -1}},
      {"empty right side reads 0", "L0[5-]", 0, kOk, {4, 5, 0, -1, -1}},
      {"negative last bound", "L0[5--3]", 0, kOk, {4, 5, -3, -1, -1}},
      {"empty pair reads 0", "L0[]", 0, kOk, {4, 0, 0, -1, -1}},
      {"second pair has no length rule", "PAL[0][00002]", 0, kOk, {1, 0, 0, 2, 2}},
      {"second pair negative last", "PAL[0][0--32768]", 0, kOk, {1, 0, 0, 0, -32768}},
      {"exponent in a bound", "L0[1E2]", 0, kOk, {4, 100, 100, -1, -1}},
      {"hexadecimal bound", "L0[&HFF]", 0, kOk, {4, 255, 255, -1, -1}},
      {"constant", "7", 1, kOk, {0, 7, 7, -1, -1}},
      {"constant rounds half to even", "1.5", 1, kOk, {0, 2, 2, -1, -1}},
      {"constant of letters", "ABC", 1, kOk, {0, 0, 0, -1, -1}},
      {"constant 12", "12", 1, kOk, {0, 12, 12, -1, -1}},
      {"constant with a stray ]", "5]", 1, kOk, {0, 5, 5, -1, -1}},
      {"lower-case name is no name", "l0[1]", 0, kUnknown, {}},
      {"unknown target", "XYZ[1]", 0, kUnknown, {}},
      {"number as target", "12", 0, kUnknown, {}},
      {"name without bracket", "PAL", 0, kUnknown, {}},
      {"empty target", "", 0, kUnknown, {}},
      {"unknown source is a long constant", "XYZ[1]", 1, kOverflow, {}},
      {"colour literal", "RGB(1,2,3)", 1, kOverflow, {}},
      {"first pair of 5 characters", "PAL[10000][0]", 0, kOverflow, {}},
      {"first pair last of 5 characters", "PAL[1-10000][0]", 0, kOverflow, {}},
      {"second pair outside 16 bits", "PAL[0][99999]", 0, kOverflow, {}},
      {"second pair range outside 16 bits", "PAL[0][0-40000]", 0, kOverflow, {}},
      {"exponent outside 16 bits", "1E9", 1, kOverflow, {}},
      {"exponent outside 16 bits in a target", "L0[4E4]", 0, kOverflow, {}},
      {"palette without second pair", "PAL[5]", 0, kSyntax, {}},
      {"colour map without second pair", "CMP[3]", 0, kSyntax, {}},
      {"bitmap without second pair", "BM[1]", 0, kSyntax, {}},
      {"source without second pair", "PAL[5]", 1, kSyntax, {}},
      {"second pair not closed", "CMP[1-2][3", 0, kSyntax, {}},
      {"first pair not closed", "HL[4", 0, kSyntax, {}},
      {"first pair not closed, source", "L0[4", 1, kSyntax, {}},
      {"dash between the pairs", "PAL[1]-[2-3]", 0, kSyntax, {}},
      {"closing bracket before the second pair", "PAL[1]][2", 0, kSyntax, {}},
      // A second pair that opens inside the first is read by the positions
      // of the brackets: the second "[" after the first, the second "]"
      // after the first. Scripts may rely on that reading.
      {"second pair inside the first", "PAL[1[2]]", 0, kOk, {1, 1, 1, 2, 2}},
      {"second pair inside the first, source", "PAL[1[2]]", 1, kOk, {1, 1, 1, 2, 2}},
      // The first pair's text "[0-31" reads 0 to 31; the second's text
      // "0-31][56-127" has its "-" looked for after the first "]".
      {"a pair that opens twice", "CMP[[0-31][56-127]", 0, kOk, {2, 0, 31, 0, 127}},
      {"an empty pair inside the first", "CMP[31[][179]", 1, kOk, {2, 31, 31, 0, 0}},
      {"a range, then the second pair inside the first", "CMP[1-2[3]]", 0, kOk, {2, 1, 2, 3, 3}},
      {"a third pair is ignored", "PAL[1[2]][3]", 0, kOk, {1, 1, 1, 2, 2}},
      // No "-" after the first "]" while the second pair holds one.
      {"the second pair's dash only inside the first", "PAL[1[2-3]]", 0, kSyntax, {}},
      {"the second pair's dash past its end", "PAL[1[2-3]]-", 0, kSyntax, {}},
      {"the same with a pair after it", "BM[1[2-3]][4-5]", 0, kSyntax, {}},
  };
  for (const auto& c : cases) {
    // A new workspace for each case, so no descriptor left by an earlier row can make a later one
    // pass.
    Workspace ws;
    const ParseStatus st = ParseOperand(ws, c.text, c.row);
    EXPECT_EQ(st, c.status) << c.name << ": " << c.text;
    // A refused operand may leave its row half filled, so the fields mean something only when both
    // statuses are Ok; a mismatch has already been reported above.
    if (st != kOk || c.status != kOk) continue;
    const OperandDescriptor& d = ws.Descriptors[c.row];
    EXPECT_EQ(d.table, c.d.table) << c.name;
    EXPECT_EQ(d.first1, c.d.first1) << c.name;
    EXPECT_EQ(d.last1, c.d.last1) << c.name;
    EXPECT_EQ(d.first2, c.d.first2) << c.name;
    EXPECT_EQ(d.last2, c.d.last2) << c.name;
  }
}

// Both rows start with values other than -1, so a -1 found afterwards can only come from the
// reset. The parser relies on that reset: it takes a table still at -1 to mean that no name
// matched, and a leftover 1 would let "XYZ" pass that check.
TEST(ParseOperand, ClearsItsRowFirstAndLeavesTheOtherRow) {
  Workspace ws;
  ws.Descriptors[0] = {1, 2, 3, 4, 5};
  ws.Descriptors[1] = {8, 8, 8, 8, 8};
  EXPECT_EQ(ParseOperand(ws, "XYZ", 0), ParseStatus::UnknownTable);
  const OperandDescriptor& d = ws.Descriptors[0];
  EXPECT_EQ(d.table, -1);
  EXPECT_EQ(d.first1, -1);
  EXPECT_EQ(d.last2, -1);
  EXPECT_EQ(ws.Descriptors[1].table, 8);
}

// Bounds are stored as they are read: 7 is already in the row when "12345", five characters long,
// is refused. The row is not rolled back, so a caller must look at the status before using it.
TEST(ParseOperand, KeepsWhatWasParsedUpToTheFailure) {
  Workspace ws;
  // The first bound is read before the second is found too long.
  EXPECT_EQ(ParseOperand(ws, "L0[7-12345]", 0), ParseStatus::Overflow);
  EXPECT_EQ(ws.Descriptors[0].table, 4);
  EXPECT_EQ(ws.Descriptors[0].first1, 7);
}

// The most negative bound is the row that proves the order of the two steps. 0 and -32768 are
// swapped first and then become 32767 and 0, left descending; taking magnitudes first would give 0
// and 32767. The mixed signs row comes out the same either way. A missing second pair turns from
// -1 into 1, so after this call -1 no longer marks it as absent.
TEST(NormaliseTarget, OrdersBothPairsBeforeTakingMagnitudes) {
  const struct {
    const char* name;
    OperandDescriptor in, out;
  } cases[] = {
      {"ordered stays", {1, 0, 15, 0, 2}, {1, 0, 15, 0, 2}},
      {"both pairs descending", {1, 15, 0, 2, 0}, {1, 0, 15, 0, 2}},
      // 5 to -3 becomes -3 to 5, then 3 to 5.
      {"mixed signs", {4, 5, -3, -1, -1}, {4, 3, 5, 1, 1}},
      {"missing second pair becomes 1", {3, 3, 7, -1, -1}, {3, 3, 7, 1, 1}},
      // -32768 has no 16-bit magnitude; 32767 lies outside every table too.
      {"most negative bound", {1, 0, 0, 0, -32768}, {1, 0, 0, 32767, 0}},
  };
  for (const auto& c : cases) {
    Workspace ws;
    // The row is set directly, which allows bounds to be tried without depending on the parser.
    ws.Descriptors[0] = c.in;
    NormaliseTarget(ws);
    const OperandDescriptor& d = ws.Descriptors[0];
    EXPECT_EQ(d.table, c.out.table) << c.name;
    EXPECT_EQ(d.first1, c.out.first1) << c.name;
    EXPECT_EQ(d.last1, c.out.last1) << c.name;
    EXPECT_EQ(d.first2, c.out.first2) << c.name;
    EXPECT_EQ(d.last2, c.out.last2) << c.name;
  }
}

// Blanks inside the text go as well, unlike with TrimBlanks; this is what lets an operand typed
// with spaces match a table name.
TEST(StringHelpers, RemoveBlanksKeepsEveryOtherCharacterInOrder) {
  EXPECT_EQ(RemoveBlanks(" P A L [ 0 ] "), "PAL[0]");
  EXPECT_EQ(RemoveBlanks("\tA"), "\tA");  // only character 32 is a blank
  EXPECT_EQ(RemoveBlanks(""), "");
}

TEST(StringHelpers, CountCharCountsEveryPosition) {
  EXPECT_EQ(CountChar("RC A,B,C", ','), 2);
  EXPECT_EQ(CountChar("", ','), 0);
  EXPECT_EQ(CountChar(",,,", ','), 3);
}

// The field is cleared at each comma until the n-th one ends the search. The count is 1 at the
// first comma, so 0 and -1 never match and, like a number past the end, leave the last field. An
// empty result can be a real field, as between the commas of "A,,C".
TEST(StringHelpers, CommaFieldTakesTheFieldBeforeTheNthComma) {
  const struct {
    const char* text;
    int n;
    const char* field;
  } cases[] = {
      {"A, B ,C", 2, "B"},
      {"A, B ,C", 1, "A"},
      {"A, B ,C", 3, "C"},
      {"A,B", 5, "B"},  // past the last field: the last field
      {"A,B", 0, "B"},
      {"A,B", -1, "B"},
      {"", 1, ""},
      {"A,,C", 2, ""},
      {"  PAL , X.PAL ", 2, "X.PAL"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommaField(c.text, c.n), c.field) << c.text << " " << c.n;
}

TEST(StringHelpers, BareNumberAndTrimBlanks) {
  EXPECT_EQ(BareNumber(-3), "-3");
  EXPECT_EQ(BareNumber(42), "42");
  EXPECT_EQ(BareNumber(0), "0");
  EXPECT_EQ(BareNumber(-32768), "-32768");
  EXPECT_EQ(TrimBlanks("   A=1   "), "A=1");
  // With nothing but blanks there is no first character to cut from, so the empty result is
  // returned before any substring is taken.
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(TrimBlanks(" A B "), "A B");
}

}  // namespace
}  // namespace tovik
