// ADJUST and TINT: palette entries changed as colours, in Oklab and in
// linear light, and rounded back to the nearest 6-bit levels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lang/colour_commands.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

constexpr double kPercent = 100.0;
constexpr double kMiddleGrey = 0.5;  // Oklab lightness halfway from black to white
constexpr int kHalfTurn = 180;
constexpr int kPercentMax = 100;

// A row's position is its AdjustKind value: AdjustRangeOf indexes by the kind, and ReadAdjust
// casts the position it found back to a kind. Rows and enumerators must therefore keep the same
// order. GAMMA's lower limit also keeps a typed value away from zero, by which Adjusted would
// divide.
constexpr AdjustRange kRanges[] = {
    {"BRIGHTNESS", -100, 100}, {"CONTRAST", -100, 100}, {"GAMMA", 10, 400},
    {"SATURATION", -100, 100}, {"HUE", -180, 180},
};

// Expects channels already within what a screen can show: AdjustedColour passes its colour through
// IntoGamut first, and a tint is a mix of two such colours.
std::array<int16_t, 3> Rounded(const colour::LinearRgb& c) {
  return {static_cast<int16_t>(colour::NearestLevel(colour::LinearToSrgb(c.r))),
          static_cast<int16_t>(colour::NearestLevel(colour::LinearToSrgb(c.g))),
          static_cast<int16_t>(colour::NearestLevel(colour::LinearToSrgb(c.b)))};
}

// The result may lie outside what RGB can show, so it has to go through IntoGamut before it is
// rounded.
colour::Oklab Adjusted(colour::Oklab c, AdjustKind kind, int value) {
  switch (kind) {
    case AdjustKind::Brightness:
      c.L += value / kPercent;
      break;
    case AdjustKind::Contrast:
      // Distances from the middle are scaled: at 50, a lightness of 0.7 becomes 0.5 + 0.2 * 1.5 =
      // 0.8. At -100 the factor is 0 and every lightness becomes 0.5.
      c.L = kMiddleGrey + (c.L - kMiddleGrey) * (1 + value / kPercent);
      break;
    case AdjustKind::Gamma:
      // The exponent is the inverse of the gamma: 400 gives 0.25, which lifts 0.0625 to 0.5. A
      // lightness a hair below zero from rounding would make pow return NaN, hence the max.
      c.L = std::pow(std::max(c.L, 0.0), kPercent / value);
      break;
    case AdjustKind::Saturation:
      // One factor for both a and b keeps the hue; -100 brings both to 0, a grey of the same
      // lightness.
      c.a *= 1 + value / kPercent;
      c.b *= 1 + value / kPercent;
      break;
    case AdjustKind::Hue: {
      // -180 and 180 are the same turn; both are worked out as 180, so
      // they give the same colours to the last bit.
      const int degrees = value == -kHalfTurn ? kHalfTurn : value;
      colour::Oklch polar = colour::OklchFromOklab(c);
      polar.h += degrees;
      c = colour::OklabFromOklch(polar);
      break;
    }
  }
  return c;
}

// Applies `change` to entries first..last; whether one changed.
template <typename Change>
bool ChangeEntries(Workspace& ws, int first, int last, Change change) {
  bool changed = false;
  // Both ends are included, and a first above last would change nothing.
  for (int e = first; e <= last; ++e) {
    const std::array<int16_t, 3> now = change(ws.PAL[e]);
    // Compared after rounding to levels, so an adjustment too small to reach another level counts
    // as no change and leaves the palette unmarked.
    changed |= now != ws.PAL[e];
    ws.PAL[e] = now;
  }
  if (changed) MarkUnsaved(ws, TableId::Pal);
  return changed;
}

}  // namespace

AdjustRange AdjustRangeOf(AdjustKind kind) { return kRanges[static_cast<int>(kind)]; }

std::array<int16_t, 3> AdjustedColour(const std::array<int16_t, 3>& rgb6, AdjustKind kind,
                                      int value) {
  const colour::Oklab before = colour::OklabOf6(rgb6[0], rgb6[1], rgb6[2]);
  return Rounded(colour::IntoGamut(Adjusted(before, kind, value)));
}

