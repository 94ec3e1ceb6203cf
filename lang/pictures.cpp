#include "lang/pictures.h"

#include <algorithm>
#include <array>

#include "lang/exchange_args.h"
#include "model/whole_bitmap.h"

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

// Visits every pixel of a width x height picture in squares of kSquare, so
// that turning a large picture between rows and columns reads and writes a
// few cache lines at a time.
template <typename Visit>
void WalkInSquares(uint32_t width, uint32_t height, Visit visit) {
  constexpr uint32_t kSquare = 64;
  for (uint32_t y0 = 0; y0 < height; y0 += kSquare) {
    const uint32_t y1 = std::min(height, y0 + kSquare);
    for (uint32_t x0 = 0; x0 < width; x0 += kSquare) {
      const uint32_t x1 = std::min(width, x0 + kSquare);
      for (uint32_t x = x0; x < x1; ++x) {
        for (uint32_t y = y0; y < y1; ++y) visit(x, y);
      }
    }
  }
}

// Where the pixel of column x and row y from the top is in file order.
size_t ColumnIndex(uint32_t x, uint32_t y, uint32_t height) {
  return static_cast<size_t>(x) * height + (height - 1 - y);
}

// What each colour shows as at `level` (itself for kRawLevel), for a level
// whose entries are all colours; an entry outside 0..255 is held to it.
std::array<uint8_t, kColours> ShownThrough(const Workspace& ws, int level) {
  std::array<uint8_t, kColours> shown{};
  for (int v = 0; v < kColours; ++v) {
    const int s = level == kRawLevel ? v : ws.CMP[level * kColours + v];
    shown[v] = static_cast<uint8_t>(std::clamp(s, 0, 255));
  }
  return shown;
}

bool NoColour(int v) { return v < 0 || v > 255; }

// The first cell or colour-map entry of `level` that keeps the bitmap from
// being shown, met from the top row down, each row from the left; nullopt
// when there is none. Only a table with such a cell, or a level with such an
// entry, is walked through.
std::optional<std::string> FirstFault(const Workspace& ws, int level) {
  const bool cells = BitmapOutsideColours(ws).has_value();
  bool entries = false;
  for (int v = 0; v < kColours && level != kRawLevel; ++v) {
    entries = entries || NoColour(ws.CMP[level * kColours + v]);
  }
  if (!cells && !entries) return std::nullopt;
  const int32_t width = BitmapWidth(ws);
  const int32_t height = BitmapHeight(ws);
  // The table's part, as ComposeWholeBitmap puts it in.
  const int32_t columns = std::clamp(ws.BmSizeX, int32_t{0}, std::min(width, int32_t{kBmMaxSizeX}));
  const int32_t rows = std::clamp(ws.BmSizeY, int32_t{0}, std::min(height, int32_t{kBmMaxSizeY}));
  for (int32_t r = height - 1; r >= 0; --r) {
    for (int32_t k = 0; k < width; ++k) {
      const bool in_table = (r < rows && k < columns) || !ws.BmWhole;
      const int v = in_table ? ws.BM[r][k] : ws.BmWhole->at(k, r);
      if (NoColour(v)) {
        return "BM[" + std::to_string(r) + "][" + std::to_string(k) + "] is " + std::to_string(v);
      }
      if (level == kRawLevel) continue;
      const int16_t shown = ws.CMP[level * kColours + v];
      if (NoColour(shown)) {
        return "CMP[" + std::to_string(level) + "][" + std::to_string(v) + "] is " +
               std::to_string(shown);
      }
    }
  }
  return std::nullopt;
}

