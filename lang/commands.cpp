// COLOR: the colour of the screen text, fixed or following the palette.
#include "lang/commands.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

constexpr size_t kColorArgumentMax = 4;

}  // namespace

Outcome ExecuteColor(const StatementCall& call) {
  Workspace& ws = call.ws;
  const std::string arg = TrimBlanks(call.arguments);
  if (arg.size() > kColorArgumentMax) return Refused(ParseStatus::Overflow);

  if (arg == "AUTO") {
    ws.TextColour = static_cast<int16_t>(BrightestEntry(ws.PAL));
    ws.AutoTextColour = 1;
    Outcome out;
    out.text_colour = true;
    return out;
  }

  // The value is rounded into 32 bits; only an exponent (9E9) can leave
  // them, and that is refused as "Overflow!" rather than wrapped. A negative
  // colour names no palette entry and is refused as a syntax error.
  const double value = RoundHalfEven(ReadNumber(arg));
  if (!(value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())) {
    return Refused(ParseStatus::Overflow);
  }
  if (value < 0) return Refused(ParseStatus::SyntaxError);
  const int colour = static_cast<int32_t>(value) % 256;
  ws.TextColour = static_cast<int16_t>(colour);
  ws.AutoTextColour = 0;
  Outcome out;
  out.text_colour = true;
  return out;
}

}  // namespace tovik
