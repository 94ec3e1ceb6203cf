// Where the three screens put things: the pixel areas of the tables and the
// swatches, and the text rows and columns of the fields around them. Drawing,
// the pointer's hit tests and the tests all take their positions from here,
// so that what is drawn and where a click lands cannot drift apart.
//
// Pixels count from 0 on the 320 x 200 picture; text rows and columns count
// from 1 on the 40 x 25 text layer, as Display does.
#pragma once

#include <cstddef>

#include "model/tables.h"

namespace tovik {

// A rectangle of pixels, both corners included, as Display::FillBox takes it.
struct PixelBox {
  int x0, y0, x1, y1;
};

// A label written at column 1 of a text row.
struct RowLabel {
  int row;
  const char* text;
};

// --- The main screen ------------------------------------------------------

// The four tables share one left edge: column c of every table is the pixel
// column kMainTableX + c, and the pointer's column is its pixel position less
// kMainTableX.
inline constexpr int kMainTableX = 30;
inline constexpr int kPalStripY0 = 5, kPalStripY1 = 15;
// Level 31 is the top row, level 0 the bottom one.
inline constexpr int kCmpY0 = 23, kCmpY1 = 54;
constexpr int CmpLevelY(int level) { return kCmpY1 - level; }
static_assert(kCmpY1 - kCmpY0 == kLevels - 1, "one pixel row for each level");
// The HL row's 128 entries are boxes two columns wide.
inline constexpr int kHlY0 = 63, kHlY1 = 68;
inline constexpr int kHlEntryWidth = 2;
constexpr PixelBox HlEntryBox(int entry) {
  const int x0 = kMainTableX + kHlEntryWidth * entry;
  return {x0, kHlY0, x0 + kHlEntryWidth - 1, kHlY1};
}
static_assert(kHlEntries * kHlEntryWidth == kColours, "the HL row is as wide as the others");
// L row k is a line of kLRowHeight + 1 pixels from LRowY0(k) down.
inline constexpr int kLRowY0 = 80, kLRowHeight = 8, kLRowStep = 16;
constexpr int LRowY0(int k) { return kLRowY0 + kLRowStep * k; }
inline constexpr RowLabel kMainLabels[] = {{2, "PAL"}, {5, "CMP"}, {9, "HL"}, {11, "L0"},
                                           {13, "L1"}, {15, "L2"}, {17, "L3"}};

// The hover line starts at column 1 of its row, and the "Col:" field (the
// value under the pointer) follows it at column 30.
inline constexpr int kHoverRow = 20;
inline constexpr int kColFieldColumn = 30;
// The status row holds the "Draw:" field from column 29 on; messages start at
// its column 1.
inline constexpr int kStatusRow = 21;
inline constexpr int kDrawFieldColumn = 29;
// The hover line and the status row's left part are blanked with 28 blanks,
// which leave the "Col:" and "Draw:" fields from column 29 on alone.
inline constexpr size_t kMainBlankWidth = kDrawFieldColumn - 1;
// The command line: "?> " and the line on the first row, the rest of a long
// line on the second.
inline constexpr int kCommandLineRow = 22, kCommandLineSecondRow = 23;
// The swatches beside the "Col:" and "Draw:" fields.
inline constexpr PixelBox kMainHoverSwatch{304, 151, 314, 158};
inline constexpr PixelBox kMainDrawSwatch{304, 160, 314, 167};

// --- The colour-map grid --------------------------------------------------

// Column c of the strip and of the grid is the pixel column kGridX + c. The
// grid shows level 31 on top, each level a line of kGridLevelHeight pixels.
inline constexpr int kGridX = 10;
inline constexpr int kGridStripY0 = 10, kGridStripY1 = 30;
inline constexpr int kGridY0 = 40;
inline constexpr int kGridLevelHeight = 3;
constexpr int GridLevelY0(int level) { return kGridY0 + kGridLevelHeight * (kLevels - 1 - level); }
// " X: ... Y: ..." at column 1 of the top row, blanked with 20 blanks when the
// pointer leaves the columns, so every position text fills those 20 cells.
inline constexpr int kGridPositionRow = 1;
inline constexpr size_t kGridPositionWidth = 20;
// "Col:" at column 1, the value under the pointer at column 10 and "Draw:" at
// column 20 share one row; the components of the value's entry are below.
inline constexpr int kGridStatusRow = 20;
inline constexpr int kGridValueColumn = 10;
inline constexpr int kGridDrawFieldColumn = 20;
inline constexpr int kGridRgbRow = 22;
inline constexpr PixelBox kGridUnderSwatch{50, 148, 60, 158};
inline constexpr PixelBox kGridDrawSwatch{240, 150, 250, 160};

// --- The bitmap preview ---------------------------------------------------

// Palette index i of the strip is the pixel column kPreviewStripX + i; the
// bitmap's column k is the pixel column k, its top row at kPreviewBitmapY.
inline constexpr int kPreviewStripX = 1;
inline constexpr int kPreviewStripY0 = 0, kPreviewStripY1 = 6;
inline constexpr int kPreviewBitmapY = 18;
// The index under the pointer, beside its swatch on the top row.
inline constexpr int kPreviewValueRow = 1, kPreviewValueColumn = 34;
// "Light:" at column 1, the position at column 12 and "Draw:" at column 28.
// "X: 319.5 Y: 181 " is the longest position text; shorter ones are padded
// to it so that no digits of an earlier position stay behind.
inline constexpr int kPreviewStatusRow = 2;
inline constexpr int kPreviewPositionColumn = 12;
inline constexpr size_t kPreviewPositionWidth = 16;
inline constexpr int kPreviewDrawFieldColumn = 28;
static_assert(kPreviewPositionColumn + kPreviewPositionWidth == kPreviewDrawFieldColumn,
              "the position text ends just before \"Draw:\"");
inline constexpr PixelBox kPreviewUnderSwatch{296, 0, 306, 6};
inline constexpr PixelBox kPreviewDrawSwatch{296, 8, 306, 14};

}  // namespace tovik
