// SAVE and LOAD: "SAVE PAL,NAME", "LOAD CMP,NAME", "LOAD BM,NAME". The
// table name alone picks the format; the name's ending plays no part.
#include "editor/main_loop.h"
#include "files/file_system.h"
#include "formats/formats.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

constexpr int kSaveKeyword = 6;
// The tail of a name may be as long as an 8.3 name.
constexpr size_t kMaxTailLength = 12;

bool WriteTable(Session& s, FileKind kind, const std::string& name) {
  switch (kind) {
    case FileKind::Palette: return WritePal(s, name);
    case FileKind::ColourMap: return WriteCmp(s, name);
    case FileKind::Bitmap: return WriteBm(s, s.ws.BmFileName, name);
  }
  return false;
}

bool KindOfTable(const std::string& table, FileKind* kind) {
  if (table == "PAL") *kind = FileKind::Palette;
  else if (table == "CMP") *kind = FileKind::ColourMap;
  else if (table == "BM") *kind = FileKind::Bitmap;
  else return false;
  return true;
}

void Load(Session& s, FileKind kind, const std::string& name) {
  Workspace& ws = s.ws;
  switch (kind) {
    case FileKind::Palette:
      ReadPal(s, name);
      ws.PalFileName = name;
      break;
    case FileKind::ColourMap:
      ReadCmp(s, name);
      ws.CmpFileName = name;
      break;
    case FileKind::Bitmap:
      // The old picture goes before the new one is read; if the file is
      // refused, the cleared table matches no file at all.
      for (int r = 0; r < kBmMaxSizeY; ++r) {
        for (int k = 0; k < kBmColumns; ++k) ws.BM[r][k] = 0;
      }
      MarkUnsaved(ws, TableId::Bm);
      ReadBm(s, name);
      ws.BmFileName = name;
      break;
  }
}

}  // namespace

SaveOutcome GuardedSave(Session& s, FileKind kind, const std::string& name) {
  bool created = false;
  s.ws.GuardCode = 0;
  if (FileGuard(s, name, &created) > 0) return SaveOutcome::GuardFailed;
  if (WriteTable(s, kind, name)) return SaveOutcome::Saved;
  // The guard made an empty file only so that this save could happen.
  if (created) s.files.Remove(ResolveName(s.files, name));
  return SaveOutcome::WriteFailed;
}

Next ExecuteSaveLoad(Session& s, int keyword) {
  const std::string& line = s.ws.CommandLine;
  const std::string arguments = line.size() > 5 ? line.substr(5) : std::string();
  if (CountChar(line, ',') == 0) return ReportParseStatus(s, ParseStatus::SyntaxError);
  const std::string table = CommaField(arguments, 1);
  const std::string name = CommaField(arguments, 2);
  if (FileNameTail(name).size() > kMaxTailLength) {
    return ReportParseStatus(s, ParseStatus::FileNameTooLong);
  }

  FileKind kind = FileKind::Palette;
  const bool known = KindOfTable(table, &kind);
  if (keyword == kSaveKeyword && known) {
    GuardedSave(s, kind, name);
    return FinishStatement(s);
  }
  // Any other table name writes and reads nothing, but the guard runs all
  // the same (and may leave an empty file), as it always did.
  s.ws.GuardCode = 0;
  if (FileGuard(s, name) > 0) return FinishStatement(s);
  if (keyword != kSaveKeyword && known) Load(s, kind, name);
  return FinishStatement(s);
}

}  // namespace tovik
