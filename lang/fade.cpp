// FADE: light levels of the colour map built from the palette, every cell
// the palette entry nearest in Oklab to the colour mixed toward the fade
// colour.
#include <algorithm>
#include <cstring>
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
  // The candidates that are not kept, in the order of their entries, so
  // that the lowest index still wins a tie.
  colour::PaletteLab candidates{};
  std::array<int16_t, kPalEntries> entry_of{};
  int count = 0;
  for (int e = request.first_entry; e <= request.last_entry; ++e) {
    if (request.keep[e]) continue;
    candidates[count] = lab[e];
    entry_of[count++] = static_cast<int16_t>(e);
  }
  bool changed = false;
  for (int level = request.first_level; level <= request.last_level; ++level) {
    for (int c = request.first_colour; c <= request.last_colour; ++c) {
      int16_t& cell = ws.CMP[level * kColours + c];
      int16_t e = cell;
      if (request.keep[c]) {
        e = static_cast<int16_t>(c);
      } else if (count > 0) {
        e = entry_of[colour::NearestEntry(candidates, FadeIdeal(ws.PAL, c, level, request), 0,
                                          count - 1)];
      }
      changed |= cell != e;
      cell = e;
    }
  }
  if (changed) MarkUnsaved(ws, TableId::Cmp);
  return changed;
}

namespace {

constexpr const char* kLinearOption = "LINEAR";
constexpr const char* kKeepWord = "KEEP";
constexpr int kFirstOption = 4;  // the fields after target, R, G and B

struct FadeOptions {
  bool have_range = false;
  bool have_linear = false;
};

// The options, in any order: the candidate range PAL[first-last] and LINEAR
// at most once each, and any number of kept ranges KEEP[first-last].
ParseStatus ReadOption(Workspace& ws, const std::string& field, FadeRequest& request,
                       FadeOptions& seen) {
  const std::string word = RemoveBlanks(field);
  if (word == kLinearOption) {
    if (seen.have_linear) return ParseStatus::SyntaxError;
    seen.have_linear = request.linear = true;
    return ParseStatus::Ok;
  }
  // Both ranges go into the source row; the target row keeps the map. A
  // kept range is read as the same range of the palette, with the same
  // messages.
  const bool keep = word.rfind(std::string(kKeepWord) + "[", 0) == 0;
  if (!keep) {
    if (seen.have_range) return ParseStatus::SyntaxError;
    seen.have_range = true;
  }
  const std::string range =
      keep ? TableNames[static_cast<int>(TableId::Pal)] + word.substr(std::strlen(kKeepWord))
           : word;
  int16_t first = 0;
  int16_t last = 0;
  const ParseStatus status = ParsePaletteEntries(ws, range, 1, first, last);
  if (status != ParseStatus::Ok) return status;
  if (keep) {
    for (int e = first; e <= last; ++e) request.keep.set(e);
  } else {
    request.first_entry = first;
    request.last_entry = last;
  }
  return ParseStatus::Ok;
}

// Whether a colour of the target that is not kept has no candidate left.
bool NothingLeftToShow(const FadeRequest& request) {
  bool candidate = false;
  for (int e = request.first_entry; e <= request.last_entry; ++e) candidate |= !request.keep[e];
  bool unkept = false;
  for (int c = request.first_colour; c <= request.last_colour; ++c) unkept |= !request.keep[c];
  return unkept && !candidate;
}

ParseStatus ReadFade(Workspace& ws, std::string_view arguments, FadeRequest& request) {
  const std::vector<std::string> fields = CommaFields(arguments);
  if (fields.size() < kFirstOption) return ParseStatus::SyntaxError;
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
  FadeOptions seen;
  for (size_t f = kFirstOption; f < fields.size(); ++f) {
    status = ReadOption(ws, fields[f], request, seen);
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
  // Kept ranges that take every candidate leave the other colours nothing
  // to show.
  if (NothingLeftToShow(request)) return ParseStatus::SyntaxError;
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
