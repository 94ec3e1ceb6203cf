// The main screen. It rests in MainPoll, which looks at the keyboard, the
// clock and the pointer, and does work only when one of them changed: the
// hover line and swatch for the entry under the pointer, a paint or a pick,
// an editing key, a hot key, or the cursor blink. Every step returns the step
// that follows, so statements and screens come back through
// MainLoopFullEntry or MainLoopReentry without the stack growing.
#include "editor/main_screen.h"

#include <initializer_list>
#include <optional>
#include <string>

#include "editor/command_line.h"
#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/layout.h"
#include "editor/main_loop.h"
#include "editor/messages.h"
#include "editor/screens/screen_parts.h"
#include "editor/screens/screens.h"
#include "editor/statement.h"
#include "platform/display.h"

namespace tovik {

using screen_parts::kLeftButton;
using screen_parts::kRightButton;

namespace {

enum class Area { None, PaletteStrip, ColourMap, HlRow, LRow };

// What lies under the pointer on the main screen.
struct MainHit {
  int col = 0;              // the pointer's column, rounded half to even
  bool in_columns = false;  // 0 <= col <= 255
  Area area = Area::None;
  int level = 0;  // colour map: kCmpY1 - y
  int k = 0;      // L row number
  int hl = 0;     // HL entry: col div 2
};

MainHit HitMain(const PointerReading& r) {
  MainHit h;
  h.col = screen_parts::RoundedColumn(r.x / 2.0 - kMainTableX);
  h.in_columns = h.col >= 0 && h.col < kColours;
  const int y = r.y;
  if (y >= kPalStripY0 && y <= kPalStripY1) {
    h.area = Area::PaletteStrip;
  } else if (y >= kCmpY0 && y <= kCmpY1) {
    h.area = Area::ColourMap;
    h.level = kCmpY1 - y;
  } else if (y >= kHlY0 && y <= kHlY1) {
    h.area = Area::HlRow;
    h.hl = h.col / kHlEntryWidth;
  } else {
    for (int k = 0; k < 4; ++k) {
      const int y0 = LRowY0(k);
      if (y >= y0 && y <= y0 + kLRowHeight) {
        h.area = Area::LRow;
        h.k = k;
      }
    }
  }
  return h;
}

int16_t& CmpEntry(Workspace& ws, const MainHit& h) { return ws.CMP[h.level * kColours + h.col]; }
int16_t& HlEntry(Workspace& ws, const MainHit& h) { return ws.CMP[kHlBase + h.hl]; }
int16_t& LRowEntry(Workspace& ws, const MainHit& h) { return ws.LRows[h.k][h.col]; }

// The value that the swatch shows and a right click picks.
int ValueUnder(Workspace& ws, const MainHit& h) {
  switch (h.area) {
    case Area::PaletteStrip:
      return h.col;
    case Area::ColourMap:
      return CmpEntry(ws, h);
    case Area::HlRow:
      return HlEntry(ws, h);
    case Area::LRow:
      return LRowEntry(ws, h);
    case Area::None:
      break;
  }
  return 0;
}

// A value's colour as the hover line shows it: " (r,g,b)". Any value names
// the palette entry of its low 8 bits, as the display does with colours, so
// an entry of 300 shows entry 44 and an entry of -5 shows entry 251 instead
// of reading outside the palette.
std::string ColourOf(const Workspace& ws, int value) {
  return " (" + screen_parts::RgbText(ws, value) + ")";
}

std::string HoverLine(Workspace& ws, const MainHit& h) {
  const int v = ValueUnder(ws, h);
  switch (h.area) {
    case Area::PaletteStrip:
      return "PAL(" + BareDigits(h.col) + ") = RGB(" + screen_parts::RgbText(ws, h.col) + ")   ";
    case Area::ColourMap:
      return "CMP(" + BareDigits(h.level) + "," + BareDigits(h.col) + ") = " + BareDigits(v) +
             ColourOf(ws, v) + "    ";
    case Area::HlRow:
      return "HL(" + BareDigits(h.hl) + ") = " + BareDigits(v) + ColourOf(ws, v) + "   ";
    case Area::LRow:
      return "L" + BareDigits(h.k) + "(" + BareDigits(h.col) + ") = " + BareDigits(v) +
             ColourOf(ws, v) + "   ";
    case Area::None:
      break;
  }
  return {};
}

// The left button: CurrentColour goes into the entry under the pointer, and
// only that entry is drawn again.
void PaintUnder(Session& s, const MainHit& h) {
  Workspace& ws = s.ws;
  Display& d = s.display();
  Pointer& pointer = s.platform.pointer;
  const int16_t colour = ws.CurrentColour;
  const int x = kMainTableX + h.col;
  switch (h.area) {
    case Area::PaletteStrip: {
      // The entry takes the components of the drawing colour's entry (its
      // low 8 bits, as the swatch shows it). The strip shows the registers,
      // so setting the one register redraws the entry.
      StrokePaints(s, TableId::Pal);
      ws.PAL[h.col] = ws.PAL[colour & 255];
      const auto& e = ws.PAL[h.col];
      d.SetPaletteEntry(h.col, e[0], e[1], e[2]);
      if (ws.TextColour == h.col && ws.AutoTextColour == 1) PickTextColour(s);
      break;
    }
    case Area::ColourMap:
      StrokePaints(s, TableId::Cmp);
      CmpEntry(ws, h) = colour;
      pointer.HidePointer();
      d.SetPixel(x, CmpLevelY(h.level), colour);
      pointer.ShowPointer();
      break;
    case Area::HlRow:
      StrokePaints(s, TableId::Hl);
      HlEntry(ws, h) = colour;
      pointer.HidePointer();
      FillBox(d, HlEntryBox(h.hl), colour);
      pointer.ShowPointer();
      break;
    case Area::LRow: {
      StrokePaints(s, LRowId(h.k));
      LRowEntry(ws, h) = colour;
      const int y0 = LRowY0(h.k);
      pointer.HidePointer();
      d.DrawLine(x, y0, x, y0 + kLRowHeight, colour);
      pointer.ShowPointer();
      break;
    }
    case Area::None:
      break;
  }
}

// The cell that the left button paints at a position: the tables are
// numbered strip 0, colour map 1, HL 2, L0..L3 3..6.
std::optional<StrokeCell> MainCellAt(const PointerReading& r) {
  const MainHit h = HitMain(r);
  if (!h.in_columns) return std::nullopt;
  switch (h.area) {
    case Area::PaletteStrip:
      return StrokeCell{0, h.col};
    case Area::ColourMap:
      return StrokeCell{1, h.level * kColours + h.col};
    case Area::HlRow:
      return StrokeCell{2, h.hl};
    case Area::LRow:
      return StrokeCell{3 + h.k, h.col};
    case Area::None:
      break;
  }
  return std::nullopt;
}

Next ClearThen(Session& s, Next screen) {
  screen_parts::ClearScreenUnderPointer(s);
  return screen;
}

// An editing key refreshes the status when it changed something; a key
// whose condition does not hold goes straight back to the poll.
Next Edit(Session& s, const std::string& key) {
  return HandleEditingKey(s, key) == EditResult::Changed ? Next::StatusRefresh : Next::MainPoll;
}

bool IsAnyExtended(const std::string& key, std::initializer_list<unsigned char> scans) {
  for (const unsigned char scan : scans) {
    if (keys::IsExtended(key, scan)) return true;
  }
  return false;
}

// The key table, first match wins.
Next HandleKey(Session& s, const std::string& key, int buttons) {
  using namespace keys;
  if (key.empty() && buttons == 0) return Next::MainPoll;
  if (IsExtended(key, kF3)) return ClearThen(s, Next::BitmapPreview);
  if (IsExtended(key, kF2) || key == Char(kEsc) || key == Char(kTab)) {
    return ClearThen(s, Next::ColourMapGrid);
  }
  if (key.empty()) return Next::MainPoll;  // a button is down outside the tables
  if (const std::optional<FileKind> kind = screen_parts::ReloadKindOf(key)) {
    return ReloadFile(s, *kind);
  }
  if (const std::optional<HistoryMove> move = HistoryMoveOf(key)) {
    // The tables are drawn again as the step left them, and the hover line
    // shows the entry under the pointer afresh; the command line stays.
    const std::string feedback = MoveThroughHistory(s, *move);
    const Next next = MainLoopReentry(s);
    ShowHistoryFeedback(s, EditScreen::Main, feedback);
    return next;
  }
  if (IsExtended(key, kF6)) {
    s.ws.BlinkIntervalIndex = static_cast<int16_t>(1 - s.ws.BlinkIntervalIndex);
    s.ws.BlinkInterval = kBlinkIntervals[s.ws.BlinkIntervalIndex];
    return Next::StatusRefresh;
  }
  if (IsAnyExtended(key, {kUp, kDown})) return Edit(s, key);
  if (IsExtended(key, kF1)) return ReferenceViewer(s, ThenStep(Next::MainLoopReentry));
  if (IsExtended(key, kF7)) return FileInfoScreen(s, ThenStep(Next::MainLoopFullEntry));
  if (IsAnyExtended(key, {kHome, kEnd, kInsert, kRight, kLeft, kCtrlHome, kDelete})) {
    return Edit(s, key);
  }
  if (key == Char(kEnter)) return CommitCommandLine(s);
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    if ((c >= 32 && c <= 122) || c == kBackspace) return Edit(s, key);
  }
  return Next::MainPoll;
}

}  // namespace

