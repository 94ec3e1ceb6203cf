#include "editor/edits.h"

#include <algorithm>
#include <vector>

#include "editor/drawing.h"
#include "editor/layout.h"
#include "lang/parse.h"
#include "platform/display.h"
#include "platform/line_walk.h"

namespace tovik {

namespace {

constexpr const char* kEllipsis = "...";

// The text cut into lines of the place's width, each padded with blanks so
// that it covers a longer text written there before; a text that does not
// fit ends in "..." on the last row.
std::vector<std::string> LinesFor(const FeedbackPlace& place, const std::string& text) {
  const size_t width = static_cast<size_t>(place.width);
  const size_t room = width * static_cast<size_t>(place.rows);
  std::string fitted = text;
  if (fitted.size() > room) fitted = fitted.substr(0, room - 3) + kEllipsis;
  std::vector<std::string> lines;
  for (int r = 0; r < place.rows; ++r) {
    const size_t from = static_cast<size_t>(r) * width;
    std::string line = from < fitted.size() ? fitted.substr(from, width) : std::string();
    line.resize(width, ' ');
    lines.push_back(line);
  }
  return lines;
}

// Writes lines at a place with the text position left where it was.
void WriteLines(Display& d, int row, int column, const std::vector<std::string>& lines) {
  const int old_row = d.TextRow();
  const int old_column = d.TextColumn();
  for (size_t i = 0; i < lines.size(); ++i) {
    d.MoveTextCursor(row + static_cast<int>(i), column);
    d.PrintText(lines[i], TextEnd::Stay);
  }
  if (!d.MoveTextCursor(old_row, old_column)) {
    // One past the last column, after a text that filled its row: the
    // nearest cell the position can be put on.
    d.MoveTextCursor(old_row, d.Columns());
  }
}

// Takes the feedback away while the screen still shows it: a screen
// cleared or drawn over since holds other cells there and is left alone.
void EraseFeedback(Session& s) {
  EditState::Feedback& f = s.edits.feedback;
  if (!f.shown) return;
  f.shown = false;
  Display& d = s.display();
  if (d.Mode() != DisplayMode::Graphics) return;
  if (f.row <= Display::kScrollRows && d.Scrolls() != f.scrolls) return;
  for (size_t i = 0; i < f.lines.size(); ++i) {
    const int row = f.row + static_cast<int>(i);
    for (size_t k = 0; k < f.lines[i].size(); ++k) {
      if (d.TextCell(row, f.column + static_cast<int>(k)) !=
          static_cast<unsigned char>(f.lines[i][k])) {
        return;
      }
    }
  }
  std::vector<std::string> blanks;
  for (const std::string& line : f.lines) blanks.emplace_back(line.size(), ' ');
  WriteLines(d, f.row, f.column, blanks);
}

void EndStroke(Session& s) {
  s.edits.stroke_open = false;
  s.edits.stroke_at.reset();
  EndEdit(s, kPaintLabel);
}

}  // namespace

void BeginEdit(Session& s) {
  if (s.edits.stroke_open) EndStroke(s);
  if (!s.edits.history.Started()) s.edits.history.Reset(s.ws);
}

bool EndEdit(Session& s, std::string label, const Outcome& out) {
  const bool step = s.edits.history.Record(s.ws, std::move(label), out.matched);
  if (step) EraseFeedback(s);
  RefreshWindowTitle(s);
  return step;
}

void StartEditHistory(Session& s) {
  s.edits.stroke_open = false;
  s.edits.stroke_at.reset();
  s.edits.history.Reset(s.ws);
  RefreshWindowTitle(s);
}

void StrokePaints(Session& s, TableId table) {
  if (!s.edits.stroke_open) {
    BeginEdit(s);
    s.edits.stroke_open = true;
  }
  MarkUnsaved(s.ws, table);
  RefreshWindowTitle(s);
}

void FollowStroke(Session& s, const PointerReading& reading) {
  if (s.edits.stroke_open && (reading.buttons & 1) == 0) EndStroke(s);
}

void PaintStrokeStep(Session& s, EditScreen screen, const PointerReading& reading,
                     const StrokeCellAt& cell_at, const StrokePaintAt& paint) {
  // The reading of a paint: the left button alone.
  constexpr int kPaintButtons = 1;
  std::optional<EditState::StrokePosition>& at = s.edits.stroke_at;
  const int screen_number = static_cast<int>(screen);
  const std::optional<EditState::StrokePosition> from = at;
  at.reset();
  if (reading.buttons != kPaintButtons) return;
  at = EditState::StrokePosition{screen_number, reading.x, reading.y};
  if (!s.edits.stroke_open || !from || from->screen != screen_number) return;
  const std::optional<StrokeCell> start = cell_at({kPaintButtons, from->x, from->y});
  if (!start) return;
  const std::optional<StrokeCell> end = cell_at(reading);
  // The walk goes over the screen's pixels (the driver's x counts half
  // pixels) from the step's start to its end, both left out.
  const int x0 = from->x / 2;
  const int x1 = reading.x / 2;
  StrokeCell last = *start;
  WalkLine(x0, from->y, x1, reading.y, [&](int x, int y) {
    if (x == x0 && y == from->y) return true;
    if (x == x1 && y == reading.y) return false;
    const PointerReading p{kPaintButtons, 2 * x, y};
    const std::optional<StrokeCell> cell = cell_at(p);
    if (!cell || cell->table != start->table) return false;  // the edge of the table
    if (*cell != last && cell != end) {
      paint(p);
      last = *cell;
    }
    return true;
  });
}

std::optional<HistoryMove> HistoryMoveOf(const std::string& key) {
  if (key == keys::Char(keys::kCtrlZ)) return HistoryMove::Undo;
  if (key == keys::Char(keys::kCtrlY) || keys::IsExtended(key, keys::kCtrlShiftZ)) {
    return HistoryMove::Redo;
  }
  return std::nullopt;
}

std::string MoveThroughHistory(Session& s, HistoryMove move) {
  // A stroke still being painted is finished first, and is what an undo
  // takes back.
  BeginEdit(s);
  const bool undo = move == HistoryMove::Undo;
  const std::optional<HistoryMoveResult> result =
      undo ? s.edits.history.Undo(s.ws) : s.edits.history.Redo(s.ws);
  if (!result) return undo ? "Nothing to undo" : "Nothing to redo";
  if (result->changed.Has(TableId::Pal)) UploadPalette(s);
  RefreshWindowTitle(s);
  return (undo ? "Undone: " : "Redone: ") + result->label;
}

FeedbackPlace FeedbackPlaceOf(const Workspace& ws, EditScreen screen) {
  constexpr int kCell = 8;
  const int columns = Display::kGraphicsWidth / kCell;
  const FeedbackPlace bottom{Display::kRows - 1, 1, 2, columns};
  // A command line of 76 or 77 characters runs its trailing blanks into the
  // first two cells of row 24.
  constexpr int kCommandLineSpill = 2;
  if (screen == EditScreen::Main) {
    return {bottom.row, 1 + kCommandLineSpill, 2, columns - kCommandLineSpill};
  }
  if (screen == EditScreen::Grid) return bottom;
  const int width = std::clamp<int32_t>(ws.BmSizeX, 0, kBmMaxSizeX);
  const int height = std::clamp<int32_t>(ws.BmSizeY, 0, kBmMaxSizeY);
  const int bitmap_end = width > 0 && height > 0 ? kPreviewBitmapY + height : 0;
  // The first text row below the bitmap.
  const int free_row = (bitmap_end + kCell - 1) / kCell + 1;
  if (free_row <= bottom.row) return bottom;
  if (free_row <= Display::kRows) return {Display::kRows, 1, 1, columns};
  const int free_column = (width + kCell - 1) / kCell + 1;
  constexpr int kNarrowest = 12;
  if (columns - free_column + 1 >= kNarrowest) {
    return {bottom.row, free_column, 2, columns - free_column + 1};
  }
  return {kPreviewStatusRow, kPreviewPositionColumn, 1, static_cast<int>(kPreviewPositionWidth)};
}

void ShowHistoryFeedback(Session& s, EditScreen screen, const std::string& text) {
  EraseFeedback(s);
  const FeedbackPlace place = FeedbackPlaceOf(s.ws, screen);
  EditState::Feedback& f = s.edits.feedback;
  f.lines = LinesFor(place, text);
  f.row = place.row;
  f.column = place.column;
  Display& d = s.display();
  WriteLines(d, place.row, place.column, f.lines);
  f.scrolls = d.Scrolls();
  f.shown = true;
}

std::string WindowTitleText(const Workspace& ws) {
  std::string title = "tovik -";
  for (const FileTable& t : kFileTables) title += " " + ws.*t.name + (ws.*t.unsaved ? "*" : "");
  return title + " - F1 help";
}

void RefreshWindowTitle(Session& s) {
  std::string title = WindowTitleText(s.ws);
  if (title == s.edits.title) return;
  s.edits.title = title;
  s.platform.title.SetTitle(title);
}

std::string StatementLabel(const std::string& line) { return TrimBlanks(line); }

std::string ReloadLabel(FileKind kind) { return std::string("reload ") + FileTableOf(kind).what; }

}  // namespace tovik
