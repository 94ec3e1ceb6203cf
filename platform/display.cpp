#include "platform/display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/font8x8.h"
#include "platform/line_walk.h"

namespace tovik {
namespace {

constexpr int kCell = 8;        // a text cell is 8 x 8 pixels
constexpr int kZoneWidth = 14;  // print zones are 14 columns wide
constexpr int kGraphicsTextColour = 15;
// The 80 x 25 text mode starts in the light grey of the ordinary text
// attribute, as a mode switch of the adapter does.
constexpr int kTextModeTextColour = 7;

// The sixteen colours of the first entries: bit 0 blue, bit 1 green, bit 2
// red, on at 42; bit 3 brightens all three by 21. Entry 6 is brown, not dark
// yellow: its green is only 21.
Rgb6 BaseColour(int i) {
  const auto level = [i](int bit) {
    const int low = (i & 8) != 0 ? 21 : 0;
    return static_cast<uint8_t>((i & bit) != 0 ? low + 42 : low);
  };
  Rgb6 c{level(4), level(2), level(1)};
  if (i == 6) c.g = 21;
  return c;
}

// The grey ramp of entries 16..31.
constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Entries 32..247: nine colour wheels of 24 entries, each walking the hue
// circle from blue through red, yellow, green and cyan back towards blue with
// five levels. The wheels come in three brightnesses (63, 28, 16 at most) of
// three saturations each.
constexpr uint8_t kWheelLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};
constexpr int kWheelStart = 32;
constexpr int kWheelSize = 24;

// The walk round one wheel, as level numbers 0..4 of red, green and blue:
// starting at blue (0, 0, 4), red rises, blue falls, green rises, red falls,
// blue rises and green falls, four steps each.
std::array<std::array<int, 3>, kWheelSize> WheelWalk() {
  std::array<std::array<int, 3>, kWheelSize> walk{};
  std::array<int, 3> at = {0, 0, 4};
  const std::pair<int, int> legs[6] = {{0, +1}, {2, -1}, {1, +1}, {0, -1}, {2, +1}, {1, -1}};
  int n = 0;
  for (const auto& [component, step] : legs) {
    for (int k = 0; k < 4; ++k) {
      walk[n++] = at;
      at[component] += step;
    }
  }
  return walk;
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

std::array<Rgb6, 256> Display::DefaultPalette() {
  std::array<Rgb6, 256> p{};
  for (int i = 0; i < 16; ++i) p[i] = BaseColour(i);
  for (int i = 0; i < 16; ++i) p[16 + i] = Rgb6{kGreys[i], kGreys[i], kGreys[i]};
  const auto walk = WheelWalk();
  for (int w = 0; w < 9; ++w) {
    for (int k = 0; k < kWheelSize; ++k) {
      const auto& lv = kWheelLevels[w];
      p[kWheelStart + w * kWheelSize + k] = Rgb6{lv[walk[k][0]], lv[walk[k][1]], lv[walk[k][2]]};
    }
  }
  // Entries 248..255 stay black.
  return p;
}

Display::Display() { SetGraphicsMode(); }

void Display::SetGraphicsMode() {
  mode_ = DisplayMode::Graphics;
  palette_ = DefaultPalette();
  text_colour_ = kGraphicsTextColour;
  ClearScreen();
}

void Display::SetTextMode() {
  mode_ = DisplayMode::Text;
  palette_ = DefaultPalette();
  text_colour_ = kTextModeTextColour;
  ClearScreen();
}

void Display::ClearScreen() {
  ++clears_;
  pixels_.assign(static_cast<size_t>(Width()) * kHeight, 0);
  cells_.assign(static_cast<size_t>(kRows) * Columns(), ' ');
  row_ = 1;
  column_ = 1;
  Touch(0, 0, Width() - 1, kHeight - 1);
}

bool Display::MoveTextCursor(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > Columns()) return false;
  row_ = row;
  column_ = column;
  return true;
}

// The position may stand one past the last column after text that filled a
// row exactly; the row changes only when more is written there (or at a line
// end), so a text that ends in the last column and then a line end moves
// down one row, not two.
void Display::PrintText(std::string_view text, TextEnd end) {
  const int cols = Columns();
  const int left = cols - column_ + 1;
  if (column_ != 1 && static_cast<int>(text.size()) > left) NextLine();
  for (const char ch : text) {
    if (column_ > cols) NextLine();
    DrawCell(row_, column_, static_cast<unsigned char>(ch));
    ++column_;
  }
  switch (end) {
    case TextEnd::Stay:
      break;
    case TextEnd::LineEnd:
      NextLine();
      break;
    case TextEnd::Zone: {
      // At column 1 the text already stands at the start of a zone.
      if (column_ == 1) break;
      const int p = column_ - 1;
      const int pad = kZoneWidth - p % kZoneWidth;
      if (cols - p >= pad + kZoneWidth) {
        for (int k = 0; k < pad; ++k) {
          DrawCell(row_, column_, ' ');
          ++column_;
        }
      } else {
        NextLine();
      }
      break;
    }
  }
}

void Display::BlankRestOfRow() {
  for (int column = column_; column <= Columns(); ++column) DrawCell(row_, column, ' ');
}

void Display::SetTextColour(int index) { text_colour_ = index & 255; }

unsigned char Display::TextCell(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > Columns()) return ' ';
  return cells_[static_cast<size_t>(row - 1) * Columns() + (column - 1)];
}

