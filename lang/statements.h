// Statement entry: the length rule, the keywords and the error messages.
#pragma once

#include <string>

#include "editor/session.h"

namespace tovik {

// Runs the statement in CommandLine (which carries the blank the commit
// appended). Always ends through FinishStatement; returns its Next.
Next ExecuteStatement(Session& s);

// Shows the message of a failed parse, waits for a key, FinishStatement.
Next ReportParseStatus(Session& s, ParseStatus status);

// The message text of a status: "Syntax Error!", "Overflow!", ...
const char* ParseStatusMessage(ParseStatus status);

// The number (1..13) of the keyword that `line` starts with, followed by one
// blank; 0 when it starts with none (an assignment).
int RecogniseKeyword(const std::string& line);

// An assignment: target "=" source.
Next ExecuteAssignment(Session& s);

}  // namespace tovik
