// Drawing the tables of the workspace and moving the palette to the display.
#pragma once

#include "editor/layout.h"
#include "editor/session.h"

namespace tovik {

enum class Layout { MainLayout, GridLayout };

// Draws the areas of a layout; callers hide the pointer around it.
void DrawTables(Session& s, Layout layout);
// Writes "Col:", the value and two blanks in the main screen's "Col:" field
// with a line end, then fills the hover swatch in that value.
void ShowHoverSwatch(Session& s, int value);
// Fills a box of the layout (a swatch, an HL entry) in `colour`.
void FillBox(Display& d, const PixelBox& box, int colour);
// Writes the 256 PAL entries to the palette registers, then picks the text
// colour when AutoTextColour is on.
void UploadPalette(Session& s);
// The lowest entry with the largest red + green + blue becomes TextColour.
void PickTextColour(Session& s);

}  // namespace tovik
