// STUB: replaced by the command line's owner.
#include "core/command_line.h"
#include "lang/statements.h"
namespace tovik {
void DrawCommandLine(Session&) {}
void BlinkCursor(Session&) {}
void ClearCommandLineRows(Session&) {}
EditResult HandleEditingKey(Session&, const std::string&) { return EditResult::Ignored; }
Next CommitCommandLine(Session& s) { s.ws.CommandLine += ' '; return ExecuteStatement(s); }
}  // namespace tovik
