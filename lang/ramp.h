// RAMP: the palette entries between two entries filled with an even ramp
// from the one's colour to the other's. The statement parses its command
// line and calls the table work declared here, which tests and benchmarks
// run on a workspace alone.
#pragma once

#include <array>
#include <cstdint>

#include "files/outcome.h"
#include "lang/keywords.h"
#include "model/workspace.h"

namespace tovik {

Outcome ExecuteRamp(const StatementCall& call);

// The space the ramp is even in.
enum class RampSpace {
  Oklab,   // straight through Oklab (the default)
  Oklch,   // lightness, chroma and hue each evenly, the hue the shorter way round
  Linear,  // each channel evenly in linear light
};

// Below this Oklch chroma a colour counts as grey and has no hue of its
// own: a ramp through the hue takes the other end's. Every colour of three
// equal components lies far below it (about 1e-8, the rounding of the
// Oklab matrices) and every other 6-bit colour far above (at least 0.004).
inline constexpr double kRampGreyChroma = 1e-4;

// The colour a fraction t (0..1) of the way from colour `from` to colour
// `to` (6-bit colours, read as the display shows them) in `space`: brought
// inside what the display shows as ADJUST does (lightness held to 0..1,
// then chroma reduced along the hue) and each channel rounded to the 6-bit
// level whose shown value is nearest. Through the hue, a half turn goes the
// way of rising hue from `from`.
std::array<int16_t, 3> RampColour(const std::array<int16_t, 3>& from,
                                  const std::array<int16_t, 3>& to, double t, RampSpace space);

// Entries first + 1 .. last - 1 (0 <= first <= last <= 255) filled with the
// ramp from entry first's colour to entry last's, entry i at the fraction
// (i - first) / (last - first). Returns whether an entry changed;
// MarkUnsaved has then been called.
bool RampPalette(Workspace& ws, int first, int last, RampSpace space);

}  // namespace tovik
