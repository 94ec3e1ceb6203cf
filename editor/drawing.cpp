#include "editor/drawing.h"

#include <string>

#include "platform/display.h"

namespace tovik {

namespace {

void DrawPaletteStrip(Display& d, int x0, int y0, int y1) {
  // The strip shows the display's own colours, entry i in colour i, so it
  // keeps showing the registers until the palette is next uploaded.
  for (int i = 0; i < kPalEntries; ++i) d.DrawLine(x0 + i, y0, x0 + i, y1, i);
}

void DrawMainLayout(Session& s) {
  Display& d = s.display();
  const Workspace& ws = s.ws;
  DrawPaletteStrip(d, kMainTableX, kPalStripY0, kPalStripY1);
  // The colour map is drawn with level 31 on top, so the brightest row sits
  // nearest the palette strip; all 32 levels of a colour before the next.
  for (int col = 0; col < kColours; ++col) {
    for (int j = 0; j < kLevels; ++j) {
      d.SetPixel(kMainTableX + col, kCmpY0 + j, ws.CMP[(31 - j) * 256 + col]);
    }
  }
  for (int i = 0; i < kHlEntries; ++i) {
    FillBox(d, HlEntryBox(i), ws.CMP[kHlBase + i]);
  }
  for (int k = 0; k < 4; ++k) {
    const int y0 = LRowY0(k);
    for (int j = 0; j < 256; ++j) {
      d.DrawLine(kMainTableX + j, y0, kMainTableX + j, y0 + kLRowHeight, ws.LRows[k][j]);
    }
  }
  for (const RowLabel& label : kMainLabels) {
    d.MoveTextCursor(label.row, 1);
    d.PrintText(label.text, TextEnd::Stay);
  }
}

void DrawGridLayout(Session& s) {
  Display& d = s.display();
  DrawPaletteStrip(d, kGridX, kGridStripY0, kGridStripY1);
  for (int col = 0; col < kColours; ++col) {
    for (int level = 0; level < kLevels; ++level) {
      const int y = GridLevelY0(level);
      d.DrawLine(kGridX + col, y, kGridX + col, y + kGridLevelHeight - 1,
                 s.ws.CMP[level * 256 + col]);
    }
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
