// SAVE and LOAD: "SAVE PAL,NAME", "LOAD CMP,NAME", "LOAD BM,NAME". The
// table name alone picks the format; the name's ending plays no part.
#include "files/guard.h"
#include "files/table_io.h"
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

void Load(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name, Outcome& out) {
  if (kind == FileKind::Bitmap) {
    // The old picture goes before the new one is read; if the file is
    // refused, the cleared table matches no file at all.
    for (int r = 0; r < kBmMaxSizeY; ++r) {
      for (int k = 0; k < kBmColumns; ++k) ws.BM[r][k] = 0;
    }
    MarkUnsaved(ws, TableId::Bm);
    out.changed.Add(TableId::Bm);
  }
  ReadTable(ws, fs, kind, name, OnFailure::Report, out);
  switch (kind) {
    case FileKind::Palette:
      ws.PalFileName = name;
      break;
    case FileKind::ColourMap:
      ws.CmpFileName = name;
      break;
    case FileKind::Bitmap:
      ws.BmFileName = name;
      break;
  }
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
  // Any other table name writes and reads nothing, but the guard runs all
  // the same (and may leave an empty file), as it always did.
  if (FileGuard(fs, name, out) > 0) return out;
  if (keyword != Keyword::Save && known) Load(ws, fs, kind, name, out);
  return out;
}

}  // namespace tovik
