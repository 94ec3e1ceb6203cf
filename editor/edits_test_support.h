// What an undo restores, taken whole, for the tests of the undo history and
// of the edits to compare states with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace tovik::test {

struct TablesSnapshot {
  Palette PAL;
  ColourMap CMP;
  LRowTable LRows;
  BitmapCells BM;
  int32_t BmSizeX, BmSizeY;
  std::string PalFileName, CmpFileName, BmFileName;
  bool PaletteUnsaved, ColourMapUnsaved, BitmapUnsaved;
  // The whole picture beside the table, by value (0 x 0 for none).
  int32_t WholeWidth, WholeHeight;
  std::vector<uint8_t> WholePixels;
  bool operator==(const TablesSnapshot&) const = default;
};

// On the heap: a snapshot is as large as the workspace's tables.
inline std::unique_ptr<TablesSnapshot> TakeSnapshot(const Workspace& ws) {
  return std::make_unique<TablesSnapshot>(TablesSnapshot{
      ws.PAL, ws.CMP, ws.LRows, ws.BM, ws.BmSizeX, ws.BmSizeY, ws.PalFileName, ws.CmpFileName,
      ws.BmFileName, ws.PaletteUnsaved, ws.ColourMapUnsaved, ws.BitmapUnsaved,
      ws.BmWhole ? ws.BmWhole->width : 0, ws.BmWhole ? ws.BmWhole->height : 0,
      ws.BmWhole ? ws.BmWhole->pixels : std::vector<uint8_t>{}});
}

}  // namespace tovik::test
