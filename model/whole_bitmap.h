// A bitmap larger than the table, kept whole.
//
// The table holds 320 x 182 cells (and a spare row and column), which is
// what the editor shows and edits; a bitmap's file may be larger. Such a
// bitmap is kept whole beside the table: every pixel as its file holds
// them, so that SAVE writes the picture back with only the edited cells
// changed, and the statements that take the bitmap as a picture (IMPORT,
// EXPORT, REMAP) take all of it. A bitmap that fits the table has no whole
// picture: the table is all of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/tables.h"

namespace tovik {

struct Workspace;

// The pixels of a bitmap, width x height bytes in the order of its file:
// column after column from the left, each from the bottom row up.
struct WholeBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;

  uint8_t at(int32_t column, int32_t row) const {
    return pixels[static_cast<size_t>(column) * static_cast<size_t>(height) +
                  static_cast<size_t>(row)];
  }
};

// Whether a bitmap of this size is larger than the table shows: wider than
// kBmMaxSizeX or taller than kBmMaxSizeY.
constexpr bool LargerThanTable(int32_t width, int32_t height) {
  return width > kBmMaxSizeX || height > kBmMaxSizeY;
}

// The size of the whole bitmap: the whole picture's when there is one, else
// the table's BmSizeX x BmSizeY.
int32_t BitmapWidth(const Workspace& ws);
int32_t BitmapHeight(const Workspace& ws);

// Puts a picture of width x height pixels (in file order, as WholeBitmap
// holds them) into the workspace: the table cells it reaches (its first
// kBmColumns columns and kBmRows rows, the spare ones included), BmSizeX
// and BmSizeY (at most kBmMaxSizeX x kBmMaxSizeY), and the whole picture
// when it is larger than the table (null otherwise). Cells it does not
// reach keep their values. `pixels` must hold width x height bytes.
void PutWholeBitmap(Workspace& ws, int32_t width, int32_t height, std::vector<uint8_t> pixels);

// Passes every pixel of the whole picture outside the table's BmSizeX x
// BmSizeY cells through `to` (the cells inside stand for themselves and are
// left to the caller), adding to `seen` (when given) how many of those
// pixels held each value before. The workspace gets a new picture when a
// pixel changed and keeps the same one otherwise; returns how many changed.
// Without a whole picture there is nothing outside the table: 0.
size_t MapPixelsOutsideTable(Workspace& ws, const std::array<uint8_t, 256>& to,
                             std::array<size_t, 256>* seen = nullptr);

// A table cell that holds no byte, as ComposeWholeBitmap met it.
struct CellOutsideByte {
  int32_t row = 0;
  int32_t column = 0;
  int16_t value = 0;
};

// The whole bitmap in file order, BitmapWidth x BitmapHeight bytes: the
// table's BmSizeX x BmSizeY cells in their place, every other pixel as the
// whole picture holds it. The spare row and column never go into it. A cell
// outside 0..255 is written as the nearest byte; `first_outside` (when
// given) is set to the first such cell in file order, or left empty.
std::vector<uint8_t> ComposeWholeBitmap(const Workspace& ws,
                                        std::optional<CellOutsideByte>* first_outside = nullptr);

}  // namespace tovik
