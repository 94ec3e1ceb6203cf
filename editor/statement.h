// The editor's side of statements and file operations: running them and
// showing what they did.
#pragma once

#include <functional>
#include <string>

#include "editor/session.h"
#include "files/outcome.h"
#include "files/table_io.h"

namespace tovik {

// Runs the statement on the command line (with the blank the commit
// appended) and finishes it.
Next RunStatement(Session& s);

// The common end of every statement: what it changed becomes one undo step
// named by its text (edits.h), then its outcome is shown (the messages, then
// the palette upload and the text colour, then a listing), the blank that
// the commit appended is dropped, and the main loop is re-entered (which
// redraws the tables, or after a listing the whole main screen). A caller
// that goes on elsewhere gives `after`, which receives that step.
using AfterStatement = std::function<Next(Session&, Next)>;
Next FinishStatement(Session& s, Outcome out, AfterStatement after = nullptr);

// A file dropped on the window: opened by its ending as LOAD opens it
// (OpenByEnding, lang/open_file.h), one edit as one LOAD statement is, and
// shown as a statement's outcome is, then `then`. The command line is left
// alone, as no commit appended a blank to it.
Next RunDroppedFile(Session& s, const std::string& path, Then then);

// GuardedSave of the file layer, its outcome shown, then `then`.
Next GuardedSave(Session& s, FileKind kind, const std::string& name, Then then);

}  // namespace tovik
