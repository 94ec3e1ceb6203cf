// Operands, numbers and the small string helpers of the command language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Descriptor row 0: both pairs ascending, then every bound made absolute.
void NormaliseTarget(Workspace& ws);

std::string RemoveBlanks(std::string_view text);
int CountChar(std::string_view text, char c);
// The text before the n-th comma (from 1), blanks at both ends removed; the
// last field when n is out of range.
std::string CommaField(std::string_view text, int n);
std::string BareNumber(int16_t value);
// Blanks removed at both ends.
std::string TrimBlanks(std::string_view text);

}  // namespace tovik
