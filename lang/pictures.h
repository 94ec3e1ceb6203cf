// The pictures that EXPORT writes as PNG: palette indices, rows from the
// top, shown through the current palette.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lang/exchange.h"
#include "model/workspace.h"

namespace tovik {

struct IndexedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> indices;  // width x height

  uint8_t& at(uint32_t x, uint32_t y) { return indices[static_cast<size_t>(y) * width + x]; }
};

// The palette as 16 x 16 swatches of 16 x 16 pixels, entry i in swatch row
// i / 16 and column i % 16.
inline constexpr uint32_t kSwatchSize = 16;
IndexedPicture PaletteSwatches();

// The colour map as 256 x 32 pixels: pixel (colour, level) is
// CMP[level][colour], level 0 on top. Every entry must be 0..255.
IndexedPicture ColourMapPicture(const Workspace& ws);

// A bitmap's pixels in the order of its file (column after column from the
// left, each from the bottom row up) turned upright, rows from the top, and
// back: `width` x `height` bytes either way.
std::vector<uint8_t> UprightRows(uint32_t width, uint32_t height, std::span<const uint8_t> columns);
std::vector<uint8_t> FileOrderColumns(uint32_t width, uint32_t height,
                                      std::span<const uint8_t> rows);

// The whole bitmap upright, as the preview shows its bottom-left part: raw
// indices (level kRawLevel) or through the colour map's level 0..31; the
// table's cells in their place, every pixel outside the table as the whole
// picture holds it. A cell or a colour-map entry it looks up that is no
// colour 0..255 gives nothing, and `error` says which ("BM[3][10] is 300"):
// the first met from the top row down, each row from the left.
inline constexpr int kRawLevel = -1;
bool BitmapPicture(const Workspace& ws, int level, IndexedPicture* picture, std::string* error);

// Every view of the bitmap side by side: the raw indices first (labelled
// "RAW"), then levels 0..31, each with its number under it in the editor's
// font (`glyphs`), the text colour on colour 0. A row of the sheet holds
// kSheetColumns views, or as many as keep the sheet within kSheetWidth
// pixels for a wide bitmap, never fewer than one.
inline constexpr int kSheetColumns = 11;
inline constexpr uint32_t kSheetGap = 4;
inline constexpr uint32_t kSheetWidth = 4096;
bool LevelSheet(const Workspace& ws, GlyphSource glyphs, IndexedPicture* sheet, std::string* error);

// Where the views of a bitmap of width x height go on its sheet.
struct SheetLayout {
  int columns = 0;      // views a row
  int rows = 0;         // rows of views
  uint32_t cell_w = 0;  // a view's cell: the bitmap or its widest label
  uint32_t cell_h = 0;  // the bitmap, the gap and its label
  uint32_t width = 0;   // the sheet
  uint32_t height = 0;
  uint64_t Pixels() const { return uint64_t{width} * height; }
};
SheetLayout LevelSheetLayout(uint32_t width, uint32_t height);

// The largest sheet EXPORT BM,NAME,ALL writes (256 Mi pixels, a bitmap of
// about 2800 x 2800); a larger bitmap's views go one at a time.
inline constexpr uint64_t kMostSheetPixels = uint64_t{1} << 28;

}  // namespace tovik
