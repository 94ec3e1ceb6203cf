// Statement entry: the length rule, the keywords and the error messages.
//
// A statement works on the workspace (and, for SAVE and LOAD, the file
// system) and returns its outcome: the messages to show, the tables it
// changed and whether the palette must be uploaded. It never touches the
// display, the keyboard or the main loop; the editor shows the outcome.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/outcome.h"
#include "lang/exchange.h"
#include "lang/keywords.h"
#include "model/workspace.h"

namespace tovik {

// Runs the statement in CommandLine (which carries the blank the commit
// appended). The outcome asks for the palette to be uploaded whenever the
// statement's target, descriptor row 0, is the palette. `glyphs` is the
// editor's font, for the one statement that writes text into a picture
// (EXPORT BM,NAME,ALL); without it that statement is refused.
Outcome ExecuteStatement(Workspace& ws, FileSystem& fs, GlyphSource glyphs = nullptr);

// The outcome of a failed parse: its message.
Outcome Refused(ParseStatus status);
// The outcome of a statement that changed (or left alone) the table of
// descriptor row 0.
Outcome ChangedTarget(const Workspace& ws, bool changed);

// The message text of a status: "Syntax Error!", "Overflow!", ...
const char* ParseStatusMessage(ParseStatus status);

// The keyword that `line` starts with, followed by one blank; None when it
// starts with none (an assignment).
Keyword RecogniseKeyword(const std::string& line);

// An assignment: target "=" source.
Outcome ExecuteAssignment(Workspace& ws);

// SAVE and LOAD.
Outcome ExecuteSaveLoad(const StatementCall& call);

}  // namespace tovik
