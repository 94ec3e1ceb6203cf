#include "model/workspace.h"

namespace tovik {

void MarkUnsaved(Workspace& ws, TableId table) {
  switch (table) {
    case TableId::Pal:
      ws.PaletteUnsaved = true;
      break;
    case TableId::Cmp:
    case TableId::Hl:
      ws.ColourMapUnsaved = true;
      break;
    case TableId::Bm:
      ws.BitmapUnsaved = true;
      break;
    default:
      break;  // the L rows belong to no file
  }
}

int BrightestEntry(const Palette& pal) {
  int best = 0;
  int best_sum = 0;
  for (int i = 0; i < kPalEntries; ++i) {
    const int sum = pal[i][0] + pal[i][1] + pal[i][2];
    // Only a strictly greater sum wins, so the lowest index wins a tie.
    if (sum > best_sum) {
      best = i;
      best_sum = sum;
    }
  }
  return best;
}

}  // namespace tovik
