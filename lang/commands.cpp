// COLOR: the colour of the screen text, fixed or following the palette.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "editor/drawing.h"
#include "editor/main_loop.h"
#include "lang/commands.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

constexpr int kColorKeyword = 12;
constexpr size_t kColorArgumentMax = 4;

}  // namespace

Next ExecuteColor(Session& s) {
  Workspace& ws = s.ws;
  const size_t start = std::strlen(CommandKeywords[kColorKeyword]) + 1;
  const std::string arg = TrimBlanks(ws.CommandLine.substr(std::min(start, ws.CommandLine.size())));
  if (arg.size() > kColorArgumentMax) return ReportParseStatus(s, ParseStatus::Overflow);

  if (arg == "AUTO") {
    PickTextColour(s);
    ws.AutoTextColour = 1;
    return FinishStatement(s);
  }

  // The value is rounded into 32 bits; only an exponent (9E9) can leave
  // them, and that is refused as "Overflow!" rather than wrapped. A negative
  // colour names no palette entry and is refused as a syntax error.
  const double value = RoundHalfEven(ReadNumber(arg));
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())) {
    return ReportParseStatus(s, ParseStatus::Overflow);
  }
  if (value < 0) return ReportParseStatus(s, ParseStatus::SyntaxError);
  const int colour = static_cast<int32_t>(value) % 256;
  s.display().SetTextColour(colour);
  ws.TextColour = static_cast<int16_t>(colour);
  ws.AutoTextColour = 0;
  return FinishStatement(s);
}

}  // namespace tovik
