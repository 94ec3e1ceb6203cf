// CHECK PAL and CHECK CMP: what is wrong with the palette and the colour
// map, one finding a line, as a report the editor shows.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "lang/colour_commands.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

// Colour-map and bitmap cells name palette entries by their low eight bits,
// as the screens look them up; palette components count by their low six,
// as the display shows them.
int EntryOf(int16_t cell) { return cell & (kPalEntries - 1); }
int Level6(int16_t component) { return component & colour::kMaxLevel; }

std::array<int, 3> Shown(const Palette& pal, int e) {
  return {Level6(pal[e][0]), Level6(pal[e][1]), Level6(pal[e][2])};
}

std::string RgbText(const std::array<int, 3>& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// "17 (10,20,30)": an entry and the colour it shows.
std::string EntryText(const Palette& pal, int e) {
  return std::to_string(e) + " (" + RgbText(Shown(pal, e)) + ")";
}

std::string Counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The numbers of `in`, ascending, as a list of ranges: "0 5-9 224-255".
std::string RangeList(const std::vector<int>& in) {
  std::string text;
  for (size_t i = 0; i < in.size();) {
    size_t j = i;
    while (j + 1 < in.size() && in[j + 1] == in[j] + 1) ++j;
    if (!text.empty()) text += ' ';
    text += std::to_string(in[i]);
    if (j > i) text += "-" + std::to_string(in[j]);
    i = j + 1;
  }
  return text.empty() ? "none" : text;
}

int Cell(const Workspace& ws, int level, int c) { return ws.CMP[level * kColours + c]; }

// A colour this little lighter than the one above it is as light: two
// different entries can land a rounding error apart.
constexpr double kLighterBy = 1e-9;

}  // namespace

Listing CheckPalette(const Workspace& ws) {
  const Palette& pal = ws.PAL;
  const int columns = std::clamp<int32_t>(ws.BmSizeX, 0, kBmColumns);
  const int rows = std::clamp<int32_t>(ws.BmSizeY, 0, kBmRows);
  const bool bitmap = columns > 0 && rows > 0;
  Listing out;
  out.lines.push_back(
      "Palette check: 256 entries, the colour map's 32 levels, " +
      (bitmap ? "the bitmap of " + std::to_string(columns) + " x " + std::to_string(rows)
              : std::string("no bitmap")));

  // Entries of one colour, in the order of their lowest entry.
  std::map<std::array<int, 3>, std::vector<int>> by_colour;
  std::vector<std::array<int, 3>> order;
  for (int e = 0; e < kPalEntries; ++e) {
    std::vector<int>& group = by_colour[Shown(pal, e)];
    if (group.empty()) order.push_back(Shown(pal, e));
    group.push_back(e);
  }
  int duplicates = 0;
  for (const auto& colour : order) {
    const std::vector<int>& group = by_colour[colour];
    if (group.size() < 2) continue;
    std::string line = "Same colour " + RgbText(colour) + ": entries";
    for (const int e : group) line += " " + std::to_string(e);
    out.lines.push_back(line);
    ++duplicates;
  }

  std::array<bool, kPalEntries> shown{};
  for (int i = 0; i < kLevels * kColours; ++i) shown[EntryOf(ws.CMP[i])] = true;
  int unshown = 0;
  for (int e = 0; e < kPalEntries; ++e) {
    if (shown[e]) continue;
    out.lines.push_back("Entry " + EntryText(pal, e) + " is shown at no light level");
    ++unshown;
  }

  // A palette serves many bitmaps, so the entries one bitmap leaves unused
  // are information, not a finding: nearly every entry is one of them.
  if (bitmap) {
    std::array<bool, kPalEntries> used{};
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) used[EntryOf(ws.BM[r][c])] = true;
    }
    std::vector<int> unused;
    for (int e = 0; e < kPalEntries; ++e) {
      if (!used[e]) unused.push_back(e);
    }
    out.lines.push_back("Entries the bitmap leaves unused (not a finding): " + RangeList(unused));
  } else {
    out.lines.push_back("No bitmap is loaded, so the entries it uses are not checked");
  }

  out.findings = duplicates + unshown;
  out.lines.push_back("Findings: " + Counted(duplicates, "duplicate colour", "duplicate colours") +
                      ", " + std::to_string(unshown) + " shown at no level");
  return out;
}

Listing CheckColourMap(const Workspace& ws) {
  const colour::PaletteLab lab = colour::PaletteOklab(ws.PAL);
  Listing out;
  out.lines.push_back("Colour map check: 32 light levels of 256 colours");

  int brightening = 0;
  for (int c = 0; c < kColours; ++c) {
    std::string levels;
    int count = 0;
    for (int level = 0; level + 1 < kLevels; ++level) {
      const double here = lab[EntryOf(Cell(ws, level, c))].L;
      const double above = lab[EntryOf(Cell(ws, level + 1, c))].L;
      if (here <= above + kLighterBy) continue;
      levels += " " + std::to_string(level);
      ++count;
    }
    if (count == 0) continue;
    out.lines.push_back("Colour " + std::to_string(c) + " is brighter than one level up, at " +
                        (count == 1 ? "level" : "levels") + levels);
    ++brightening;
  }

  int not_own = 0;
  constexpr int kBrightest = kLevels - 1;
  for (int c = 0; c < kColours; ++c) {
    const int e = EntryOf(Cell(ws, kBrightest, c));
    if (Shown(ws.PAL, e) == Shown(ws.PAL, c)) continue;
    out.lines.push_back("Colour " + std::to_string(c) + " at level 31 shows entry " +
                        EntryText(ws.PAL, e) + ", not its own colour " + RgbText(Shown(ws.PAL, c)));
    ++not_own;
  }

  std::vector<int> full_bright;
  for (int c = 0; c < kColours; ++c) {
    bool same = true;
    for (int level = 1; level < kLevels && same; ++level) {
      same = Cell(ws, level, c) == Cell(ws, 0, c);
    }
    if (same) full_bright.push_back(c);
  }
  out.lines.push_back("Full-bright colours, the same entry at every level (not a finding): " +
                      RangeList(full_bright));

  out.findings = brightening + not_own;
  out.lines.push_back("Findings: " + std::to_string(brightening) +
                      " brighter as the light falls, " + std::to_string(not_own) +
                      " not their own at level 31");
  return out;
}

Outcome ExecuteCheck(const StatementCall& call) {
  const Workspace& ws = call.ws;
  const std::vector<std::string> fields = CommaFields(call.arguments);
  const std::optional<FileKind> what =
      fields.size() == 1 ? FileKindOfWord(RemoveBlanks(fields[0])) : std::nullopt;
  Outcome out;
  if (what == FileKind::Palette) {
    out.listing = CheckPalette(ws);
  } else if (what == FileKind::ColourMap) {
    out.listing = CheckColourMap(ws);
  } else {
    return Refused(ParseStatus::SyntaxError);
  }
  return out;
}

}  // namespace tovik
