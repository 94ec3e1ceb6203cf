// The editor's side of statements and file operations: running them and
// showing what they did.
#pragma once

#include <string>

#include "editor/session.h"
#include "files/outcome.h"
#include "files/table_io.h"

namespace tovik {

// Runs the statement on the command line (with the blank the commit
// appended) and finishes it.
Next RunStatement(Session& s);

// The common end of every statement: shows its outcome (the messages, then
// the palette upload and the text colour, then a listing), drops the blank
// that the commit appended, and re-enters the main loop (which redraws the
// tables, or after a listing the whole main screen).
Next FinishStatement(Session& s, const Outcome& out);

// GuardedSave of the file layer, its outcome shown.
SaveOutcome GuardedSave(Session& s, FileKind kind, const std::string& name);

}  // namespace tovik
