// Messages that wait for a key, the wait itself, and the failure handler.
//
// Nothing here waits inside a call. A function that shows something to wait
// on returns Next::KeyWait with what comes after the key kept in the Session
// (Session::key_wait); the dispatch loop runs KeyWaitStep until the key
// arrives, then the `then` that the caller gave, which returns the step
// after the wait.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "editor/session.h"
#include "files/outcome.h"

namespace tovik {

// Waits for a key and hands it to `then` (both characters of an extended
// key; "" when no input can ever arrive, as on the headless backend, where a
// wait ends at once).
using KeyThen = std::function<Next(Session&, const std::string& key)>;
Next AwaitKey(Session& s, KeyThen then);
// As AwaitKey, but the undo and redo keys do nothing: the screens that only
// show text (the reference text, the file information) take no edits, and
// those keys neither page nor leave them.
Next AwaitKeyOtherThanUndo(Session& s, KeyThen then);
// Any key, which is then forgotten, ends the wait.
Next AwaitAnyKey(Session& s, Then then);

// The loop's KeyWait step: reads a key, or waits for input (WaitForInput)
// and polls again. When no input can arrive it hands back to the driver
// (Idle, to resume here) if the platform resumes later, and otherwise ends
// the wait with no key.
Next KeyWaitStep(Session& s);

// Passing texts: every message, notice, note and failure report, the offer
// of kept work and the prompt of a name are written over the screen and
// taken away again. The first of them over a screen keeps a copy of what the
// screen shows (Session::covered), and each blanks the rest of the last row
// it writes on, so that no character of the screen beside it reads as part
// of it. The main screen's re-entry puts the copy back before it draws the
// tables; the other screens are drawn anew after a passing text, and a
// screen cleared since the copy was taken leaves it unused. So a text that
// waits goes once its key has come and the screen goes on, and a note that
// nothing waits after goes when the screen is drawn again after its
// statement.
//
// Keeps the copy of the screen, unless one of this screen is kept already.
void CoverScreen(Session& s);
// Writes `text` at the text position as Display::PrintText does, over a
// covered screen, and blanks the rest of the row where it ends; the text
// position afterwards is the one PrintText leaves.
void WritePassingText(Session& s, std::string_view text, TextEnd end);
// Puts back what the passing texts covered, when it is still this screen's;
// returns whether it did. The copy is forgotten either way.
bool PutBackCoveredScreen(Session& s);

// Writes `text` at the current text position with a line end, reports it to
// Session::on_message and waits for a key; then `then`.
Next ShowMessage(Session& s, std::string_view text, Then then);

// Reports a message line that the caller has already written (for example a
// failure code followed by its text), then waits for a key; then `then`.
Next ReportShownMessage(Session& s, std::string_view line, Then then);

// Writes `text` with a line end and reports it to Session::on_note; no wait.
void ShowNote(Session& s, std::string_view text);

// A failure of the file system. Reported, it writes "NN Bad Filename or
// Device!" and waits for a key, then `then`; ending the run, it shows the
// fatal screen and throws RunEnd (in a window after a key).
Next FailureHandler(Session& s, int code, OnFailure on_failure, Then then);

// Shows the reports of an outcome in order, each message waiting for its key
// (a failure that ends the run ends it there), then makes the display
// follow: the palette uploaded, the text colour set. A listing comes last:
// it goes to Session::on_listing and is paged through on the text screen
// (ListingViewer). Then `then`.
Next ShowOutcome(Session& s, Outcome out, Then then);

// The lines of the fatal screen after its first line.
inline constexpr const char* kFatalFirstLine = "Very Bad Error!!......CODE:";
inline constexpr const char* kFatalPlea =
    "Let me know what happened and i'll fix it straight away..";
inline constexpr const char* kFatalContact =
    "Report what happened, and the steps that led there, to the tovik issue tracker.";
// The exit status of a run that the fatal screen ends.
inline constexpr int kFatalExitStatus = 3;

}  // namespace tovik