// The raw view of a bitmap with no fault: the whole of it, upright.
IndexedPicture RawPicture(const Workspace& ws) {
  IndexedPicture p;
  p.width = static_cast<uint32_t>(BitmapWidth(ws));
  p.height = static_cast<uint32_t>(BitmapHeight(ws));
  p.indices = UprightRows(p.width, p.height, ComposeWholeBitmap(ws));
  return p;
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

std::vector<uint8_t> UprightRows(uint32_t width, uint32_t height,
                                 std::span<const uint8_t> columns) {
  std::vector<uint8_t> rows(columns.size());
  WalkInSquares(width, height, [&](uint32_t x, uint32_t y) {
    rows[static_cast<size_t>(y) * width + x] = columns[ColumnIndex(x, y, height)];
  });
  return rows;
}

std::vector<uint8_t> FileOrderColumns(uint32_t width, uint32_t height,
                                      std::span<const uint8_t> rows) {
  std::vector<uint8_t> columns(rows.size());
  WalkInSquares(width, height, [&](uint32_t x, uint32_t y) {
    columns[ColumnIndex(x, y, height)] = rows[static_cast<size_t>(y) * width + x];
  });
  return columns;
}

bool BitmapPicture(const Workspace& ws, int level, IndexedPicture* picture, std::string* error) {
  if (const std::optional<std::string> fault = FirstFault(ws, level)) {
    *error = *fault;
    return false;
  }
  // The raw view, each index turned in place into what it shows as.
  IndexedPicture p = RawPicture(ws);
  if (level != kRawLevel) {
    const std::array<uint8_t, kColours> shown = ShownThrough(ws, level);
    for (uint8_t& i : p.indices) i = shown[i];
  }
  *picture = std::move(p);
  return true;
}

SheetLayout LevelSheetLayout(uint32_t width, uint32_t height) {
  constexpr int kViews = kLevels + 1;
  SheetLayout l;
  l.cell_w = std::max(width, 3 * kGlyphSize);
  l.cell_h = height + kLabelGap + kGlyphSize;
  const uint64_t fit = (kSheetWidth - kSheetGap) / (uint64_t{l.cell_w} + kSheetGap);
  l.columns = static_cast<int>(std::clamp<uint64_t>(fit, 1, kSheetColumns));
  l.rows = (kViews + l.columns - 1) / l.columns;
  // A bitmap is at most 65535 pixels a side, so both sides fit 32 bits.
  l.width =
      static_cast<uint32_t>(kSheetGap + static_cast<uint64_t>(l.columns) * (l.cell_w + kSheetGap));
  l.height =
      static_cast<uint32_t>(kSheetGap + static_cast<uint64_t>(l.rows) * (l.cell_h + kSheetGap));
  return l;
}

bool LevelSheet(const Workspace& ws, GlyphSource glyphs, IndexedPicture* sheet,
                std::string* error) {
  constexpr int kViews = kLevels + 1;
  const IndexedPicture raw = RawPicture(ws);
  const uint32_t w = raw.width;
  const uint32_t h = raw.height;
  const SheetLayout l = LevelSheetLayout(w, h);
  IndexedPicture s = Blank(l.width, l.height);
  const uint8_t ink = static_cast<uint8_t>(ws.TextColour & 255);
  for (int view = 0; view < kViews; ++view) {
    const int level = view == 0 ? kRawLevel : view - 1;
    if (const std::optional<std::string> fault = FirstFault(ws, level)) {
      *error = *fault;
      return false;
    }
    const std::array<uint8_t, kColours> shown = ShownThrough(ws, level);
    const uint32_t x0 =
        kSheetGap + static_cast<uint32_t>(view % l.columns) * (l.cell_w + kSheetGap);
    const uint32_t y0 =
        kSheetGap + static_cast<uint32_t>(view / l.columns) * (l.cell_h + kSheetGap);
    const uint32_t px = x0 + (l.cell_w - w) / 2;
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* from = raw.indices.data() + static_cast<size_t>(y) * w;
      uint8_t* to = s.indices.data() + static_cast<size_t>(y0 + y) * s.width + px;
      for (uint32_t x = 0; x < w; ++x) to[x] = shown[from[x]];
    }
    const std::string label = level == kRawLevel ? "RAW" : std::to_string(level);
    const uint32_t text_w = static_cast<uint32_t>(label.size()) * kGlyphSize;
    WriteText(s, x0 + (l.cell_w - text_w) / 2, y0 + h + kLabelGap, label, glyphs, ink);
  }
  *sheet = std::move(s);
  return true;
}

}  // namespace tovik
