// STUB: replaced by the statements' owner.
#include "lang/parse.h"
namespace tovik {
double ReadNumber(std::string_view) { return 0; }
double RoundHalfEven(double v) { return v; }
std::optional<int16_t> ReadInt16(std::string_view) { return 0; }
ParseStatus ParseOperand(Workspace&, std::string_view, int) { return ParseStatus::SyntaxError; }
void NormaliseTarget(Workspace&) {}
std::string RemoveBlanks(std::string_view t) { return std::string(t); }
int CountChar(std::string_view, char) { return 0; }
std::string CommaField(std::string_view, int) { return {}; }
std::string BareNumber(int16_t v) { return std::to_string(v); }
std::string TrimBlanks(std::string_view t) { return std::string(t); }
}  // namespace tovik
