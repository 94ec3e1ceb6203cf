#include "editor/drawing.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/display.h"

namespace tovik {

namespace {

// Each table is drawn a row at a time, one call for a table row however
// many pixels high it is drawn.
struct Ramp {
  std::array<int16_t, kPalEntries> colours{};
  constexpr Ramp() {
    for (int i = 0; i < kPalEntries; ++i) colours[i] = static_cast<int16_t>(i);
  }
};
constexpr Ramp kRamp;

void DrawPaletteStrip(Display& d, int x0, int y0, int y1) {
  // The strip shows the display's own colours, entry i in colour i, so it
  // keeps showing the registers until the palette is next uploaded.
  d.DrawRows(x0, y0, y1, kRamp.colours.data(), kPalEntries);
}

void DrawMainLayout(Session& s) {
  Display& d = s.display();
  const Workspace& ws = s.ws;
  DrawPaletteStrip(d, kMainTableX, kPalStripY0, kPalStripY1);
  // The colour map is drawn with level 31 on top, so the brightest row sits
  // nearest the palette strip; all 32 levels of a colour before the next.
  for (int j = 0; j < kLevels; ++j) {
    d.DrawRow(kMainTableX, kCmpY0 + j, &ws.CMP[(31 - j) * 256], kColours);
  }
  for (int i = 0; i < kHlEntries; ++i) {
    FillBox(d, HlEntryBox(i), ws.CMP[kHlBase + i]);
  }
  for (int k = 0; k < 4; ++k) {
    const int y0 = LRowY0(k);
    d.DrawRows(kMainTableX, y0, y0 + kLRowHeight, ws.LRows[k].data(), 256);
  }
  for (const RowLabel& label : kMainLabels) {
    d.MoveTextCursor(label.row, 1);
    d.PrintText(label.text, TextEnd::Stay);
  }
}

void DrawGridLayout(Session& s) {
  Display& d = s.display();
  DrawPaletteStrip(d, kGridX, kGridStripY0, kGridStripY1);
  for (int level = 0; level < kLevels; ++level) {
    const int y = GridLevelY0(level);
    d.DrawRows(kGridX, y, y + kGridLevelHeight - 1, &s.ws.CMP[level * 256], kColours);
  }
}

}  // namespace

void DrawTables(Session& s, Layout layout) {
  if (layout == Layout::MainLayout) {
    DrawMainLayout(s);
  } else {
    DrawGridLayout(s);
  }
}

void ShowHoverSwatch(Session& s, int value) {
  Display& d = s.display();
  d.MoveTextCursor(kHoverRow, kColFieldColumn);
  d.PrintText("Col:" + NumberText(value) + "  ", TextEnd::LineEnd);
  FillBox(d, kMainHoverSwatch, value);
}

void FillBox(Display& d, const PixelBox& box, int colour) {
  d.FillBox(box.x0, box.y0, box.x1, box.y1, colour);
}

void UploadPalette(Session& s) {
  for (int i = 0; i < kPalEntries; ++i) {
    const auto& e = s.ws.PAL[i];
    s.display().SetPaletteEntry(i, e[0], e[1], e[2]);
  }
  if (s.ws.AutoTextColour == 1) PickTextColour(s);
}

void PickTextColour(Session& s) {
  const int best = BrightestEntry(s.ws.PAL);
  s.display().SetTextColour(best);
  s.ws.TextColour = static_cast<int16_t>(best);
}

}  // namespace tovik
