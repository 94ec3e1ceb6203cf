#include "lang/open_file.h"

#include <string_view>

#include "files/exchange_io.h"
#include "files/guard.h"
#include "files/table_io.h"
#include "formats/file_formats.h"
#include "lang/exchange.h"

namespace tovik {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the part of a name after its folder ends in `ending` and is longer.
bool HasEnding(const std::string& tail, const std::string& ending) {
  return tail.size() > ending.size() && EndsWithIgnoringCase(tail, ending);
}

// Of the formats of one ending, the one whose mark the file starts with, or
// else the first. Only an ending that two formats share costs a read.
const FileFormat& FormatOfFile(FileSystem& fs, const std::string& name, const FileFormat& first) {
  const std::string ending = first.ending;
  for (const FileFormat& f : FileFormats()) {
    if (&f == &first || f.ending != ending || f.mark_length == 0) continue;
    std::string head;
    if (ReadFileUpTo(fs, ResolveName(fs, name), f.mark_length, &head) == 0 &&
        f.sniff(AsBytes(head))) {
      return f;
    }
  }
  return first;
}

// Whether the file starts as one of `format`: its first kSharedEndingHead
// bytes are read, enough for any header of comments before the first
// colour. A file that cannot be read is none.
constexpr size_t kSharedEndingHead = 64 * 1024;
bool HeadIsOf(FileSystem& fs, const std::string& name, const FileFormat& format) {
  std::string head;
  return ReadFileUpTo(fs, ResolveName(fs, name), kSharedEndingHead, &head) == 0 &&
         format.sniff(AsBytes(head));
}

Outcome Open(Workspace& ws, FileSystem& fs, const FileFormat& format, const std::string& name) {
  if (format.native) return LoadTableFile(ws, fs, format.kind, name);
  return ImportFile(ws, fs, format.kind, name);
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
  for (const FileFormat& f : FileFormats()) {
    if (f.native && HasEnding(name, f.ending)) return f.kind;
  }
  return std::nullopt;
}

Outcome LoadTableFile(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name) {
  Outcome out;
  if (ReadGuard(fs, name, out) > 0) return out;
  // Nothing is read from a name that is not there: the table and its
  // current name stay as they were, and no file is made.
  if (!FileExists(fs, name)) {
    out.Message(kNoFileMessage);
    return out;
  }
  if (kind == FileKind::Bitmap) {
    // The old picture goes before the new one is read; if the file is
    // refused, the cleared table matches no file at all.
    for (int r = 0; r < kBmMaxSizeY; ++r) {
      for (int k = 0; k < kBmColumns; ++k) ws.BM[r][k] = 0;
    }
    // The old whole picture goes with it: a refused file leaves only the
    // cleared table, of the old size, to save.
    ws.BmWhole = nullptr;
    MarkUnsaved(ws, TableId::Bm);
    out.changed.Add(TableId::Bm);
  }
  ReadTable(ws, fs, kind, name, OnFailure::Report, out);
  FileNameOf(ws, kind) = name;
  return out;
}

std::string UnknownKindMessage() {
  // The endings go between slashes, without "a ... File", so that the line
  // keeps within a 40-column row of the main screen as the table grows.
  std::string kinds;
  for (const FileFormat& f : FileFormats()) {
    if (FormatOfEnding(f.ending) != &f) continue;  // an ending said once
    if (!kinds.empty()) kinds += "/";
    kinds += f.ending + 1;
  }
  return "Not " + kinds + "!";
}

Outcome OpenByEnding(Workspace& ws, FileSystem& fs, const std::string& name) {
  // The longest ending that fits wins, so that a longer ending added later
  // is not taken for a shorter one it ends with. The file's own name must be
  // longer than its ending: a folder's ".pal" is no palette.
  const std::string tail = FileNameTail(name);
  const FileFormat* best = nullptr;
  for (const FileFormat& f : FileFormats()) {
    if (HasEnding(tail, f.ending) &&
        (best == nullptr ||
         std::string_view(f.ending).size() > std::string_view(best->ending).size())) {
      best = &f;
    }
  }
  Outcome out;
  // A text of another kind (notes, a script) under an ending that every
  // kind of text carries is a file of no known kind.
  if (best != nullptr && best->shared_ending && !HeadIsOf(fs, name, *best)) best = nullptr;
  if (best == nullptr) {
    out.Message(UnknownKindMessage());
    return out;
  }
  // Said in words: the file system would refuse it with only a code.
  if (const std::string why = PathTooLong(name); !why.empty()) {
    out.Message(why);
    return out;
  }
  out = Open(ws, fs, FormatOfFile(fs, name, *best), name);
  if (TargetIsPalette(ws)) out.upload_palette = true;
  return out;
}

}  // namespace tovik
