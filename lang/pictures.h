// The pictures that EXPORT writes as PNG: palette indices, rows from the
// top, shown through the current palette.
#pragma once

#include <cstdint>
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

// The bitmap upright, as the preview shows it: raw indices (level
// kRawLevel) or through the colour map's level 0..31. A cell or a
// colour-map entry it looks up that is no colour 0..255 gives nothing, and
// `error` says which ("BM[3][10] is 300").
inline constexpr int kRawLevel = -1;
bool BitmapPicture(const Workspace& ws, int level, IndexedPicture* picture, std::string* error);

// Every view of the bitmap side by side, in rows of kSheetColumns: the raw
// indices first (labelled "RAW"), then levels 0..31, each with its number
// under it in the editor's font (`glyphs`), the text colour on colour 0.
inline constexpr int kSheetColumns = 11;
inline constexpr uint32_t kSheetGap = 4;
bool LevelSheet(const Workspace& ws, GlyphSource glyphs, IndexedPicture* sheet, std::string* error);

}  // namespace tovik
