// Messages that wait for a key, the wait itself, and the failure handler.
#pragma once

#include <string>
#include <string_view>

#include "editor/session.h"
#include "files/outcome.h"

namespace tovik {

// Polls ReadKey until a key arrives and discards it (both characters of an
// extended key). Waits with WaitForInput instead of spinning; returns at once
// when no input can ever arrive (headless).
void WaitForKey(Session& s);
// The same wait, giving the key that ended it ("" when no input can arrive).
std::string WaitForAnyKey(Session& s);

// Writes `text` at the current text position with a line end, reports it to
// Session::on_message and waits for a key.
void ShowMessage(Session& s, std::string_view text);

// Reports a message line that the caller has already written (for example a
// failure code followed by its text), then waits for a key.
void ReportShownMessage(Session& s, std::string_view line);

// Writes `text` with a line end and reports it to Session::on_note; no wait.
void ShowNote(Session& s, std::string_view text);

// A failure of the file system. Reported, it writes "NN Bad Filename or
// Device!" and waits for a key; ending the run, it shows the fatal screen and
// throws RunEnd.
void FailureHandler(Session& s, int code, OnFailure on_failure);

// Shows the reports of an outcome in order (a failure that ends the run ends
// it there), then makes the display follow: the palette uploaded, the text
// colour set. A listing comes last: it goes to Session::on_listing and is
// paged through on the text screen (ListingViewer).
void ShowOutcome(Session& s, const Outcome& out);

// The lines of the fatal screen after its first line.
inline constexpr const char* kFatalFirstLine = "Very Bad Error!!......CODE:";
inline constexpr const char* kFatalPlea =
    "Let me know what happened and i'll fix it straight away..";
inline constexpr const char* kFatalContact =
    "Report what happened, and the steps that led there, to the tovik issue tracker.";
// The exit status of a run that the fatal screen ends.
inline constexpr int kFatalExitStatus = 3;

}  // namespace tovik
