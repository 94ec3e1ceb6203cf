// Keeping unsaved work when a windowed run ends abruptly, and getting it back.
#pragma once

#include <string>
#include <vector>

#include "editor/session.h"

namespace tovik {

// Writes each unsaved table of a windowed run, in its own format, to a new
// folder under the recovery folder, with a note naming the files they came
// from, and says on standard error where they are. Never goes through the
// failure handler and never writes over the user's files.
void RecoverUnsavedWork(Session& s);

// A windowed run whose display went away: nothing can be shown or waited
// for any more, so standard error says why the run ends, and the unsaved
// tables go to the recovery folder as on every other way out.
void RecoverAfterLostDisplay(Session& s);

// Removes recovery folders older than 30 days.
void PruneRecoveryFolders(FileSystem& files);

// `tovik --recover [N DIR]`: lists the folders, newest first, or copies the
// files of folder N into DIR. Returns the exit status.
int RecoverCommand(FileSystem& files, const std::vector<std::string>& args);

}  // namespace tovik
