// The program's entry: options, start-up, the window or the headless runs.
#pragma once

#include "platform/window.h"

namespace tovik {

// `window` is null when the program was built without a window backend.
int ProgramMain(int argc, char** argv, WindowFactory window = nullptr);

}  // namespace tovik
