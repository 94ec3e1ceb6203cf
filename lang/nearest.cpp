// Nearest-colour matching: the palette entry that stands for the blend of
// two palette colours.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "lang/commands.h"

namespace tovik {

namespace {

// The blend is the midpoint of two colours, written as the smaller component
// plus half the difference so that the order of a and b cannot matter.
constexpr int kBlendDivisor = 2;

// No entry farther than this from the blend is ever taken: the search starts
// from it and accepts only smaller distances. With 6-bit components every
// distance is at most 189, so the nearest entry is always found.
constexpr int kSearchStart = 255;

// The commands refuse palette indices outside 0..255 before they blend, so
// this only keeps a stray index inside the table: it is taken by its low
// eight bits, the index a colour-map file would store for it.
int PaletteIndex(int i) { return i & (kPalEntries - 1); }

}  // namespace

int NearestColour(Workspace& ws, int a, int b) {
  const auto& pa = ws.PAL[PaletteIndex(a)];
  const auto& pb = ws.PAL[PaletteIndex(b)];
  int target[3];
  for (int k = 0; k < 3; ++k) {
    const int x = pa[k];
    const int y = pb[k];
    target[k] = std::min(x, y) + std::abs(x - y) / kBlendDivisor;
  }

  int best_distance = kSearchStart;
  int best_index = 0;
  for (int i = 0; i < kPalEntries; ++i) {
    const auto& p = ws.PAL[i];
    const int distance =
        std::abs(p[0] - target[0]) + std::abs(p[1] - target[1]) + std::abs(p[2] - target[2]);
    // The distances are kept in ScratchTable as the editor always kept them;
    // only components far outside 0..255 could make one exceed 16 bits.
    ws.ScratchTable[i] =
        static_cast<int16_t>(std::min(distance, int{std::numeric_limits<int16_t>::max()}));
    if (distance < best_distance) {
      best_distance = distance;
      best_index = i;
    }
  }
  return best_index;
}

void FillBlendRow(Workspace& ws, int c) {
  auto& work_row = ws.LRows[kWorkRow];
  for (int i = 0; i < kPalEntries; ++i) {
    work_row[i] = static_cast<int16_t>(NearestColour(ws, i, c));
  }
}

}  // namespace tovik
