// The colour-map grid: all 32 light levels of the 256 colours at once, one
// line of 3 pixels per entry, with the palette strip above them. The pointer
// inspects, the right button picks and the left button paints.
#include <optional>
#include <string>

#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/layout.h"
#include "editor/main_loop.h"
#include "editor/screens/screen_parts.h"
#include "editor/screens/screens.h"
#include "editor/statement.h"
#include "platform/display.h"

namespace tovik {

using namespace screen_parts;

namespace {

constexpr int kGridHeight = kLevels * kGridLevelHeight;  // y 40..135

struct GridHit {
  double q = 0;  // the column position, in steps of one half
  bool over_columns = false;
  int column = 0;  // q rounded
  bool over_rows = false;
  int level = 0;  // valid when over_rows
};

GridHit HitGrid(const PointerReading& r) {
  GridHit h;
  h.q = r.x / 2.0 - kGridX;
  h.column = RoundedColumn(h.q);
  // The last half-pixel (q = 255.5) rounds to 256, which is no index of a
  // level's row or of the palette. It counts as off the columns: nothing is
  // shown, picked or painted there.
  h.over_columns = h.q >= 0 && h.q < kColours && h.column < kColours;
  const int dy = r.y - kGridY0;
  h.over_rows = dy >= 0 && dy < kGridHeight;
  if (h.over_rows) h.level = kLevels - 1 - dy / kGridLevelHeight;
  return h;
}

int CmpAt(const Workspace& ws, int level, int column) { return ws.CMP[level * kColours + column]; }

void DrawGridScreen(Session& s) {
  Display& d = s.display();
  const int colour = s.ws.CurrentColour;
  s.platform.pointer.HidePointer();
  DrawTables(s, Layout::GridLayout);
  FillBox(d, kGridDrawSwatch, colour);
  d.MoveTextCursor(kGridStatusRow, 1);
  d.PrintText("Col:");
  // The value is padded to three digits, so a shorter colour overwrites a
  // longer one: "Draw: 7   " and "Draw: 255 " are equally long.
  const size_t digits = BareDigits(colour < 0 ? -colour : colour).size();
  d.MoveTextCursor(kGridStatusRow, kGridDrawFieldColumn);
  d.PrintText("Draw:" + NumberText(colour) + std::string(digits < 3 ? 3 - digits : 0, ' '),
              TextEnd::LineEnd);
  s.platform.pointer.ShowPointer();
}

void ShowValueAndRgb(Session& s, int value) {
  Display& d = s.display();
  d.MoveTextCursor(kGridStatusRow, kGridValueColumn);
  d.PrintText(NumberText(value) + "  ", TextEnd::LineEnd);
  d.MoveTextCursor(kGridRgbRow, 1);
  d.PrintText("RGB: " + RgbText(s.ws, value) + "   ", TextEnd::LineEnd);
}

// The texts and the swatch for the place under the pointer.
void ShowGridHover(Session& s, const GridHit& h) {
  Display& d = s.display();
  d.MoveTextCursor(kGridPositionRow, 1);
  if (!h.over_columns) {
    d.PrintText(std::string(kGridPositionWidth, ' '), TextEnd::LineEnd);
    return;
  }
  if (h.over_rows) {
    const int value = CmpAt(s.ws, h.level, h.column);
    d.PrintText(PaddedTo(" X:" + NumberText(h.q) + " Y:" + NumberText(h.level), kGridPositionWidth),
                TextEnd::LineEnd);
    FillBox(d, kGridUnderSwatch, value);
    ShowValueAndRgb(s, value);
  } else {
    d.PrintText(PaddedTo(" X:" + NumberText(h.q) + std::string(8, ' '), kGridPositionWidth),
                TextEnd::LineEnd);
    FillBox(d, kGridUnderSwatch, h.column);
    // The value field names the palette index that the swatch shows and a
    // right click picks: the column, never a half.
    ShowValueAndRgb(s, h.column);
  }
}

void PaintEntry(Session& s, const GridHit& h) {
  Workspace& ws = s.ws;
  StrokePaints(s, TableId::Cmp);
  ws.CMP[h.level * kColours + h.column] = ws.CurrentColour;
  // Only the painted entry's line is drawn again.
  const int x = kGridX + h.column;
  const int y0 = GridLevelY0(h.level);
  s.platform.pointer.HidePointer();
  s.display().DrawLine(x, y0, x, y0 + kGridLevelHeight - 1, ws.CurrentColour);
  s.platform.pointer.ShowPointer();
}

// The cell that the left button paints at a position.
std::optional<StrokeCell> GridCellAt(const PointerReading& r) {
  const GridHit h = HitGrid(r);
  if (!h.over_columns || !h.over_rows) return std::nullopt;
  return StrokeCell{0, h.level * kColours + h.column};
}

// Leaving the grid, or clearing it, forgets the pointer: when the grid shows
// again, its first reading writes the pointer texts even if the pointer has
// not moved in between.
void ForgetPointer(Session& s) { s.grid.current = kForgottenReading; }

Next ActOnGridKey(Session& s, const std::string& key) {
  if (key == keys::Char(keys::kEsc)) {
    // The run ends at once: nothing is saved and nothing is asked. The
    // display is left showing the grid.
    s.exit_status = 0;
    return Next::Exit;
  }
  if (const std::optional<FileKind> kind = ReloadKindOf(key)) {
    return ReloadFile(s, *kind, [](Session& s, bool guard_failed, Next after) {
      ForgetPointer(s);
      // A failed guard ends in the main loop, whose re-entry draws the main
      // tables over the screen as it is: it is cleared first, so that no
      // part of this screen stays between them.
      ClearScreenUnderPointer(s);
      return guard_failed ? after : Next::ColourMapGrid;
    });
  }
  if (keys::IsExtended(key, keys::kF1) || keys::IsExtended(key, keys::kF7)) {
    const Then back = [](Session& s) {
      ClearScreenUnderPointer(s);
      ForgetPointer(s);
      return Next::ColourMapGrid;
    };
    return keys::IsExtended(key, keys::kF1) ? ReferenceViewer(s, back) : FileInfoScreen(s, back);
  }
  if (key == keys::Char(keys::kTab) || keys::IsExtended(key, keys::kF3)) {
    ForgetPointer(s);
    return Next::BitmapPreview;
  }
  if (keys::IsExtended(key, keys::kF4)) {
    ForgetPointer(s);
    return Next::MainLoopFullEntry;
  }
  if (const std::optional<HistoryMove> move = HistoryMoveOf(key)) {
    const std::string feedback = MoveThroughHistory(s, *move);
    DrawGridScreen(s);
    ShowHistoryFeedback(s, EditScreen::Grid, feedback);
    // The pointer texts are written again with the entries as they are now.
    ForgetPointer(s);
    return Next::GridPoll;
  }
  // Any other key, a button that painted nothing, or a pick: the strip, the
  // grid and the status are drawn again over what is there, which brings a
  // picked colour to "Draw:" and its swatch.
  return Next::ColourMapGrid;
}

}  // namespace

Next EnterColourMapGrid(Session& s) {
  DrawGridScreen(s);
  return Next::GridPoll;
}

Next GridPoll(Session& s) {
  GridState& g = s.grid;
  if (const std::string dropped = s.platform.pointer.TakeDroppedFile(); !dropped.empty()) {
    // The file is opened as on the main screen, and the grid shows it.
    return RunDroppedFile(s, dropped, [](Session& s) {
      ForgetPointer(s);
      ClearScreenUnderPointer(s);
      return Next::ColourMapGrid;
    });
  }
  const std::string key = s.platform.keyboard.ReadKey();
  g.previous = g.current;
  g.current = s.platform.pointer.ReadPointer();
  FollowStroke(s, g.current);
  if (g.current == g.previous && key.empty()) return WaitForChange(s, Next::GridPoll);

  PaintStrokeStep(s, EditScreen::Grid, g.current, GridCellAt,
                  [&s](const PointerReading& r) { PaintEntry(s, HitGrid(r)); });
  const GridHit h = HitGrid(g.current);
  ShowGridHover(s, h);
  const int buttons = g.current.buttons;
  if (key.empty() && buttons == 0) return Next::GridPoll;

  if (buttons == kRightButton && h.over_columns) {
    const int picked = h.over_rows ? CmpAt(s.ws, h.level, h.column) : h.column;
    s.ws.CurrentColour = static_cast<int16_t>(picked);
  }
  if (buttons == kLeftButton && h.over_columns && h.over_rows) {
    // A key that came with the paint is dropped.
    PaintEntry(s, h);
    return Next::GridPoll;
  }
  return ActOnGridKey(s, key);
}

}  // namespace tovik
