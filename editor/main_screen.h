// The main screen's steps: hover, paint and pick with the pointer, hot keys,
// and the command-line editor's keys.
#pragma once

#include "editor/session.h"

namespace tovik {

// Clears the screen, draws the tables, then re-enters.
Next MainLoopFullEntry(Session& s);
// Draws the tables over the screen as it is and blanks the status row's left
// part; the next poll writes the hover line again.
Next MainLoopReentry(Session& s);
// The "Col:" and "Draw:" fields, the command line and the drawing swatch.
Next StatusRefresh(Session& s);
// One look at the keyboard, the clock and the pointer.
Next MainPoll(Session& s);

}  // namespace tovik