std::string Display::TextRowString(int row) const {
  if (row < 1 || row > kRows) return {};
  const auto start = cells_.begin() + static_cast<std::ptrdiff_t>(row - 1) * Columns();
  return std::string(start, start + Columns());
}

void Display::SetPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= Width() || y >= kHeight) return;
  uint8_t& px = pixels_[static_cast<size_t>(y) * Width() + x];
  const auto c = static_cast<uint8_t>(colour & 255);
  if (px == c) return;
  px = c;
  Touch(x, y, x, y);
}

void Display::DrawLine(int x0, int y0, int x1, int y1, int colour) {
  if (x0 == x1 || y0 == y1) {
    DrawStraightLine(x0, y0, x1, y1, colour);
    return;
  }
  // Every point goes through SetPixel, which clips.
  WalkLine(x0, y0, x1, y1, [&](int x, int y) {
    SetPixel(x, y, colour);
    return true;
  });
}

void Display::DrawBox(int x0, int y0, int x1, int y1, int colour) {
  DrawLine(x0, y0, x1, y0, colour);
  DrawLine(x0, y1, x1, y1, colour);
  DrawLine(x0, y0, x0, y1, colour);
  DrawLine(x1, y0, x1, y1, colour);
}

// Puts the corners of a box in order and cuts it to the picture; false when
// nothing of it lies inside.
bool Display::ClipToPicture(int& x0, int& y0, int& x1, int& y1) const {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  if (x1 < 0 || y1 < 0 || x0 >= Width() || y0 >= kHeight) return false;
  x0 = Clamp(x0, 0, Width() - 1);
  x1 = Clamp(x1, 0, Width() - 1);
  y0 = Clamp(y0, 0, kHeight - 1);
  y1 = Clamp(y1, 0, kHeight - 1);
  return true;
}

// The same pixels as the walk sets, written along the row or the column in
// one go, with the pixels that changed touched once.
void Display::DrawStraightLine(int x0, int y0, int x1, int y1, int colour) {
  if (!ClipToPicture(x0, y0, x1, y1)) return;
  const auto c = static_cast<uint8_t>(colour & 255);
  const size_t step = y0 == y1 ? 1 : static_cast<size_t>(Width());
  const int count = y0 == y1 ? x1 - x0 + 1 : y1 - y0 + 1;
  uint8_t* px = &pixels_[static_cast<size_t>(y0) * Width() + x0];
  int first = count;
  int last = -1;
  for (int i = 0; i < count; ++i, px += step) {
    if (*px == c) continue;
    *px = c;
    first = std::min(first, i);
    last = i;
  }
  if (last < 0) return;
  if (y0 == y1) {
    Touch(x0 + first, y0, x0 + last, y0);
  } else {
    Touch(x0, y0 + first, x0, y0 + last);
  }
}

void Display::DrawRow(int x, int y, const int16_t* colours, int count) {
  DrawRows(x, y, y, colours, count);
}

