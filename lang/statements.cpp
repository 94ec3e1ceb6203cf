// STUB: replaced by the statements' owner.
#include "lang/statements.h"
#include "core/main_loop.h"
namespace tovik {
Next ExecuteStatement(Session& s) { return FinishStatement(s); }
Next ReportParseStatus(Session& s, ParseStatus) { return FinishStatement(s); }
const char* ParseStatusMessage(ParseStatus) { return "Error!"; }
Next ExecuteAssignment(Session& s) { return FinishStatement(s); }
}  // namespace tovik
