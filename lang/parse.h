// Operands, numbers and the small string helpers of the command language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"

namespace tovik {

// Reads a number from text: optional sign, digits, a decimal point with more
// digits, an exponent in E or D; &H hexadecimal, &O or & octal. Blanks are
// ignored, reading stops at the first character that cannot continue the
// number, and a text without a number reads as 0.
double ReadNumber(std::string_view text);

// The nearest integer, an exact half going to the even neighbour.
double RoundHalfEven(double value);

// ReadNumber rounded half to even into 16 bits; nullopt when it does not fit.
std::optional<int16_t> ReadInt16(std::string_view text);

// Parses an operand into descriptor row `row` (0 target, 1 source).
ParseStatus ParseOperand(Workspace& ws, std::string_view text, int row);

// A number argument of a command: at most 4 characters once its blanks are
// gone and inside 16 bits, else Overflow.
ParseStatus ReadNumberArgument(std::string_view text, int16_t& out);

// A number argument that must also lie in lowest..highest; outside is an
// Overflow, as far outside the table as a number too long to read.
ParseStatus ReadNumberInRange(std::string_view text, int lowest, int highest, int& out);

// A range of palette entries with one pair of brackets, PAL[first-last], as
// the colour commands take it: parsed into descriptor row `row` as the
// entries with all three components, then put in order into first..last.
// Another table, or a second pair, is a SyntaxError; an entry outside
// 0..255 is an Overflow; the operand's own statuses pass through.
ParseStatus ParsePaletteEntries(Workspace& ws, std::string_view text, int row, int16_t& first,
                                int16_t& last);

// Descriptor row 0: both pairs ascending, then every bound made absolute.
void NormaliseTarget(Workspace& ws);

std::string RemoveBlanks(std::string_view text);
int CountChar(std::string_view text, char c);
// The text before the n-th comma (from 1), blanks at both ends removed; the
// last field when n is out of range.
std::string CommaField(std::string_view text, int n);
std::string BareNumber(int16_t value);
// Every comma-separated field, blanks at both ends removed: "A, B,"
// gives A, B and an empty field.
std::vector<std::string> CommaFields(std::string_view text);
// Blanks removed at both ends.
std::string TrimBlanks(std::string_view text);

}  // namespace tovik
