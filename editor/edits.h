// The one way every edit of the tables takes, so that each becomes one undo
// step: statements, paint strokes, reloads, and whatever a later feature
// adds (a file dropped on the window, say). Also undo and redo themselves,
// their feedback on the screen, and the window title with its unsaved marks.
//
// An edit that is not a statement brackets its change:
//
//   BeginEdit(s);                          // an open paint stroke ends first
//   ReadTable(s.ws, s.files, ..., out);
//   EndEdit(s, "drop SECBASE.PAL", out);   // one step, when a table changed
//   ShowOutcome(s, out);
//
// A statement needs nothing of its own: RunStatement begins the edit and
// FinishStatement ends it, named by the statement's text. Every table that
// changed in an edit counts as unsaved, marked or not; a table is saved
// only when the outcome given to EndEdit says that the file layer read it
// from its file or wrote it there (Outcome::matched).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/session.h"

namespace tovik {

// Starts an edit: a paint stroke still open becomes its own step first, and
// the history takes the tables as they stand if it has not started yet.
void BeginEdit(Session& s);
// Ends an edit: what changed in the tables (and the file names) since the
// last step becomes one step named `label` (none when nothing changed), the
// unsaved marks follow the files (the tables that `out` reports as matching
// a file are saved, every other change is not), and the window title is
// brought up to date. Returns whether a step was made.
bool EndEdit(Session& s, std::string label, const Outcome& out = {});

// At start-up, once the files are read: the tables as they stand are the
// start of the history, and the window title names the files.
void StartEditHistory(Session& s);

// A paint stroke: the left button paints entry after entry until it is
// released, on any table of any screen, and all of it is one step. Called
// before the stroke changes an entry of `table`: opens the stroke when none
// is open, marks the table unsaved and shows the mark in the title.
void StrokePaints(Session& s, TableId table);
// Every poll's pointer reading: a reading without the left button ends an
// open stroke.
void FollowStroke(Session& s, const PointerReading& reading);
// The name of a stroke's step.
inline constexpr const char* kPaintLabel = "paint";

// The screens that edit and show the history's feedback.
enum class EditScreen { Main, Grid, Preview };

// A cell that the left button paints: which table of the screen (a number
// the screen chooses) and which cell of it.
struct StrokeCell {
  int table = 0;
  int cell = 0;
  bool operator==(const StrokeCell&) const = default;
};
// The cell that a pointer position paints, if any.
using StrokeCellAt = std::function<std::optional<StrokeCell>(const PointerReading&)>;
// Paints the cell at a pointer position.
using StrokePaintAt = std::function<void(const PointerReading&)>;

// A stroke is continuous: called with each new pointer reading of a screen,
// before the screen paints the cell under it. While a stroke is open and the
// left button is held, the cells on the straight line between the stroke's
// last position on this screen and `reading` are painted, walked pixel by
// pixel over the screen (no table's cell is smaller than a pixel), each
// cell once: those of the table that the step starts on, up to its edge
// when the step leaves it. The cells at the two ends are the screen's own
// to paint. A step that starts off the tables paints nothing between.
void PaintStrokeStep(Session& s, EditScreen screen, const PointerReading& reading,
                     const StrokeCellAt& cell_at, const StrokePaintAt& paint);

// Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo.
enum class HistoryMove { Undo, Redo };
std::optional<HistoryMove> HistoryMoveOf(const std::string& key);

// Undoes or redoes one step: the tables come back as they were and the
// palette goes to the display when it changed. Returns the feedback text:
// "Undone: " or "Redone: " and the step's name, or "Nothing to undo" and
// "Nothing to redo". The caller then draws its screen again and shows the
// text with ShowHistoryFeedback.
std::string MoveThroughHistory(Session& s, HistoryMove move);

// Where the feedback goes: a place that the screen leaves free. On the main
// screen rows 24 and 25 from column 3 (a command line of 76 or 77
// characters reaches the first two cells of row 24); in the grid rows 24 and
// 25; in the preview those rows when the bitmap leaves them free, else row
// 25, else the columns to the right of the bitmap on rows 24 and 25, else
// (a bitmap that fills the screen) the position field of the status row. A
// text longer than the place ends in "...".
struct FeedbackPlace {
  int row = 0;
  int column = 0;
  int rows = 0;
  int width = 0;
};
FeedbackPlace FeedbackPlaceOf(const Workspace& ws, EditScreen screen);
// Writes the text there without a wait; the text position stays where it
// was. The next step takes the text away again.
void ShowHistoryFeedback(Session& s, EditScreen screen, const std::string& text);

// The window title: "tovik - PAL CMP BM - F1 help" with the file names of
// kFileTables, each followed by "*" while its table differs from what was
// last read from or written to a file.
std::string WindowTitleText(const Workspace& ws);
void RefreshWindowTitle(Session& s);

// The name of a statement's step: its text without the blanks at its ends.
std::string StatementLabel(const std::string& line);
// The names of the reloads' steps: "reload palette", "reload colour map",
// "reload bitmap".
std::string ReloadLabel(FileKind kind);

}  // namespace tovik
