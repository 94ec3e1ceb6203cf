// RAMP: the entries strictly between two palette entries filled with an even
// ramp from the first's colour to the last's, in Oklab, through the hue in
// Oklch, or in linear light.
#include "lang/ramp.h"

#include <string>
#include <vector>

#include "lang/parse.h"
#include "lang/statements.h"
#include "model/colour.h"

namespace tovik {

namespace {

constexpr double kFullTurn = 360;
constexpr double kHalfTurn = 180;

double Mix(double from, double to, double t) { return from * (1 - t) + to * t; }

colour::Oklab OklabOf(const std::array<int16_t, 3>& rgb6) {
  return colour::OklabOf6(rgb6[0], rgb6[1], rgb6[2]);
}

double LinearOf(int16_t level) { return colour::SrgbToLinear(colour::Encoded6(level)); }

std::array<int16_t, 3> Rounded(const colour::LinearRgb& c) {
  return {static_cast<int16_t>(colour::NearestShownLevel(colour::LinearToSrgb(c.r))),
          static_cast<int16_t>(colour::NearestShownLevel(colour::LinearToSrgb(c.g))),
          static_cast<int16_t>(colour::NearestShownLevel(colour::LinearToSrgb(c.b)))};
}

colour::Oklab ThroughHue(const colour::Oklab& from, const colour::Oklab& to, double t) {
  colour::Oklch a = colour::OklchFromOklab(from);
  colour::Oklch b = colour::OklchFromOklab(to);
  // A grey has no hue of its own: the ramp keeps the other end's, so a ramp
  // from grey to red is a ramp of reds growing out of the grey.
  if (a.C < kRampGreyChroma) a.h = b.h;
  if (b.C < kRampGreyChroma) b.h = a.h;
  double turn = b.h - a.h;
  if (turn > kHalfTurn) {
    turn -= kFullTurn;
  } else if (turn <= -kHalfTurn) {
    turn += kFullTurn;
  }
  return colour::OklabFromOklch({Mix(a.L, b.L, t), Mix(a.C, b.C, t), a.h + turn * t});
}

}  // namespace

std::array<int16_t, 3> RampColour(const std::array<int16_t, 3>& from,
                                  const std::array<int16_t, 3>& to, double t, RampSpace space) {
  switch (space) {
    case RampSpace::Linear:
      // A mix of two colours the display shows is one it shows.
      return Rounded({Mix(LinearOf(from[0]), LinearOf(to[0]), t),
                      Mix(LinearOf(from[1]), LinearOf(to[1]), t),
                      Mix(LinearOf(from[2]), LinearOf(to[2]), t)});
    case RampSpace::Oklch:
      return Rounded(colour::IntoGamut(ThroughHue(OklabOf(from), OklabOf(to), t)));
    case RampSpace::Oklab:
      break;
  }
  // A straight line between two colours the display shows can still leave
  // it between them (Oklab's gamut is not convex), so it is clipped too.
  const colour::Oklab a = OklabOf(from);
  const colour::Oklab b = OklabOf(to);
  return Rounded(colour::IntoGamut({Mix(a.L, b.L, t), Mix(a.a, b.a, t), Mix(a.b, b.b, t)}));
}

bool RampPalette(Workspace& ws, int first, int last, RampSpace space) {
  const std::array<int16_t, 3> from = ws.PAL[first];
  const std::array<int16_t, 3> to = ws.PAL[last];
  bool changed = false;
  for (int e = first + 1; e < last; ++e) {
    const double t = static_cast<double>(e - first) / (last - first);
    const std::array<int16_t, 3> now = RampColour(from, to, t, space);
    changed |= now != ws.PAL[e];
    ws.PAL[e] = now;
  }
  if (changed) MarkUnsaved(ws, TableId::Pal);
  return changed;
}

namespace {

struct SpaceWord {
  const char* word;
  RampSpace space;
};
constexpr SpaceWord kSpaces[] = {{"OKLCH", RampSpace::Oklch}, {"LINEAR", RampSpace::Linear}};

// PAL[a-b], then at most one of the options. The target is parsed into
// descriptor row 0 as a palette target, so the statement's end uploads the
// palette as after every palette command.
ParseStatus ReadRamp(Workspace& ws, std::string_view arguments, int& first, int& last,
                     RampSpace& space) {
  const std::vector<std::string> fields = CommaFields(arguments);
  if (fields.size() > 2) return ParseStatus::SyntaxError;
  int16_t a = 0;
  int16_t b = 0;
  const ParseStatus status = ParsePaletteEntries(ws, fields[0], 0, a, b);
  if (status != ParseStatus::Ok) return status;
  first = a;
  last = b;
  space = RampSpace::Oklab;
  if (fields.size() == 1) return ParseStatus::Ok;
  const std::string word = RemoveBlanks(fields[1]);
  for (const SpaceWord& s : kSpaces) {
    if (word == s.word) {
      space = s.space;
      return ParseStatus::Ok;
    }
  }
  return ParseStatus::SyntaxError;
}

}  // namespace

Outcome ExecuteRamp(const StatementCall& call) {
  Workspace& ws = call.ws;
  int first = 0;
  int last = 0;
  RampSpace space = RampSpace::Oklab;
  const ParseStatus status = ReadRamp(ws, call.arguments, first, last, space);
  if (status != ParseStatus::Ok) return Refused(status);
  return ChangedTarget(ws, RampPalette(ws, first, last, space));
}

}  // namespace tovik