void Display::DrawRows(int x, int y0, int y1, const int16_t* colours, int count) {
  y0 = std::max(y0, 0);
  y1 = std::min(y1, kHeight - 1);
  if (y0 > y1) return;
  const int from = std::max(0, -x);
  const int n = std::min(count, Width() - x) - from;
  if (n <= 0) return;
  // The row as bytes first, once for all its pixel rows; then on each pixel
  // row only the stretch from the first to the last pixel that differs is
  // written, eight pixels compared at a time.
  std::array<uint8_t, kTextModeWidth + 4> wanted;
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Four colours at a time: the low byte of each 16-bit value.
    for (; i + 4 <= n; i += 4) {
      uint64_t four;
      std::memcpy(&four, colours + from + i, 8);
      four &= 0x00FF00FF00FF00FFull;
      four = (four | (four >> 8)) & 0x0000FFFF0000FFFFull;
      const auto bytes = static_cast<uint32_t>(four | (four >> 16));
      std::memcpy(wanted.data() + i, &bytes, 4);
    }
  }
  for (; i < n; ++i) wanted[i] = static_cast<uint8_t>(colours[from + i] & 255);
  for (int y = y0; y <= y1; ++y) {
    uint8_t* row = pixels_.data() + static_cast<size_t>(y) * Width() + x + from;
    const auto same8 = [&](int i) {
      uint64_t a;
      uint64_t b;
      std::memcpy(&a, row + i, 8);
      std::memcpy(&b, wanted.data() + i, 8);
      return a == b;
    };
    int first = 0;
    while (first + 8 <= n && same8(first)) first += 8;
    while (first < n && row[first] == wanted[first]) ++first;
    if (first == n) continue;
    int last = n - 1;
    while (last - 7 > first && same8(last - 7)) last -= 8;
    while (row[last] == wanted[last]) --last;
    std::memcpy(row + first, wanted.data() + first, static_cast<size_t>(last - first + 1));
    Touch(x + from + first, y, x + from + last, y);
  }
}

void Display::FillBox(int x0, int y0, int x1, int y1, int colour) {
  if (!ClipToPicture(x0, y0, x1, y1)) return;
  const auto c = static_cast<uint8_t>(colour & 255);
  bool changed = false;
  for (int y = y0; y <= y1; ++y) {
    uint8_t* row = &pixels_[static_cast<size_t>(y) * Width()];
    for (int x = x0; x <= x1; ++x) {
      changed = changed || row[x] != c;
      row[x] = c;
    }
  }
  if (changed) Touch(x0, y0, x1, y1);
}

void Display::SetPaletteEntry(int index, int r, int g, int b) {
  // The registers take the low 8 bits of what is sent and keep 6 of them.
  const auto six = [](int v) { return static_cast<uint8_t>(v & 255 & 63); };
  Rgb6& e = palette_[index & 255];
  const Rgb6 next{six(r), six(g), six(b)};
  if (e.r == next.r && e.g == next.g && e.b == next.b) return;
  e = next;
  // Every pixel of that index changes colour on the screen.
  Touch(0, 0, Width() - 1, kHeight - 1);
}

uint8_t Display::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= kHeight) return 0;
  return pixels_[static_cast<size_t>(y) * Width() + x];
}

ScreenCopy Display::Copy() const { return ScreenCopy{mode_, clears_, pixels_, cells_}; }

bool Display::PutBack(const ScreenCopy& copy) {
  if (!ShowsScreenOf(copy) || copy.pixels.size() != pixels_.size() ||
      copy.cells.size() != cells_.size()) {
    return false;
  }
  cells_ = copy.cells;
  // Only the pixel rows that differ are written, and the changed part is
  // the rows from the first to the last of them.
  const auto w = static_cast<size_t>(Width());
  int first = kHeight;
  int last = -1;
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = pixels_.data() + static_cast<size_t>(y) * w;
    const uint8_t* kept = copy.pixels.data() + static_cast<size_t>(y) * w;
    if (std::memcmp(row, kept, w) == 0) continue;
    std::memcpy(row, kept, w);
    first = std::min(first, y);
    last = y;
  }
  if (last >= 0) Touch(0, first, Width() - 1, last);
  return true;
}

DirtyRect Display::TakeDirty() { return std::exchange(dirty_, DirtyRect{}); }

void Display::Touch(int x0, int y0, int x1, int y1) {
  ++version_;
  if (dirty_.Empty()) {
    dirty_ = DirtyRect{x0, y0, x1, y1};
    return;
  }
  dirty_.x0 = std::min(dirty_.x0, x0);
  dirty_.y0 = std::min(dirty_.y0, y0);
  dirty_.x1 = std::max(dirty_.x1, x1);
  dirty_.y1 = std::max(dirty_.y1, y1);
}

