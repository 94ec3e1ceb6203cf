#include "editor/statement.h"

#include "editor/messages.h"
#include "lang/statements.h"
#include "platform/font8x8.h"

namespace tovik {

// The editor's font goes down with the statement, for EXPORT's level
// numbers.
Next RunStatement(Session& s) {
  return FinishStatement(s, ExecuteStatement(s.ws, s.files, &Glyph));
}

Next FinishStatement(Session& s, const Outcome& out) {
  ShowOutcome(s, out);
  if (!s.ws.CommandLine.empty()) s.ws.CommandLine.pop_back();
  // A listing was paged through on the text screen, which took the main
  // screen with it: it is drawn again whole.
  return out.listing ? Next::MainLoopFullEntry : Next::MainLoopReentry;
}

SaveOutcome GuardedSave(Session& s, FileKind kind, const std::string& name) {
  Outcome out;
  const SaveOutcome saved = GuardedSave(s.ws, s.files, kind, name, out);
  ShowOutcome(s, out);
  return saved;
}

}  // namespace tovik
