// FADE: light levels of the colour map built from the palette, every cell
// the palette entry nearest in Oklab to the colour mixed toward the fade
// colour.
#include <algorithm>
#include <string>
#include <vector>

#include "lang/colour_commands.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

constexpr int kBrightestLevel = kLevels - 1;

// The fraction of the fade colour in the mix at `level`: none at level 31,
// all of it at level 0.
double FadeFraction(int level) {
  return static_cast<double>(kBrightestLevel - level) / kBrightestLevel;
}

}  // namespace

colour::Oklab FadeIdeal(const Palette& pal, int c, int level, const FadeRequest& request) {
  const double t = FadeFraction(level);
  std::array<double, 3> mixed{};
  for (int k = 0; k < 3; ++k) {
    const double own = colour::Encoded6(pal[c][k]);
    const double fade = colour::Encoded6(request.toward[k]);
    mixed[k] = request.linear ? colour::SrgbToLinear(own) * (1 - t) + colour::SrgbToLinear(fade) * t
                              : colour::SrgbToLinear(own * (1 - t) + fade * t);
  }
  return colour::OklabFromLinear({mixed[0], mixed[1], mixed[2]});
}

bool FadeColourMap(Workspace& ws, const FadeRequest& request) {
  const colour::PaletteLab lab = colour::PaletteOklab(ws.PAL);
  bool changed = false;
  for (int level = request.first_level; level <= request.last_level; ++level) {
    for (int c = request.first_colour; c <= request.last_colour; ++c) {
      const auto e = static_cast<int16_t>(colour::NearestEntry(
          lab, FadeIdeal(ws.PAL, c, level, request), request.first_entry, request.last_entry));
      int16_t& cell = ws.CMP[level * kColours + c];
      changed |= cell != e;
      cell = e;
    }
  }
  if (changed) MarkUnsaved(ws, TableId::Cmp);
  return changed;
}

namespace {

constexpr const char* kLinearOption = "LINEAR";
constexpr int kFirstOption = 4;  // the fields after target, R, G and B
constexpr int kLastOption = 5;

// The options, each at most once and in either order: the candidate range
// PAL[first-last] and LINEAR.
ParseStatus ReadOption(Workspace& ws, const std::string& field, FadeRequest& request,
                       bool& have_range, bool& have_linear) {
  if (RemoveBlanks(field) == kLinearOption) {
    if (have_linear) return ParseStatus::SyntaxError;
    have_linear = request.linear = true;
    return ParseStatus::Ok;
  }
  if (have_range) return ParseStatus::SyntaxError;
  have_range = true;
  // The candidates go into the source row; the target row keeps the map.
  int16_t first = 0;
  int16_t last = 0;
  const ParseStatus status = ParsePaletteEntries(ws, field, 1, first, last);
  if (status != ParseStatus::Ok) return status;
  request.first_entry = first;
  request.last_entry = last;
  return ParseStatus::Ok;
}

ParseStatus ReadFade(Workspace& ws, std::string_view arguments, FadeRequest& request) {
  const std::vector<std::string> fields = CommaFields(arguments);
  if (fields.size() < kFirstOption || fields.size() > kLastOption + 1) {
    return ParseStatus::SyntaxError;
  }
  ParseStatus status = ParseOperand(ws, fields[0], 0);
  if (status != ParseStatus::Ok) return status;
  if (ws.Descriptors[0].table != static_cast<int16_t>(TableId::Cmp)) {
    return ParseStatus::SyntaxError;
  }
  for (int k = 0; k < 3; ++k) {
    // A component names a 6-bit level; beyond them is as far outside the
    // palette as an entry above 255 is for the blends.
    status = ReadNumberInRange(fields[1 + k], 0, colour::kMaxLevel, request.toward[k]);
    if (status != ParseStatus::Ok) return status;
  }
  bool have_range = false;
  bool have_linear = false;
  for (size_t f = kFirstOption; f < fields.size(); ++f) {
    status = ReadOption(ws, fields[f], request, have_range, have_linear);
    if (status != ParseStatus::Ok) return status;
  }
  // The target's bounds are put in order and lose their signs as the range
  // commands do; levels and colours outside the map are skipped.
  NormaliseTarget(ws);
  const OperandDescriptor& d = ws.Descriptors[0];
  request.first_level = d.first1;
  request.last_level = std::min<int>(d.last1, kLevels - 1);
  request.first_colour = d.first2;
  request.last_colour = std::min<int>(d.last2, kColours - 1);
  return ParseStatus::Ok;
}

}  // namespace

Outcome ExecuteFade(const StatementCall& call) {
  Workspace& ws = call.ws;
  FadeRequest request;
  const ParseStatus status = ReadFade(ws, call.arguments, request);
  if (status != ParseStatus::Ok) return Refused(status);
  return ChangedTarget(ws, FadeColourMap(ws, request));
}

}  // namespace tovik