Next MainLoopFullEntry(Session& s) {
  Pointer& pointer = s.platform.pointer;
  pointer.HidePointer();
  s.display().ClearScreen();
  DrawTables(s, Layout::MainLayout);
  pointer.ShowPointer();
  return Next::MainLoopReentry;
}

Next MainLoopReentry(Session& s) {
  Workspace& ws = s.ws;
  // The reading that the next poll keeps as its previous one is one the
  // driver never gives (buttons 8), so the first reading after any entry
  // counts as a change and the hover line is written again.
  s.main.current = screen_parts::kForgottenReading;
  s.main.previous = screen_parts::kForgottenReading;
  s.main.blink_shown = true;
  s.main.blink_timer = s.platform.clock.Monotonic();
  if (ws.CommandLine.empty()) ws.CommandLine = " ";
  if (ws.CursorPosition <= 0 || ws.CursorPosition >= static_cast<int>(ws.CommandLine.size()) + 1) {
    ws.CursorPosition = 1;
  }
  Pointer& pointer = s.platform.pointer;
  pointer.HidePointer();
  // What messages, notices and notes wrote over the screen goes before the
  // tables are drawn again.
  PutBackCoveredScreen(s);
  s.display().MoveTextCursor(kStatusRow, 1);
  s.display().PrintText(std::string(kMainBlankWidth, ' '), TextEnd::Stay);
  DrawTables(s, Layout::MainLayout);
  pointer.ShowPointer();
  return Next::StatusRefresh;
}

