#include "editor/statement.h"

#include "editor/messages.h"
#include "lang/open_file.h"
#include "lang/statements.h"

namespace tovik {

Next RunStatement(Session& s) { return FinishStatement(s, ExecuteStatement(s.ws, s.files)); }

Next FinishStatement(Session& s, const Outcome& out) {
  ShowOutcome(s, out);
  if (!s.ws.CommandLine.empty()) s.ws.CommandLine.pop_back();
  return Next::MainLoopReentry;
}

Next RunDroppedFile(Session& s, const std::string& path) {
  ShowOutcome(s, OpenByEnding(s.ws, s.files, path));
  return Next::MainLoopReentry;
}

SaveOutcome GuardedSave(Session& s, FileKind kind, const std::string& name) {
  Outcome out;
  const SaveOutcome saved = GuardedSave(s.ws, s.files, kind, name, out);
  ShowOutcome(s, out);
  return saved;
}

}  // namespace tovik
