// The program's entry: options, start-up, the window or the headless runs.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace tovik {

// `window` is null when the program was built without a window backend.
int ProgramMain(int argc, char** argv, WindowFactory window = nullptr);

struct Session;
struct TakenNames;

// Runs the editor on a session whose workspace is initialised and whose names
// are taken: start-up, then the screens until the run ends (or, headless,
// until the input runs out). Unsaved work of a windowed run is kept in the
// recovery folder on every way out. Returns the exit status.
int RunEditor(Session& s, const TakenNames& taken);

}  // namespace tovik
