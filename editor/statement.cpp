#include "editor/statement.h"

#include <utility>

#include "editor/edits.h"
#include "editor/messages.h"
#include "lang/open_file.h"
#include "lang/statements.h"
#include "platform/font8x8.h"

namespace tovik {

// The editor's font goes down with the statement, for EXPORT's level
// numbers.
Next RunStatement(Session& s) {
  BeginEdit(s);
  return FinishStatement(s, ExecuteStatement(s.ws, s.files, &Glyph));
}

namespace {

// The end of a statement once its outcome is shown: the blank that the
// commit appended is dropped, and the main loop is re-entered; a listing
// was paged through on the text screen, which took the main screen with
// it, so after one it is drawn again whole.
Next DropBlank(Session& s, Next next) {
  if (!s.ws.CommandLine.empty()) s.ws.CommandLine.pop_back();
  return next;
}
Next DropBlankThenReentry(Session& s) { return DropBlank(s, Next::MainLoopReentry); }
Next DropBlankThenFullEntry(Session& s) { return DropBlank(s, Next::MainLoopFullEntry); }

}  // namespace

Next FinishStatement(Session& s, Outcome out, AfterStatement after) {
  // Whatever the statement changed is one step, named by its text, before
  // its messages are shown (a failure that ends the run ends it there).
  EndEdit(s, StatementLabel(s.ws.CommandLine), out);
  const bool listing = out.listing.has_value();
  if (!after) {
    return ShowOutcome(s, std::move(out), listing ? DropBlankThenFullEntry : DropBlankThenReentry);
  }
  return ShowOutcome(s, std::move(out), [listing, after = std::move(after)](Session& s) {
    return after(s, listing ? DropBlankThenFullEntry(s) : DropBlankThenReentry(s));
  });
}

Next RunDroppedFile(Session& s, const std::string& path, Then then) {
  // A dropped file is one step, named as the LOAD it stands for.
  BeginEdit(s);
  Outcome out = OpenByEnding(s.ws, s.files, path);
  EndEdit(s, "LOAD " + path, out);
  return ShowOutcome(s, std::move(out), std::move(then));
}

Next GuardedSave(Session& s, FileKind kind, const std::string& name, Then then) {
  // A save changes no table, so it is no step; the edit only brings the
  // unsaved mark and the title along.
  BeginEdit(s);
  Outcome out;
  GuardedSave(s.ws, s.files, kind, name, out);
  EndEdit(s, "save", out);
  return ShowOutcome(s, std::move(out), std::move(then));
}

}  // namespace tovik
