/*
 * Builds palette-index pictures in memory: the palette's swatches, the colour map, the bitmap at
 * one level, and a labelled sheet of the bitmap at every level. Each starts as a canvas of colour
 * 0 that is then written pixel by pixel. The sheet calls the single-bitmap function once per view
 * and copies the result into its cell, so both apply the same range checks and report the same
 * errors. The workspace is only read.
 */
#include "lang/pictures.h"

#include <algorithm>

namespace tovik {

namespace {

constexpr uint32_t kGlyphSize = 8;
// The label under a view: its picture, this gap, one text row.
constexpr uint32_t kLabelGap = 2;

// The product is taken in size_t, so it cannot wrap at 32 bits. The zero fill matters: gaps,
// margins and the ground behind labels are never written afterwards.
IndexedPicture Blank(uint32_t width, uint32_t height) {
  IndexedPicture p;
  p.width = width;
  p.height = height;
  p.indices.assign(static_cast<size_t>(width) * height, 0);
  return p;
}

// Bit 0x80 of a glyph row is its leftmost pixel. Clear bits leave the canvas as it was, and
// nothing is clipped, so the caller must leave 8 x 8 pixels for each character.
void WriteText(IndexedPicture& p, uint32_t x0, uint32_t y0, const std::string& text,
               GlyphSource glyphs, uint8_t ink) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& rows = glyphs(static_cast<unsigned char>(text[i]));
    for (uint32_t y = 0; y < kGlyphSize; ++y) {
      for (uint32_t x = 0; x < kGlyphSize; ++x) {
        if (rows[y] & (0x80 >> x))
          p.at(x0 + static_cast<uint32_t>(i) * kGlyphSize + x, y0 + y) = ink;
      }
    }
  }
}

}  // namespace

IndexedPicture PaletteSwatches() {
  IndexedPicture p = Blank(16 * kSwatchSize, 16 * kSwatchSize);
  // Integer division picks the swatch: pixel (35, 18) gives 18 / 16 * 16 + 35 / 16 = 18.
  for (uint32_t y = 0; y < p.height; ++y) {
    for (uint32_t x = 0; x < p.width; ++x)
      p.at(x, y) = static_cast<uint8_t>(y / kSwatchSize * 16 + x / kSwatchSize);
  }
  return p;
}

IndexedPicture ColourMapPicture(const Workspace& ws) {
  IndexedPicture p = Blank(kColours, kLevels);
  for (uint32_t level = 0; level < kLevels; ++level) {
    for (uint32_t c = 0; c < kColours; ++c)
      p.at(c, level) = static_cast<uint8_t>(ws.CMP[level * kColours + c]);
  }
  return p;
}

// `picture` is assigned only after every cell has passed, so a failure leaves it unchanged.
bool BitmapPicture(const Workspace& ws, int level, IndexedPicture* picture, std::string* error) {
  IndexedPicture p = Blank(static_cast<uint32_t>(ws.BmSizeX), static_cast<uint32_t>(ws.BmSizeY));
  for (uint32_t y = 0; y < p.height; ++y) {
    // Row 0 of the table is the bottom row of the picture.
    const auto& row = ws.BM[p.height - 1 - y];
    for (uint32_t x = 0; x < p.width; ++x) {
      int v = row[x];
      if (v < 0 || v > 255) {
        *error = "BM[" + std::to_string(p.height - 1 - y) + "][" + std::to_string(x) + "] is " +
                 std::to_string(v);
        return false;
      }
      if (level != kRawLevel) {
        // v is already known to be 0..255 here, which keeps the look-up inside this level's row.
        const int16_t shown = ws.CMP[level * kColours + v];
        if (shown < 0 || shown > 255) {
          *error = "CMP[" + std::to_string(level) + "][" + std::to_string(v) + "] is " +
                   std::to_string(shown);
          return false;
        }
        v = shown;
      }
      p.at(x, y) = static_cast<uint8_t>(v);
    }
  }
  *picture = std::move(p);
  return true;
}

bool LevelSheet(const Workspace& ws, GlyphSource glyphs, IndexedPicture* sheet,
                std::string* error) {
  constexpr int kViews = kLevels + 1;
  // Rounds up, so a part-filled last row still gets its space: (33 + 10) / 11 = 3.
  constexpr int kSheetRows = (kViews + kSheetColumns - 1) / kSheetColumns;
  const uint32_t w = static_cast<uint32_t>(ws.BmSizeX);
  const uint32_t h = static_cast<uint32_t>(ws.BmSizeY);
  // Each view takes a cell as wide as the bitmap or its widest label.
  const uint32_t cell_w = std::max(w, 3 * kGlyphSize);
  const uint32_t cell_h = h + kLabelGap + kGlyphSize;
  IndexedPicture s = Blank(kSheetGap + kSheetColumns * (cell_w + kSheetGap),
                           kSheetGap + kSheetRows * (cell_h + kSheetGap));
  const uint8_t ink = static_cast<uint8_t>(ws.TextColour & 255);
  for (int view = 0; view < kViews; ++view) {
    const int level = view == 0 ? kRawLevel : view - 1;
    IndexedPicture p;
    if (!BitmapPicture(ws, level, &p, error)) return false;
    const uint32_t x0 =
        kSheetGap + static_cast<uint32_t>(view % kSheetColumns) * (cell_w + kSheetGap);
    const uint32_t y0 =
        kSheetGap + static_cast<uint32_t>(view / kSheetColumns) * (cell_h + kSheetGap);
    // Centres a bitmap narrower than its label: at w = 10 the cell is 24 wide and the picture
    // starts 7 pixels in.
    const uint32_t px = x0 + (cell_w - w) / 2;
    for (uint32_t y = 0; y < h; ++y) {
      std::copy_n(p.indices.begin() + static_cast<std::ptrdiff_t>(y * w), w,
                  s.indices.begin() + static_cast<std::ptrdiff_t>((y0 + y) * s.width + px));
    }
    const std::string label = level == kRawLevel ? "RAW" : std::to_string(level);
    const uint32_t text_w = static_cast<uint32_t>(label.size()) * kGlyphSize;
    WriteText(s, x0 + (cell_w - text_w) / 2, y0 + h + kLabelGap, label, glyphs, ink);
  }
  *sheet = std::move(s);
  return true;
}

}  // namespace tovik
