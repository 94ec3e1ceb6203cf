// The main screen's loop: hover, paint and pick with the pointer, hot keys,
// and the command-line editor's keys.
#pragma once

#include "editor/session.h"

namespace tovik {

Next MainLoopFullEntry(Session& s);
Next MainLoopReentry(Session& s);
Next StatusRefresh(Session& s);
Next MainPoll(Session& s);

// Re-reads one of the three files under its current name (F9, F10, F11).
// Returns MainLoopReentry, or FinishStatement's result when the guard fails;
// `guard_failed` tells the caller which (the other screens need to know).
Next ReloadFile(Session& s, FileKind kind, bool* guard_failed = nullptr);

}  // namespace tovik
