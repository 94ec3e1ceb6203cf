// Drawing the tables of the workspace and moving the palette to the display.
#pragma once

#include "editor/session.h"

namespace tovik {

enum class Layout { MainLayout, GridLayout };

// Draws the areas of a layout; callers hide the pointer around it.
void DrawTables(Session& s, Layout layout);
// Writes "Col:", the value and two blanks at row 20, column 30 with a line
// end, then fills the hover swatch in that value.
void ShowHoverSwatch(Session& s, int value);
// Writes the 256 PAL entries to the palette registers, then picks the text
// colour when AutoTextColour is on.
void UploadPalette(Session& s);
// The lowest entry with the largest red + green + blue becomes TextColour.
void PickTextColour(Session& s);

// Main layout geometry, shared by drawing and the pointer's hit test.
inline constexpr int kMainTableX = 30;
inline constexpr int kPalStripY0 = 5, kPalStripY1 = 15;
inline constexpr int kCmpY0 = 23, kCmpY1 = 54;
inline constexpr int kHlY0 = 63, kHlY1 = 68;
inline constexpr int kLRowY0 = 80, kLRowHeight = 8, kLRowStep = 16;
inline constexpr int kHoverSwatchX0 = 304, kHoverSwatchY0 = 151, kHoverSwatchX1 = 314,
                     kHoverSwatchY1 = 158;
inline constexpr int kDrawSwatchX0 = 304, kDrawSwatchY0 = 160, kDrawSwatchX1 = 314,
                     kDrawSwatchY1 = 167;
// Grid layout geometry.
inline constexpr int kGridX = 10;
inline constexpr int kGridStripY0 = 10, kGridStripY1 = 30;
inline constexpr int kGridY0 = 40;

}  // namespace tovik
