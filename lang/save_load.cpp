// SAVE and LOAD: "SAVE PAL,NAME", "LOAD CMP,NAME", "LOAD BM,NAME". The
// table name alone picks the format; the name's ending plays no part.
#include "files/guard.h"
#include "files/table_io.h"
#include "lang/open_file.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

// The tail of a name may be as long as an 8.3 name.
constexpr size_t kMaxTailLength = 12;

}  // namespace

Outcome ExecuteSaveLoad(const StatementCall& call) {
  Workspace& ws = call.ws;
  FileSystem& fs = call.fs;
  const std::string_view arguments = call.arguments;
  if (CountChar(arguments, ',') == 0) return Refused(ParseStatus::SyntaxError);
  const std::string name = CommaField(arguments, 2);
  if (FileNameTail(name).size() > kMaxTailLength) return Refused(ParseStatus::FileNameTooLong);

  Outcome out;
  const std::optional<FileKind> kind = FileKindOfWord(CommaField(arguments, 1));
  if (call.keyword == Keyword::Save && kind) {
    GuardedSave(ws, fs, *kind, name, out);
    return out;
  }
  if (call.keyword == Keyword::Load && kind) return LoadTableFile(ws, fs, *kind, name);
  // Any other table name writes and reads nothing, but the guard runs all
  // the same: a SAVE's may leave an empty file, as it always did; a LOAD's
  // makes none.
  if (call.keyword == Keyword::Load) {
    ReadGuard(fs, name, out);
  } else {
    FileGuard(fs, name, out);
  }
  return out;
}

}  // namespace tovik
