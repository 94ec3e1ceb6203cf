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

bool KindOfTable(const std::string& table, FileKind* kind) {
  if (table == "PAL")
    *kind = FileKind::Palette;
  else if (table == "CMP")
    *kind = FileKind::ColourMap;
  else if (table == "BM")
    *kind = FileKind::Bitmap;
  else
    return false;
  return true;
}

}  // namespace

Outcome ExecuteSaveLoad(Workspace& ws, FileSystem& fs, Keyword keyword) {
  const std::string& line = ws.CommandLine;
  const std::string arguments = line.size() > 5 ? line.substr(5) : std::string();
  if (CountChar(line, ',') == 0) return Refused(ParseStatus::SyntaxError);
  const std::string table = CommaField(arguments, 1);
  const std::string name = CommaField(arguments, 2);
  if (FileNameTail(name).size() > kMaxTailLength) return Refused(ParseStatus::FileNameTooLong);

  Outcome out;
  FileKind kind = FileKind::Palette;
  const bool known = KindOfTable(table, &kind);
  if (keyword == Keyword::Save && known) {
    GuardedSave(ws, fs, kind, name, out);
    return out;
  }
  if (keyword == Keyword::Load && known) return LoadTableFile(ws, fs, kind, name);
  // Any other table name writes and reads nothing, but the guard runs all
  // the same (and may leave an empty file), as it always did.
  FileGuard(fs, name, out);
  return out;
}

}  // namespace tovik
