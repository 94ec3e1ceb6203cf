// The reload that every screen's F9, F10 and F11 run, and that ends in the
// main loop when the guard fails. The main screen's own steps are in
// main_screen.h; the end of a statement is in statement.h.
#pragma once

#include <functional>

#include "editor/session.h"

namespace tovik {

// Re-reads one of the three files under its current name (F9, F10, F11)
// and shows what happened. Then `then` is given whether the guard failed and
// the step that follows: MainLoopReentry, or FinishStatement's when the
// guard failed (the other screens need to know which); without `then` that
// step is the next.
using ReloadThen = std::function<Next(Session&, bool guard_failed, Next after)>;
Next ReloadFile(Session& s, FileKind kind, ReloadThen then = nullptr);

}  // namespace tovik
