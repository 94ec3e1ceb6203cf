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

}  // namespace tovik
