// Start-up: the workspace's defaults, the random rows, the names from the
// command line, and reading the three files.
#pragma once

#include <string>
#include <vector>

#include "editor/session.h"

namespace tovik {

// Sets every table and value to its start value and fills the random rows
// L0..L3 (each entry 1..255, never 0) from `seed`.
void InitialiseWorkspace(Workspace& ws, unsigned seed);

// What the name rule made of the command-line tail.
struct TakenNames {
  bool palette = false;              // a .PAL name was given
  bool colour_map = false;           // a .CMP name was given
  bool bitmap = false;               // a .BM name was given
  std::vector<std::string> ignored;  // non-empty fields the rule did not take
};

// Takes the file names from the command-line tail: fields separated by
// blanks or commas, upper-cased, recognised by their endings and a length
// below 12 characters; a later name of a kind replaces an earlier one.
TakenNames TakeFileNames(Workspace& ws, const std::string& tail);

// A seed for the random rows that differs from run to run.
unsigned StartUpSeed(Clock& clock);

// Switches to graphics, brings up the pointer, guards the three names and
// reads the files; returns the first step of the main loop. In a headless
// run a default name is read only when its file exists, and none is created.
Next StartUp(Session& s, const TakenNames& names);

}  // namespace tovik