Next StatusRefresh(Session& s) {
  Workspace& ws = s.ws;
  Display& d = s.display();
  if (ws.CursorPosition > kCommandLineMax) ws.CursorPosition = kCommandLineMax;
  if (ws.CommandLine.size() > kCommandLineMax) ws.CommandLine.resize(kCommandLineMax);
  s.main.blink_timer = s.platform.clock.Monotonic();
  d.MoveTextCursor(kHoverRow, kColFieldColumn);
  d.PrintText("Col: ", TextEnd::LineEnd);
  d.MoveTextCursor(kStatusRow, kDrawFieldColumn);
  d.PrintText("Draw:" + NumberText(ws.CurrentColour) + "  ", TextEnd::LineEnd);
  DrawCommandLine(s);
  FillBox(d, kMainDrawSwatch, ws.CurrentColour);
  return Next::MainPoll;
}

Next MainPoll(Session& s) {
  MainLoopState& m = s.main;
  Clock& clock = s.platform.clock;
  if (const std::string dropped = s.platform.pointer.TakeDroppedFile(); !dropped.empty()) {
    return RunDroppedFile(s, dropped, ThenStep(Next::MainLoopReentry));
  }
  const std::string key = s.platform.keyboard.ReadKey();
  if (clock.Monotonic() - m.blink_timer > s.ws.BlinkInterval) {
    m.blink_timer = clock.Monotonic();
    BlinkCursor(s);
  }
  m.previous = m.current;
  m.current = s.platform.pointer.ReadPointer();
  FollowStroke(s, m.current);
  if (m.current == m.previous && key.empty()) {
    // Nothing changed: sleep until input arrives or the cursor is due to
    // blink, instead of spinning on the keyboard and the pointer.
    if (clock.WaitForInput(m.blink_timer + s.ws.BlinkInterval)) return Next::MainPoll;
    s.resume = Next::MainPoll;
    return Next::Idle;
  }

  PaintStrokeStep(s, EditScreen::Main, m.current, MainCellAt,
                  [&s](const PointerReading& r) { PaintUnder(s, HitMain(r)); });
  const MainHit h = HitMain(m.current);
  const int buttons = m.current.buttons;
  if (!h.in_columns) return HandleKey(s, key, buttons);

  Display& d = s.display();
  d.MoveTextCursor(kHoverRow, 1);
  if (h.area == Area::None) {
    d.PrintText(std::string(kMainBlankWidth, ' '), TextEnd::LineEnd);
    return HandleKey(s, key, buttons);
  }
  // A shorter line is padded with blanks up to the "Col:" field, so that no
  // character of a longer one stays behind it; the text position after the
  // line end is the same.
  d.PrintText(screen_parts::PaddedTo(HoverLine(s.ws, h), kColFieldColumn - 1), TextEnd::LineEnd);
  ShowHoverSwatch(s, ValueUnder(s.ws, h));
  // A paint or a pick drops the key read in the same poll.
  if (buttons == kLeftButton) {
    PaintUnder(s, h);
    return Next::StatusRefresh;
  }
  if (buttons == kRightButton) {
    s.ws.CurrentColour = static_cast<int16_t>(ValueUnder(s.ws, h));
    return Next::StatusRefresh;
  }
  return HandleKey(s, key, buttons);
}

}  // namespace tovik
