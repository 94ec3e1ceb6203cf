// Messages that wait for a key, and the wait itself.
#pragma once

#include <string_view>

#include "editor/session.h"

namespace tovik {

// Polls ReadKey until a key arrives and discards it (both characters of an
// extended key). Waits with WaitForInput instead of spinning; returns at once
// when no input can ever arrive (headless).
void WaitForKey(Session& s);

// Writes `text` at the current text position with a line end, reports it to
// Session::on_message and waits for a key.
void ShowMessage(Session& s, std::string_view text);

// Reports a message line that the caller has already written (for example a
// failure code followed by its text), then waits for a key.
void ReportShownMessage(Session& s, std::string_view line);

// Writes `text` with a line end and reports it to Session::on_note; no wait.
void ShowNote(Session& s, std::string_view text);

}  // namespace tovik
