// The colour commands, which work with the colours the palette entries show
// rather than with their numbers: FADE builds light levels of the colour map
// from the palette, ADJUST and TINT change palette entries as colours, and
// CHECK reports what is wrong with the palette or the colour map. Each
// statement parses its command line and calls the
// table work declared here, which tests and benchmarks run on a workspace
// alone.
#pragma once

#include <array>
#include <bitset>

#include "files/outcome.h"
#include "lang/keywords.h"
#include "model/colour.h"
#include "model/workspace.h"

namespace tovik {

Outcome ExecuteFade(const StatementCall& call);
Outcome ExecuteAdjust(const StatementCall& call);
Outcome ExecuteTint(const StatementCall& call);
Outcome ExecuteCheck(const StatementCall& call);

// What FADE makes: for every level of first_level..last_level and every
// colour of first_colour..last_colour (all inside the colour map), the
// palette entry of first_entry..last_entry nearest in Oklab to the ideal.
// A kept colour shows its own entry at every level instead, and no other
// cell takes a kept entry.
struct FadeRequest {
  int first_level = 0;
  int last_level = kLevels - 1;
  int first_colour = 0;
  int last_colour = kColours - 1;
  std::array<int, 3> toward{};  // the fade colour, palette units 0..63
  int first_entry = 0;          // the candidates
  int last_entry = kPalEntries - 1;
  bool linear = false;            // mix in linear light instead of the encoded values
  std::bitset<kPalEntries> keep;  // the kept entries (full-bright colours)
};

// The ideal colour of palette colour `colour` at light level `level`: the
// colour mixed toward the fade colour by (31 - level) / 31, each channel
// first widened from 6 to 8 bits as the display does; the mix is of the
// gamma-encoded values, or with `linear` of linear light.
colour::Oklab FadeIdeal(const Palette& pal, int colour, int level, const FadeRequest& request);

// Writes the request's cells of the colour map. A colour that is not kept
// when every candidate is keeps its cells as they are (the statement
// refuses that request). Returns whether a cell changed; MarkUnsaved has
// then been called.
bool FadeColourMap(Workspace& ws, const FadeRequest& request);

// What ADJUST changes, with the range of its VALUE.
enum class AdjustKind {
  Brightness,  // -100..100: Oklab lightness shifted by VALUE % of its range
  Contrast,    // -100..100: lightness spread from the middle, 0.5, by 1 + VALUE %
  Gamma,       // 10..400: lightness raised to the power 100 / VALUE
  Saturation,  // -100..100: chroma times 1 + VALUE % (-100 grey, 100 double)
  Hue,         // -180..180: the hue turned by VALUE degrees in Oklch
};

struct AdjustRange {
  const char* word;
  int lowest;
  int highest;
};
// The word and the VALUE range of a kind.
AdjustRange AdjustRangeOf(AdjustKind kind);

// A 6-bit colour as ADJUST leaves it: changed in Oklab, brought inside what
// the display shows (lightness held to 0..1, then chroma reduced along the
// hue), each channel rounded to the nearest 6-bit level.
std::array<int16_t, 3> AdjustedColour(const std::array<int16_t, 3>& rgb6, AdjustKind kind,
                                      int value);
// A 6-bit colour mixed toward `toward` (0..63 each) by percent / 100 in
// linear light, each channel rounded to the nearest 6-bit level.
std::array<int16_t, 3> TintedColour(const std::array<int16_t, 3>& rgb6,
                                    const std::array<int, 3>& toward, int percent);

// Entries first..last (inside 0..255) of the palette. Each returns whether an
// entry changed; MarkUnsaved has then been called.
bool AdjustPalette(Workspace& ws, int first, int last, AdjustKind kind, int value);
bool TintPalette(Workspace& ws, int first, int last, const std::array<int, 3>& toward, int percent);

// What CHECK finds, as the lines of its report: a first line saying what was
// checked, one line a finding, lines of information (counted as no finding),
// and a last line that counts the findings by kind.
Listing CheckPalette(const Workspace& ws);
Listing CheckColourMap(const Workspace& ws);

}  // namespace tovik
