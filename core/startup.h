// Start-up: the workspace's defaults, the random rows, the names from the
// command line, and reading the three files.
#pragma once

#include <string>
#include <vector>

#include "core/session.h"

namespace tovik {

// Fills the random rows L0..L3 from `seed`, and sets the default names.
void InitialiseWorkspace(Workspace& ws, unsigned seed);

// Takes the file names from the command-line tail by the name rule. Fields
// that the rule ignores are returned, so that the caller can name them.
std::vector<std::string> TakeFileNames(Workspace& ws, const std::string& tail);

// Switches to graphics, brings up the pointer, guards and reads the three
// files; returns the first step of the main loop.
Next StartUp(Session& s, bool names_given_pal, bool names_given_cmp, bool names_given_bm);

}  // namespace tovik
