// The bitmap preview: the bitmap as the game shows it at one light level
// (every pixel through that level's row of the colour map), or with its raw
// palette indices at the extra level 32. The pointer picks and paints single
// pixels; keys change the level, save under a new name, list the colours in
// use, or move to another screen.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/layout.h"
#include "editor/main_loop.h"
#include "editor/messages.h"
#include "editor/screens/screen_parts.h"
#include "editor/screens/screens.h"
#include "editor/statement.h"
#include "platform/display.h"
#include "platform/input_line.h"

namespace tovik {

using namespace screen_parts;

namespace {

constexpr int kRawLevel = 32;  // the level that shows raw palette indices

// The part of the table that the screen shows: at most 320 x 182 cells.
int ShownWidth(const Workspace& ws) { return std::clamp<int32_t>(ws.BmSizeX, 0, kBmMaxSizeX); }
int ShownHeight(const Workspace& ws) { return std::clamp<int32_t>(ws.BmSizeY, 0, kBmMaxSizeY); }

// The screen colour of a cell value at the current level. A value outside
// 0..255 goes through the colour map by its low 8 bits, as the display keeps
// the low 8 bits of a colour.
int ColourAtLevel(const Workspace& ws, int value) {
  const int level = std::clamp<int>(ws.PreviewLightLevel, 0, kRawLevel);
  if (level == kRawLevel) return value;
  return ws.CMP[level * kColours + (value & 255)];
}

struct PreviewHit {
  double px = 0;  // the pixel position, in steps of one half
  int py = 0;
  bool over_strip = false;
  int index = 0;  // the palette index under the pointer on the strip
  bool over_bitmap = false;
  int row = 0, column = 0;  // the cell under the pointer on the bitmap
};

PreviewHit HitPreview(const Workspace& ws, const PointerReading& r) {
  PreviewHit h;
  h.px = r.x / 2.0;
  h.py = r.y;
  const double on_strip = h.px - kPreviewStripX;
  h.index = RoundedColumn(on_strip);
  // The strip's last half-pixel rounds to 256, which is no palette index; it
  // counts as off the strip. The same holds for the half-pixel past the
  // bitmap's last column when it rounds up to BmSizeX.
  h.over_strip = on_strip >= 0 && on_strip < kPalEntries && h.index < kPalEntries &&
                 h.py >= kPreviewStripY0 && h.py <= kPreviewStripY1;
  if (h.over_strip) return h;
  const int width = ShownWidth(ws);
  const int height = ShownHeight(ws);
  h.column = RoundedColumn(h.px);
  h.over_bitmap = h.px >= 0 && h.px < width && h.column < width && h.py >= kPreviewBitmapY &&
                  h.py < kPreviewBitmapY + height;
  if (h.over_bitmap) h.row = height + kPreviewBitmapY - 1 - h.py;
  return h;
}

void DrawStrip(Display& d) {
  for (int a = 0; a < kPalEntries; ++a)
    d.DrawLine(a + kPreviewStripX, kPreviewStripY0, a + kPreviewStripX, kPreviewStripY1, a);
}

// The bitmap and the status, drawn over what is there: earlier text in these
// places is overwritten only as far as the new text reaches.
void DrawBitmapAndStatus(Session& s) {
  Display& d = s.display();
  const Workspace& ws = s.ws;
  const int width = ShownWidth(ws);
  const int height = ShownHeight(ws);
  s.platform.pointer.HidePointer();
  for (int r = 0; r < height; ++r) {
    const int y = kPreviewBitmapY + height - 1 - r;  // row 0 is the bottom row of the image
    for (int k = 0; k < width; ++k) d.SetPixel(k, y, ColourAtLevel(ws, ws.BM[r][k]));
  }
  d.MoveTextCursor(kPreviewStatusRow, 1);
  d.PrintText("Light:" + NumberText(ws.PreviewLightLevel), TextEnd::LineEnd);
  d.MoveTextCursor(kPreviewStatusRow, kPreviewDrawFieldColumn);
  d.PrintText("Draw:" + NumberText(ws.CurrentColour) + "  ", TextEnd::LineEnd);
  FillBox(d, kPreviewDrawSwatch, ws.CurrentColour);
  s.platform.pointer.ShowPointer();
}

// The index under the pointer beside its swatch on the top row. The field
// names the palette index that the swatch shows and a right click picks, so
// over the strip it is the rounded index, never a half (which would not fit
// before the end of the row either).
void ShowUnderPointer(Session& s, int value) {
  Display& d = s.display();
  d.MoveTextCursor(kPreviewValueRow, kPreviewValueColumn);
  d.PrintText(NumberWithoutSign(value) + "  ", TextEnd::LineEnd);
  FillBox(d, kPreviewUnderSwatch, value);
}

void PaintCell(Session& s, const PreviewHit& h) {
  Workspace& ws = s.ws;
  StrokePaints(s, TableId::Bm);
  ws.BM[h.row][h.column] = ws.CurrentColour;
  s.platform.pointer.HidePointer();
  s.display().SetPixel(h.column, h.py, ColourAtLevel(ws, ws.CurrentColour));
  s.platform.pointer.ShowPointer();
}

// The cell that the left button paints at a position.
std::optional<StrokeCell> PreviewCellAt(const Workspace& ws, const PointerReading& r) {
  const PreviewHit h = HitPreview(ws, r);
  if (!h.over_bitmap) return std::nullopt;
  return StrokeCell{0, h.row * kBmMaxSizeX + h.column};
}

void HandlePointer(Session& s, const PreviewHit& h, int buttons) {
  Workspace& ws = s.ws;
  if (h.over_strip) {
    ShowUnderPointer(s, h.index);
    if (buttons == kRightButton) ws.CurrentColour = static_cast<int16_t>(h.index);
    return;
  }
  if (!h.over_bitmap) return;
  Display& d = s.display();
  d.MoveTextCursor(kPreviewStatusRow, kPreviewPositionColumn);
  d.PrintText(PaddedTo("X:" + NumberText(h.px) + "Y:" + NumberText(h.row), kPreviewPositionWidth),
              TextEnd::LineEnd);
  int16_t& cell = ws.BM[h.row][h.column];
  ShowUnderPointer(s, cell);
  if (buttons == kRightButton) ws.CurrentColour = cell;
  if (buttons == kLeftButton) PaintCell(s, h);
}

// Blanks at the ends of a typed name are never part of a file name the user
// means; everything between them is kept as typed.
std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// S: the bitmap goes to a new file with the header of the current one;
// BmFileName does not change. The name is typed a key at a time, each key a
// wait of the loop; then the preview is drawn again.
Next TypeBitmapName(Session& s, const std::shared_ptr<LineInput>& line, const std::string& key) {
  switch (line->Key(key)) {
    case LineInput::State::Typing:
      return AwaitKey(
          s, [line](Session& s, const std::string& key) { return TypeBitmapName(s, line, key); });
    case LineInput::State::Abandoned:
      return Next::BitmapPreview;  // Esc: nothing is saved
    case LineInput::State::Entered:
      break;
  }
  // Enter ends the echoed line, so that a report of the name starts on a
  // line of its own.
  s.display().PrintText("", TextEnd::LineEnd);
  // The guard reports a name that cannot be used, and a write that fails
  // leaves no empty file of that name behind.
  return GuardedSave(s, FileKind::Bitmap, TrimBlanks(line->Text()), ThenStep(Next::BitmapPreview));
}

Next SaveBitmapAs(Session& s) {
  // The prompt is a passing text: the preview is drawn anew after it.
  CoverScreen(s);
  auto line = std::make_shared<LineInput>(s.display(), "Save BM as:");
  return AwaitKey(
      s, [line](Session& s, const std::string& key) { return TypeBitmapName(s, line, key); });
}

// I: how many pixels of the bitmap use each palette index, written in print
// zones from the current text position over whatever the screen shows.
Next ListColourUsage(Session& s) {
  Workspace& ws = s.ws;
  s.platform.pointer.HidePointer();
  // A bitmap of 320 x 182 has 58240 pixels, more than a 16-bit counter holds,
  // so the counting is done in 32 bits. The listing shows the true count;
  // ScratchTable keeps the counts too, held at 32767 where they do not fit.
  // A cell value outside 0..255 counts for the colour it shows, its low 8
  // bits.
  std::array<int32_t, kColours> counts{};
  const int width = ShownWidth(ws);
  const int height = ShownHeight(ws);
  for (int r = 0; r < height; ++r) {
    for (int k = 0; k < width; ++k) ++counts[ws.BM[r][k] & 255];
  }
  Display& d = s.display();
  for (int i = 0; i < kColours; ++i) {
    ws.ScratchTable[i] = static_cast<int16_t>(std::min<int32_t>(counts[i], INT16_MAX));
    if (counts[i] > 0) d.PrintText(NumberText(i) + NumberText(counts[i]), TextEnd::Zone);
  }
  // Nothing of the screen stays beside the listing's last entry; a listing
  // that ended a row leaves the next one alone.
  if (d.TextColumn() > 1) d.BlankRestOfRow();
  s.platform.pointer.ShowPointer();
  return AwaitAnyKey(s, ThenStep(Next::BitmapPreview));
}

bool IsChar(const std::string& key, char upper) {
  return key.size() == 1 && (key[0] == upper || key[0] == upper - 'A' + 'a');
}

Next ActOnPreviewKey(Session& s, const std::string& key) {
  Workspace& ws = s.ws;
  if (keys::IsExtended(key, keys::kF1)) return ReferenceViewer(s, ThenStep(Next::BitmapPreview));
  if (const std::optional<FileKind> kind = ReloadKindOf(key)) {
    return ReloadFile(s, *kind, [](Session& s, bool guard_failed, Next after) {
      if (!guard_failed) return Next::BitmapPreview;
      // A failed guard ends in the main loop, whose re-entry draws the main
      // tables over the screen as it is: it is cleared first, so that no
      // part of this screen stays between them.
      ClearScreenUnderPointer(s);
      return after;
    });
  }
  if (keys::IsExtended(key, keys::kRight)) {
    if (ws.PreviewLightLevel < kRawLevel) {
      ++ws.PreviewLightLevel;
      DrawBitmapAndStatus(s);
    }
    return Next::PreviewPoll;
  }
  if (keys::IsExtended(key, keys::kLeft)) {
    if (ws.PreviewLightLevel > 0) {
      --ws.PreviewLightLevel;
      DrawBitmapAndStatus(s);
    }
    return Next::PreviewPoll;
  }
  if (IsChar(key, 'S')) return SaveBitmapAs(s);
  if (IsChar(key, 'I')) return ListColourUsage(s);
  if (keys::IsExtended(key, keys::kF7)) return FileInfoScreen(s, ThenStep(Next::BitmapPreview));
  if (keys::IsExtended(key, keys::kF4) || key == keys::Char(keys::kTab)) {
    ClearScreenUnderPointer(s);
    return Next::MainLoopFullEntry;
  }
  if (keys::IsExtended(key, keys::kF2) || key == keys::Char(keys::kEsc)) {
    ClearScreenUnderPointer(s);
    return Next::ColourMapGrid;
  }
  if (const std::optional<HistoryMove> move = HistoryMoveOf(key)) {
    // The step may have changed the bitmap's size, so the screen is drawn
    // afresh before the feedback goes where it leaves room.
    const std::string feedback = MoveThroughHistory(s, *move);
    const Next next = EnterBitmapPreview(s);
    ShowHistoryFeedback(s, EditScreen::Preview, feedback);
    return next;
  }
  return Next::PreviewPoll;
}

}  // namespace

Next EnterBitmapPreview(Session& s) {
  s.platform.pointer.HidePointer();
  s.display().ClearScreen();
  DrawStrip(s.display());
  s.platform.pointer.ShowPointer();
  DrawBitmapAndStatus(s);
  // The screen was cleared, so the first reading writes the pointer texts
  // again. No button can make this screen enter itself, so a held button does
  // not bring it back here.
  s.preview.current = kForgottenReading;
  return Next::PreviewPoll;
}

Next PreviewPoll(Session& s) {
  PreviewState& p = s.preview;
  if (const std::string dropped = s.platform.pointer.TakeDroppedFile(); !dropped.empty()) {
    // The file is opened as on the main screen, and the preview shows it.
    return RunDroppedFile(s, dropped, ThenStep(Next::BitmapPreview));
  }
  const std::string key = s.platform.keyboard.ReadKey();
  p.previous = p.current;
  p.current = s.platform.pointer.ReadPointer();
  FollowStroke(s, p.current);
  if (p.current == p.previous && key.empty()) return WaitForChange(s, Next::PreviewPoll);

  PaintStrokeStep(
      s, EditScreen::Preview, p.current,
      [&s](const PointerReading& r) { return PreviewCellAt(s.ws, r); },
      [&s](const PointerReading& r) { PaintCell(s, HitPreview(s.ws, r)); });
  const int buttons = p.current.buttons;
  const bool moved =
      p.previous == kForgottenReading || p.current.x != p.previous.x || p.current.y != p.previous.y;
  if (moved || buttons != 0) HandlePointer(s, HitPreview(s.ws, p.current), buttons);
  if (key.empty() && buttons == 0) return Next::PreviewPoll;
  if (buttons > kLeftButton) {
    // A colour picked with the right button reaches "Draw:" and its swatch.
    DrawBitmapAndStatus(s);
    return Next::PreviewPoll;
  }
  return ActOnPreviewKey(s, key);
}

}  // namespace tovik