// Mixing in linear light differs from averaging the levels: a channel at 0 tinted halfway toward
// 63 has linear value 0.5, encodes to about 0.735 and becomes level 46, not 32. With percent in
// 0..100 the mix stays between its two colours, so no gamut step is needed.
std::array<int16_t, 3> TintedColour(const std::array<int16_t, 3>& rgb6,
                                    const std::array<int, 3>& toward, int percent) {
  const double t = percent / kPercent;
  double mixed[3];
  for (int k = 0; k < 3; ++k) {
    const double own = colour::SrgbToLinear(colour::Encoded6(rgb6[k]));
    const double tint = colour::SrgbToLinear(colour::Encoded6(toward[k]));
    mixed[k] = own * (1 - t) + tint * t;
  }
  return Rounded({mixed[0], mixed[1], mixed[2]});
}

// The value is not checked here; a caller other than the statement must hold it to
// AdjustRangeOf(kind).
bool AdjustPalette(Workspace& ws, int first, int last, AdjustKind kind, int value) {
  return ChangeEntries(ws, first, last, [&](const std::array<int16_t, 3>& entry) {
    return AdjustedColour(entry, kind, value);
  });
}

bool TintPalette(Workspace& ws, int first, int last, const std::array<int, 3>& toward,
                 int percent) {
  return ChangeEntries(ws, first, last, [&](const std::array<int16_t, 3>& entry) {
    return TintedColour(entry, toward, percent);
  });
}

namespace {

constexpr size_t kAdjustFields = 3;
constexpr size_t kTintFields = 5;

// The statement's fields, `count` of them, and the entries of its target
// (field 1). The target is parsed into descriptor row 0 as a palette
// target, so the statement's end uploads the palette as after every
// palette command.
struct PaletteStatement {
  std::vector<std::string> fields;
  int first = 0;
  int last = 0;
};

ParseStatus ReadPaletteStatement(Workspace& ws, std::string_view arguments, size_t count,
                                 PaletteStatement& st) {
  // The count is checked before the target is parsed, so a statement with too many or too few
  // fields never touches the descriptor row.
  st.fields = CommaFields(arguments);
  if (st.fields.size() != count) return ParseStatus::SyntaxError;
  int16_t first = 0;
  int16_t last = 0;
  const ParseStatus status = ParsePaletteEntries(ws, st.fields[0], 0, first, last);
  st.first = first;
  st.last = last;
  return status;
}

ParseStatus ReadAdjust(Workspace& ws, std::string_view arguments, PaletteStatement& st,
                       AdjustKind& kind, int& value) {
  ParseStatus status = ReadPaletteStatement(ws, arguments, kAdjustFields, st);
  if (status != ParseStatus::Ok) return status;
  // Blanks around the word are dropped, but the match is otherwise exact, case included.
  const std::string word = RemoveBlanks(st.fields[1]);
  const auto* found = std::find_if(std::begin(kRanges), std::end(kRanges),
                                   [&](const AdjustRange& r) { return word == r.word; });
  if (found == std::end(kRanges)) return ParseStatus::SyntaxError;
  kind = static_cast<AdjustKind>(found - std::begin(kRanges));
  return ReadNumberInRange(st.fields[2], found->lowest, found->highest, value);
}

ParseStatus ReadTint(Workspace& ws, std::string_view arguments, PaletteStatement& st,
                     std::array<int, 3>& toward, int& percent) {
  ParseStatus status = ReadPaletteStatement(ws, arguments, kTintFields, st);
  // Stops at the first field that fails, so the status returned belongs to the leftmost fault.
  for (int k = 0; k < 3 && status == ParseStatus::Ok; ++k) {
    status = ReadNumberInRange(st.fields[1 + k], 0, colour::kMaxLevel, toward[k]);
  }
  if (status != ParseStatus::Ok) return status;
  return ReadNumberInRange(st.fields[4], 0, kPercentMax, percent);
}

}  // namespace

Outcome ExecuteAdjust(const StatementCall& call) {
  Workspace& ws = call.ws;
  PaletteStatement st;
  AdjustKind kind = AdjustKind::Brightness;
  int value = 0;
  // All fields are read and checked before the first entry is written, so a refused statement
  // leaves the palette whole.
  const ParseStatus status = ReadAdjust(ws, call.arguments, st, kind, value);
  if (status != ParseStatus::Ok) return Refused(status);
  return ChangedTarget(ws, AdjustPalette(ws, st.first, st.last, kind, value));
}

Outcome ExecuteTint(const StatementCall& call) {
  Workspace& ws = call.ws;
  PaletteStatement st;
  std::array<int, 3> toward{};
  int percent = 0;
  const ParseStatus status = ReadTint(ws, call.arguments, st, toward, percent);
  if (status != ParseStatus::Ok) return Refused(status);
  return ChangedTarget(ws, TintPalette(ws, st.first, st.last, toward, percent));
}

}  // namespace tovik
