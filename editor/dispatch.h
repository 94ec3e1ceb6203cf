// The flat loop that runs the editor's steps one after another.
#pragma once

#include "editor/session.h"

namespace tovik {

// Runs one step and returns the one after it.
Next RunStep(Session& s, Next step);

// Runs steps from `start` until a poll finds that no input can arrive (the
// result is Next::Idle, and Session::resume says where to pick up) or the run
// ends (Next::Exit).
Next RunUntilIdle(Session& s, Next start);

// For a driver that starts a screen or a report itself (a screenshot of the
// file information, the tests) and passes HandBack as its `then`: runs the
// steps from `step` until one returns Idle or Exit. Unlike RunUntilIdle, a
// start at Idle (a report that had nothing to wait for) runs nothing.
Next RunSteps(Session& s, Next step);
inline Next HandBack(Session&) { return Next::Idle; }

// The step that draws the screen of `step` anew: the grid's or the
// preview's entry for their steps, the main screen's full entry otherwise.
Next EntryOf(Session& s, Next step);

}  // namespace tovik
