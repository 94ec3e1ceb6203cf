// The reload that every screen's F9, F10 and F11 run, and that ends in the
// main loop when the guard fails. The main screen's own steps are in
// main_screen.h; the end of a statement is in statement.h.
#pragma once

#include "editor/session.h"

namespace tovik {

// Re-reads one of the three files under its current name (F9, F10, F11).
// Returns MainLoopReentry, or FinishStatement's result when the guard fails;
// `guard_failed` tells the caller which (the other screens need to know).
Next ReloadFile(Session& s, FileKind kind, bool* guard_failed = nullptr);

}  // namespace tovik