// A cell is drawn whole: the glyph in the text colour and the rest of the
// cell in colour 0, so new text never mixes with what was under it.
namespace {

// The eight pixels of a glyph row as bytes, 0xFF where the row has ink: the
// leftmost pixel is the row's top bit.
struct GlyphRowMasks {
  std::array<uint64_t, 256> of{};
  GlyphRowMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      std::array<uint8_t, 8> pixels{};
      for (int dx = 0; dx < 8; ++dx) pixels[dx] = (bits & (0x80 >> dx)) != 0 ? 0xFF : 0;
      std::memcpy(&of[bits], pixels.data(), 8);
    }
  }
};

}  // namespace

void Display::DrawCell(int row, int column, unsigned char c) {
  static_assert(kCell == 8, "a glyph row is eight pixels, one 64-bit word");
  static const GlyphRowMasks masks;
  cells_[static_cast<size_t>(row - 1) * Columns() + (column - 1)] = c;
  const GlyphRows& glyph = Glyph(c);
  const int x0 = (column - 1) * kCell;
  const int y0 = (row - 1) * kCell;
  const uint64_t ink = uint64_t{0x0101010101010101} * static_cast<uint8_t>(text_colour_);
  bool changed = false;
  uint8_t* px = pixels_.data() + static_cast<size_t>(y0) * Width() + x0;
  for (int dy = 0; dy < kCell; ++dy, px += Width()) {
    const uint64_t v = masks.of[glyph[dy]] & ink;
    uint64_t old;
    std::memcpy(&old, px, 8);
    changed = changed || old != v;
    std::memcpy(px, &v, 8);
  }
  if (changed) Touch(x0, y0, x0 + kCell - 1, y0 + kCell - 1);
}

// Column 1 of the next row. Below row 24 the rows 1..24 scroll up and the
// position stays on row 24; row 25 never scrolls, and a line end written on
// row 25 (reached only by moving there) also continues on row 24.
void Display::NextLine() {
  column_ = 1;
  if (row_ < kScrollRows) {
    ++row_;
    return;
  }
  ScrollUp();
  row_ = kScrollRows;
}

void Display::ScrollUp() {
  ++scrolls_;
  // The pixels move with the text, whatever is drawn there: the top 192
  // pixel rows go up by one cell and the cells of row 24 are cleared. Each
  // text row is copied onto the one above it, a copy that overlaps nothing
  // (an overlapping move is a byte loop under AddressSanitizer).
  const size_t cols = static_cast<size_t>(Columns());
  const size_t w = static_cast<size_t>(Width());
  const size_t scroll_px_rows = static_cast<size_t>(kScrollRows) * kCell;
  for (size_t r = 0; r + 1 < static_cast<size_t>(kScrollRows); ++r) {
    std::memcpy(cells_.data() + r * cols, cells_.data() + (r + 1) * cols, cols);
    std::memcpy(pixels_.data() + r * kCell * w, pixels_.data() + (r + 1) * kCell * w, kCell * w);
  }
  std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>((kScrollRows - 1) * cols), cols, ' ');
  std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>((scroll_px_rows - kCell) * w),
              kCell * w, 0);
  Touch(0, 0, Width() - 1, static_cast<int>(scroll_px_rows) - 1);
}

namespace {

// The digits of a non-negative value: whole numbers as they are, others
// with up to seven significant digits and no 0 before the point.
std::string UnsignedDigits(double a) {
  // Table values and counts, the usual case, are whole numbers that fit in
  // 32 bits: their digits without going through printf.
  if (a < 4294967296.0 && a == std::floor(a)) return std::to_string(static_cast<uint32_t>(a));
  if (!std::isfinite(a)) return std::isnan(a) ? "NaN" : "Inf";
  char buf[400];
  if (a >= 1e7 || a == std::floor(a)) {
    // Nearest whole number, a half going to the even neighbour.
    std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(a));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.7g", a);
  if (std::strchr(buf, 'e') != nullptr) {
    // Very small values: written out in full rather than with an exponent.
    std::snprintf(buf, sizeof buf, "%.12f", a);
  }
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
  if (s.empty()) s = "0";
  return s;
}

}  // namespace

std::string NumberText(double value) {
  const bool negative = value < 0;
  const std::string digits = UnsignedDigits(std::fabs(value));
  // A fraction too small for seven digits shows as 0, without a sign.
  if (digits == "0") return " 0 ";
  return (negative ? "-" : " ") + digits + " ";
}

std::string BareDigits(long value) { return std::to_string(value); }

}  // namespace tovik
