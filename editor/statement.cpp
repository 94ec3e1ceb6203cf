#include "editor/statement.h"

#include "editor/edits.h"
#include "editor/messages.h"
#include "lang/statements.h"

namespace tovik {

Next RunStatement(Session& s) {
  BeginEdit(s);
  return FinishStatement(s, ExecuteStatement(s.ws, s.files));
}

Next FinishStatement(Session& s, const Outcome& out) {
  // Whatever the statement changed is one step, named by its text, before
  // its messages are shown (a failure that ends the run ends it there).
  EndEdit(s, StatementLabel(s.ws.CommandLine));
  ShowOutcome(s, out);
  if (!s.ws.CommandLine.empty()) s.ws.CommandLine.pop_back();
  return Next::MainLoopReentry;
}

SaveOutcome GuardedSave(Session& s, FileKind kind, const std::string& name) {
  // A save changes no table, so it is no step; the edit only brings the
  // unsaved mark and the title along.
  BeginEdit(s);
  Outcome out;
  const SaveOutcome saved = GuardedSave(s.ws, s.files, kind, name, out);
  EndEdit(s, "save");
  ShowOutcome(s, out);
  return saved;
}

}  // namespace tovik
