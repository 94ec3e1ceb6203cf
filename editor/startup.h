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
  // A name was a full path, as a desktop hands a file over ("open with", a
  // file manager's double click): the folder the run starts in is then
  // wherever the desktop starts programs, not one the user chose.
  bool full_path = false;

  // Whether a name of `kind` was given.
  bool Given(FileKind kind) const;
};

// Takes the file names from the command-line tail: fields separated by
// blanks or commas, upper-cased and recognised by their endings; a later
// name of a kind replaces an earlier one.
TakenNames TakeFileNames(Workspace& ws, const std::string& tail);

// Takes the file names from the program's arguments, in their order. An
// argument that is a full path (it begins with "/", as a desktop hands files
// over) is one name, its case kept, blanks and commas included, unless it
// names no file and holds a blank or a comma; every other argument goes
// through the tail rule above.
TakenNames TakeFileNames(Workspace& ws, FileSystem& fs, const std::vector<std::string>& arguments);

// The folders where an installed program keeps its data (share/tovik beside
// its own folder, or in a build folder beside the program itself).
std::vector<std::string> InstalledDataFolders(const Session& s);

// What a start on the demo files says, once: a note, then a message that
// waits for a key. Each fits one row of 40 characters.
inline constexpr const char* kDemoFilesNote = "No secbase.PAL, .CMP or SEC_CMP.bm here:";
inline constexpr const char* kDemoFilesMessage = "demo shown; SAVE writes to this folder.";

// A seed for the random rows that differs from run to run.
unsigned StartUpSeed(Clock& clock);

// Switches to graphics, brings up the pointer, guards the three names and
// reads the files; returns the first step of the main loop. In a headless
// run a default name is read only when its file exists, and none is created.
// A windowed run given no names, in a folder that holds none of the default
// files, reads the installed demo files instead (they are never written: the
// names stay the default ones) and says so once. A windowed run given a
// full path leaves a default name whose file is absent alone, as a headless
// run does.
Next StartUp(Session& s, const TakenNames& names);

}  // namespace tovik
