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

// The end of a start-up: the newest recovery folder kept by a run started
// in this same folder, unless it was answered before, is offered. A window
// shows a notice that names its tables and when they were kept; R restores
// them into the tables as one undo step (unsaved: they differ from their
// files), Esc forgets them, and either answer marks the folder so that it is
// not offered again (it stays for `tovik --recover`); any other key goes on
// and the offer comes back at the next start. The key is consumed. A batch
// run says on standard error that the work is there. Then `then`.
Next OfferKeptWork(Session& s, Then then);
// The two lines of the window's offer: what was kept and when ("" when
// nothing is offered), and the keys that answer it.
inline constexpr const char* kKeptWorkKeys = "R restores, Esc forgets, other: later";
// The name of the step that restores kept work.
inline constexpr const char* kRestoreLabel = "restore kept work";

// Removes recovery folders older than 30 days.
void PruneRecoveryFolders(FileSystem& files);

// `tovik --recover [N DIR]`: lists the folders, newest first, or copies the
// files of folder N into DIR. Returns the exit status.
int RecoverCommand(FileSystem& files, const std::vector<std::string>& args);

}  // namespace tovik
