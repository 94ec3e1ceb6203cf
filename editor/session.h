// The running editor: the workspace, the platform, the file layer, and the
// little state each screen's poll keeps between polls.
//
// The screens do not call each other. Every screen step returns the Next step
// and one flat loop (dispatch.h) runs them, so a session of a million
// statements or screen changes uses no more stack than one. Nothing waits
// for a key inside a step: a screen that waits keeps what it does with the
// key in `key_wait` and returns Next::KeyWait.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/edit_history.h"
#include "files/outcome.h"
#include "model/workspace.h"
#include "platform/platform.h"

namespace tovik {

class FileSystem;

// The steps of the flat dispatch loop.
enum class Next {
  MainLoopFullEntry,  // clear, draw the main screen, then re-enter
  MainLoopReentry,    // redraw the tables over the current screen
  StatusRefresh,      // the status rows and the command line, then the poll
  MainPoll,           // the main loop's poll
  ColourMapGrid,      // enter the colour-map grid (draws it)
  GridPoll,           // the grid's poll
  BitmapPreview,      // enter the bitmap preview (clears and draws it)
  PreviewPoll,        // the preview's poll
  KeyWait,            // a screen or a report waits for a key (Session::key_wait)
  Idle,               // no input can arrive: hand back to the driver
  Exit,               // the run ends with Session::exit_status
};

struct Session;

// What a screen or a report does when it is over: the step that comes next.
using Then = std::function<Next(Session&)>;
// A `then` that only goes on to `next`.
inline Then ThenStep(Next next) {
  return [next](Session&) { return next; };
}

// A wait for one key, kept in the Session while the loop waits. The KeyWait
// step reads the key and hands it to `then` ("" when no input can ever
// arrive, as a headless script that ran out); with `undo_ignored` Ctrl+Z and
// Ctrl+Y neither end the wait nor do anything.
struct KeyWaitState {
  bool undo_ignored = false;
  std::function<Next(Session&, const std::string& key)> then;
};

struct MainLoopState {
  PointerReading previous{};
  PointerReading current{};
  double blink_timer = 0;  // on the monotonic clock
  bool blink_shown = true;
  // The committed statement is still on the command line as a selection:
  // drawn in the kept colour, replaced by the next character typed.
  bool statement_kept = false;
};

struct GridState {
  PointerReading previous{};
  PointerReading current{};
};

struct PreviewState {
  PointerReading previous{};
  PointerReading current{};
};

// How start-up treats names and messages.
enum class RunMode {
  Window,    // guard and create names as the editor always did
  Headless,  // batch and screenshot runs: a default name is read only when
             // its file exists, and no file is created for it
};

struct Session {
  Session(Workspace& workspace, Platform p, FileSystem& file_system)
      : ws(workspace), platform(p), files(file_system) {}

  Workspace& ws;
  Platform platform;
  FileSystem& files;

  RunMode mode = RunMode::Window;
  MainLoopState main;
  GridState grid;
  PreviewState preview;

  // The undo history, the open paint stroke, the feedback of the last undo
  // or redo and the window title (edits.h).
  EditState edits;

  // The screen or report that waits for a key, when the step is KeyWait.
  KeyWaitState key_wait;

  // What the passing texts on the screen now cover (messages, notices,
  // notes, failure reports, the offer of kept work, a prompt): the screen as
  // it was before the first of them was written, until it is put back
  // (messages.h).
  std::optional<ScreenCopy> covered;

  // Where an idle run picks up again when more input arrives.
  Next resume = Next::MainPoll;
  int exit_status = 0;

  // Every message that waits for a key, as one line of text (the batch mode
  // writes these to standard error), and notes that wait for nothing.
  std::function<void(const std::string&)> on_message;
  std::function<void(const std::string&)> on_note;
  // Every listing a statement shows (CHECK's report), as it is shown; the
  // batch mode writes its lines to standard output.
  std::function<void(const Listing&)> on_listing;

  // Folder of the installed program, for finding share/tovik/tovik.ref.
  std::string program_dir;

  Display& display() { return platform.display; }
};

}  // namespace tovik
