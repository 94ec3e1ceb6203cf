// The colour commands, which work with the colours the palette entries show
// rather than with their numbers: FADE builds light levels of the colour map
// from the palette. Each statement parses its command line and calls the
// table work declared here, which tests and benchmarks run on a workspace
// alone.
#pragma once

#include <array>

#include "files/outcome.h"
#include "model/colour.h"
#include "model/workspace.h"

namespace tovik {

Outcome ExecuteFade(Workspace& ws);

// What FADE makes: for every level of first_level..last_level and every
// colour of first_colour..last_colour (all inside the colour map), the
// palette entry of first_entry..last_entry nearest in Oklab to the ideal.
struct FadeSpec {
  int first_level = 0;
  int last_level = kLevels - 1;
  int first_colour = 0;
  int last_colour = kColours - 1;
  std::array<int, 3> toward{};  // the fade colour, palette units 0..63
  int first_entry = 0;          // the candidates
  int last_entry = kPalEntries - 1;
  bool linear = false;  // mix in linear light instead of the encoded values
};

// The ideal colour of palette colour `colour` at light level `level`: the
// colour mixed toward the fade colour by (31 - level) / 31, each channel
// first widened from 6 to 8 bits as the display does; the mix is of the
// gamma-encoded values, or with `linear` of linear light.
colour::Oklab FadeIdeal(const Palette& pal, int colour, int level, const FadeSpec& spec);

// Writes the spec's cells of the colour map. Returns whether one changed;
// MarkUnsaved has then been called.
bool FadeColourMap(Workspace& ws, const FadeSpec& spec);

}  // namespace tovik
