#include "lang/open_file.h"

#include <string_view>

#include "files/guard.h"
#include "files/table_io.h"
#include "lang/exchange.h"

namespace tovik {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <FileKind kind>
Outcome LoadAs(Workspace& ws, FileSystem& fs, const std::string& name) {
  return LoadTableFile(ws, fs, kind, name);
}

Outcome ImportPaletteFile(Workspace& ws, FileSystem& fs, const std::string& name) {
  return ImportFile(ws, fs, FileKind::Palette, name);
}

Outcome ImportBitmapFile(Workspace& ws, FileSystem& fs, const std::string& name) {
  return ImportFile(ws, fs, FileKind::Bitmap, name);
}

// A .PAL is the native palette unless it is a JASC text palette, which
// shares the ending and is imported instead.
Outcome OpenPalette(Workspace& ws, FileSystem& fs, const std::string& name) {
  std::string head;
  constexpr std::string_view kJascMark = "JASC-PAL";
  if (ReadFileUpTo(fs, ResolveName(fs, name), kJascMark.size(), &head) == 0 && head == kJascMark) {
    return ImportPaletteFile(ws, fs, name);
  }
  return LoadAs<FileKind::Palette>(ws, fs, name);
}

}  // namespace

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
  if (name.size() < ending.size()) return false;
  const size_t start = name.size() - ending.size();
  for (size_t i = 0; i < ending.size(); ++i) {
    if (UpperAscii(name[start + i]) != UpperAscii(ending[i])) return false;
  }
  return true;
}

std::optional<FileKind> TableOfName(const std::string& name) {
  for (const TableEnding& e : kTableEndings) {
    if (name.size() > std::string(e.ending).size() && EndsWithIgnoringCase(name, e.ending)) {
      return e.kind;
    }
  }
  return std::nullopt;
}

Outcome LoadTableFile(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name) {
  Outcome out;
  if (FileGuard(fs, name, out) > 0) return out;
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
  FileNameOf(ws, kind) = name;
  return out;
}

const std::vector<FileOpener>& FileOpeners() {
  static const std::vector<FileOpener> openers = {
      {".PAL", &OpenPalette},
      {".CMP", &LoadAs<FileKind::ColourMap>},
      {".BM", &LoadAs<FileKind::Bitmap>},
      // The formats of other programs, as IMPORT reads them; a picture
      // becomes the bitmap.
      {".GPL", &ImportPaletteFile},
      {".ACT", &ImportPaletteFile},
      {".PNG", &ImportBitmapFile},
  };
  return openers;
}

std::string UnknownKindMessage() {
  // The endings go between slashes, so that the line keeps within a row of
  // the main screen as the table grows.
  std::string kinds;
  for (const FileOpener& o : FileOpeners()) {
    if (!kinds.empty()) kinds += "/";
    kinds += std::string(o.ending).substr(1);
  }
  return "Not a " + kinds + " File!";
}

Outcome OpenByEnding(Workspace& ws, FileSystem& fs, const std::string& name) {
  // The longest ending that fits wins, so that a longer ending added later
  // is not taken for a shorter one it ends with. The file's own name must be
  // longer than its ending: a folder's ".pal" is no palette.
  const std::string tail = FileNameTail(name);
  const FileOpener* best = nullptr;
  for (const FileOpener& o : FileOpeners()) {
    const std::string ending = o.ending;
    if (tail.size() > ending.size() && EndsWithIgnoringCase(tail, ending) &&
        (best == nullptr || ending.size() > std::string(best->ending).size())) {
      best = &o;
    }
  }
  Outcome out;
  if (best == nullptr) {
    out.Message(UnknownKindMessage());
    return out;
  }
  out = best->open(ws, fs, name);
  if (TargetIsPalette(ws)) out.upload_palette = true;
  return out;
}

}  // namespace tovik
