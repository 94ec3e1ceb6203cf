#include "model/workspace.h"

namespace tovik {

void MarkUnsaved(Workspace& ws, TableId table) {
  switch (table) {
    case TableId::Pal: ws.PaletteUnsaved = true; break;
    case TableId::Cmp:
    case TableId::Hl: ws.ColourMapUnsaved = true; break;
    case TableId::Bm: ws.BitmapUnsaved = true; break;
    default: break;  // the L rows belong to no file
  }
}

}  // namespace tovik
