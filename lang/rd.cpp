// RD: remaps the darker colours of the colour map onto a ramp of palette
// entries, brightest listed colour first.
#include <algorithm>
#include <array>
#include <string>

#include "lang/command_ops.h"
#include "lang/commands.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

constexpr int kRdCommas = 2;
// Only the colours from 32 on are remapped, at every light level; the first
// 32 colours and the HL row are never touched.
constexpr int kFirstRemappedColour = 32;

bool IsPaletteIndex(int v) { return v >= 0 && v < kPalEntries; }

int Brightness(const Workspace& ws, int i) { return ws.PAL[i][0] + ws.PAL[i][1] + ws.PAL[i][2]; }

// The palette entries no brighter than entry a, into ScratchTable from entry
// 0 on, brightest first; returns their number (at least 1: entry a itself).
int ListDarkColours(Workspace& ws, int a) {
  std::array<int, kPalEntries> brightness{};
  for (int i = 0; i < kPalEntries; ++i) brightness[i] = Brightness(ws, i);
  auto& list = ws.ScratchTable;
  int n = 0;
  for (int i = 0; i < kPalEntries; ++i) {
    if (brightness[i] <= brightness[a]) list[n++] = static_cast<int16_t>(i);
  }
  // Darkest first with exactly this exchange pattern, then reversed: the
  // order of equally bright colours follows from the two together.
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      if (brightness[list[i]] < brightness[list[j]]) std::swap(list[i], list[j]);
    }
  }
  for (int k = 0; k <= (n - 1) / 2; ++k) std::swap(list[k], list[n - 1 - k]);
  return n;
}

}  // namespace

// The ramp colour of list position p is b + p x step, step = (c - 1) / (n - 1)
// in single precision: the ordinal is the position itself, so every listed
// colour gets a ramp colour of its own and the darkest lands exactly on
// b + c - 1, also when some listed colours are equally bright. A list of one
// colour, whose step would divide by zero, gives that colour b.
//
// Numbers that would write a value outside the palette (a ramp that starts
// or ends beyond 0..255) are refused before anything changes, rather than
// reduced into a colour the user did not ask for; so are a and b outside
// the palette.
RdCheck RemapDarkColours(Workspace& ws, int16_t a, int16_t b, int16_t c, bool* changed) {
  if (changed != nullptr) *changed = false;
  if (!IsPaletteIndex(a) || !IsPaletteIndex(b)) return RdCheck::ColourOutsidePalette;

  const int n = ListDarkColours(ws, a);
  const auto& list = ws.ScratchTable;
  const float step = n > 1 ? static_cast<float>(c - 1) / static_cast<float>(n - 1) : 0.0f;
  std::array<int, kPalEntries> ramp{};
  for (int p = 0; p < n; ++p) {
    // The product of a 16-bit ordinal and a float is exact in double, so
    // only the rounding to the nearest integer (halves to even) happens.
    ramp[p] =
        b + static_cast<int>(RoundHalfEven(static_cast<double>(p) * static_cast<double>(step)));
    if (!IsPaletteIndex(ramp[p])) return RdCheck::RampOutsidePalette;
  }

  // An entry is compared, in list order, with every list position, always
  // with its current value: a value rewritten at one position is compared
  // again with the later ones. That chain depends on the entry's first
  // value alone, so it is worked out once for each of the 256 values.
  std::array<int, kPalEntries> position;
  position.fill(-1);
  for (int p = 0; p < n; ++p) position[list[p]] = p;
  std::array<int16_t, kPalEntries> result{};
  for (int v = 0; v < kPalEntries; ++v) {
    int e = v;
    int p = 0;
    while (IsPaletteIndex(e) && position[e] >= p) {
      p = position[e];
      e = ramp[p];
      ++p;
    }
    result[v] = static_cast<int16_t>(e);
  }

  bool any = false;
  for (int level = 0; level < kLevels; ++level) {
    for (int x = kFirstRemappedColour; x < kColours; ++x) {
      int16_t& e = ws.CMP[level * kColours + x];
      // A value outside 0..255 equals no listed colour.
      if (!IsPaletteIndex(e) || result[e] == e) continue;
      e = result[e];
      any = true;
    }
  }
  if (any) MarkUnsaved(ws, TableId::Cmp);
  if (changed != nullptr) *changed = any;
  return RdCheck::Ok;
}

Outcome ExecuteRd(const StatementCall& call) {
  Workspace& ws = call.ws;
  const std::string arg = RemoveBlanks(call.arguments);
  if (CountChar(arg, ',') < kRdCommas) return Refused(ParseStatus::SyntaxError);

  // Each field is read as an operand; its first value counts, so a range
  // such as 5-9 gives 5.
  std::array<int16_t, 3> numbers{};
  for (int field = 1; field <= 3; ++field) {
    const ParseStatus status = ParseOperand(ws, CommaField(arg, field), 1);
    if (status != ParseStatus::Ok) return Refused(status);
    numbers[field - 1] = ws.Descriptors[1].first1;
  }
  bool changed = false;
  if (RemapDarkColours(ws, numbers[0], numbers[1], numbers[2], &changed) != RdCheck::Ok) {
    return Refused(ParseStatus::Overflow);
  }
  Outcome out;
  if (changed) out.changed.Add(TableId::Cmp);
  return out;
}

}  // namespace tovik
