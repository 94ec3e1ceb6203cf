// Statement entry: the length rule, the keywords and the error messages.
#pragma once

#include "core/session.h"

namespace tovik {

// Runs the statement in CommandLine (which carries the blank the commit
// appended). Always ends through FinishStatement; returns its Next.
Next ExecuteStatement(Session& s);

// Shows the message of a failed parse, waits for a key, FinishStatement.
Next ReportParseStatus(Session& s, ParseStatus status);

// The message text of a status: "Syntax Error!", "Overflow!", ...
const char* ParseStatusMessage(ParseStatus status);

// An assignment: target "=" source.
Next ExecuteAssignment(Session& s);

}  // namespace tovik
