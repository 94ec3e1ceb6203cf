// The history of edits behind undo and redo. Each step keeps only what its
// edit changed: the runs of neighbouring table entries that differ, with the
// values of the other side (before the edit while it is done, after it while
// it is undone), so a one-entry paint costs a few bytes and a statement over
// the whole bitmap the bitmap's entries, never a copy of every table. An
// undo or a redo swaps those values with the workspace's.
//
// A table's whole picture (FileTable::whole: a bitmap larger than the table,
// model/whole_bitmap.h) is never changed in place, so a step sees by its
// pointer alone whether it changed: an edit of the table's cells costs
// nothing for the picture, however large. A new picture of the same size
// is kept as the runs of pixels that differ (at most the old picture), one
// of another size, or a picture that came or went, as the other side's
// picture itself, shared; an undo or a redo builds the other side's picture
// anew from the current one and the runs, or puts the kept one back.
//
// The history also knows, for each table that is a file (kFileTables),
// whether the table is what the file holds (the unsaved marks of the window
// title and of recovery): every table state has a number, and a table is
// saved while its number is the one the file layer last reported as read
// from or written to its file (Outcome::matched), so undoing back to the
// saved state clears the mark again, and a change that nobody marked is
// unsaved all the same.
//
// The session-level way in, which every edit takes, is editor/edits.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/outcome.h"
#include "model/workspace.h"

namespace tovik {

// The history keeps steps until they hold this much, then drops the oldest.
inline constexpr size_t kEditHistoryLimit = size_t{64} << 20;

// What an undo or a redo changed.
struct HistoryMoveResult {
  std::string label;  // the step's name
  TableSet changed;   // Pal, Cmp (the HL row with it), L0..L3, Bm (its size too)
};

class EditHistory {
 public:
  EditHistory();
  ~EditHistory();
  EditHistory(EditHistory&&) noexcept;
  EditHistory& operator=(EditHistory&&) noexcept;
  // A copy holds copies of every step (the fuzz targets keep an editor's
  // whole state and put it back).
  EditHistory(const EditHistory& other);
  EditHistory& operator=(const EditHistory& other);

  // Takes the workspace as it stands as the start: nothing to undo or redo.
  // The start has nothing to lose, so a file table counts as what its file
  // holds unless its unsaved flag is set (a table no file filled holds the
  // start's own values).
  void Reset(const Workspace& ws);
  bool Started() const { return started_ && shadow_ != nullptr; }

  // What changed in the tables since the last step (or the start) becomes
  // one step named `label`, and the redo steps go. A table that changed
  // has a new state, whoever changed it and whether or not it was marked;
  // a table that `matched` names (what the file layer reported: it read
  // the table from a file or wrote it to one) has its state as the edit
  // leaves it taken as the file's. The unsaved flags are then set to
  // whether each table's state is its file's. A file name that changed
  // (LOAD) is kept in the step and comes back with an undo. Returns whether
  // a step was made: an edit that changed neither a table nor a file name
  // makes none.
  bool Record(Workspace& ws, std::string label, std::span<const FileMatch> matched = {});

  // Undoes the last step done, or redoes the last step undone; nullopt when
  // there is none. The tables, the bitmap's size and whole picture, the file
  // names that the step changed and the unsaved flags come back as they were.
  std::optional<HistoryMoveResult> Undo(Workspace& ws);
  std::optional<HistoryMoveResult> Redo(Workspace& ws);

  size_t UndoSteps() const { return done_; }
  size_t RedoSteps() const { return steps_.size() - done_; }
  // The memory the steps hold, as counted against the limit.
  size_t Bytes() const { return bytes_; }
  // The memory of the newest step; 0 without one.
  size_t LastStepBytes() const;
  // For tests: a smaller limit than kEditHistoryLimit.
  void SetLimit(size_t bytes);

 private:
  struct Tables;
  struct Step;
  struct FileState {
    uint64_t content = 0;  // the number of the table's state
    uint64_t file = 0;     // the number of the state its file holds; 0 none
    std::string name;
  };

  void Apply(Workspace& ws, Step& step, bool undo, TableSet* changed);
  void KeepWithinLimit();

  std::unique_ptr<Tables> shadow_;  // the tables as the last step left them
  bool started_ = false;            // shadow_ may be kept, unused, for the next Reset
  std::array<FileState, kFileTables.size()> files_{};
  uint64_t next_state_ = 1;
  std::deque<std::unique_ptr<Step>> steps_;
  size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
  size_t bytes_ = 0;
  size_t limit_ = kEditHistoryLimit;
};

// What the session keeps about its edits besides the history itself.
struct EditState {
  EditHistory history;
  // The left button went down on a table and has not been released: the
  // entries painted since belong to one step.
  bool stroke_open = false;
  // The open stroke's last pointer position with the left button held, and
  // the screen it was on (an EditScreen): the next position's step paints
  // the cells on the line from there.
  struct StrokePosition {
    int screen = 0;
    int x = 0;
    int y = 0;
  };
  std::optional<StrokePosition> stroke_at;
  // Where the last undo or redo feedback stands, so that the next step can
  // take it away again while the screen still shows it.
  struct Feedback {
    bool shown = false;
    int row = 0;
    int column = 0;
    std::vector<std::string> lines;  // as written, one a row
    uint64_t scrolls = 0;            // Display::Scrolls() when written
  } feedback;
  // The title last given to the window.
  std::string title;
};

}  // namespace tovik
