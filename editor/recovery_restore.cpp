// `tovik --recover`: the list of folders, or the copy of one folder's files
// back under the names they came from. Nothing in a recovery folder is
// trusted: the note may have been edited and the files cut short, so each
// file is checked by its codec before anything is copied, and only files of
// the folder itself are read.
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "editor/recovery.h"
#include "editor/recovery_internal.h"
#include "editor/terminal.h"
#include "files/failure_codes.h"
#include "files/file_system.h"
#include "files/guard.h"
#include "files/table_io.h"
#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/pal.h"

namespace tovik {

namespace {

// The largest file recovery writes: the largest bitmap that is read.
constexpr size_t kLargestRecovered = kBmMaxFileSize;

// A name of the folder itself: no separator, no "." or "..".
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

// Why the bytes are not a file of its table as recovery writes it, or ""
// when they are one, one check for each row of kFileTables. The readers'
// own words say what is wrong.
using RecoveryCheck = std::string (*)(const std::string& data);

std::string PaletteRefusal(const std::string& data) {
  return DecodePal(AsBytes(data)).ok() ? "" : kNotPalMessage;
}

std::string ColourMapRefusal(const std::string& data) {
  return DecodeCmp(AsBytes(data)).ok() ? "" : kNotCmpMessage;
}

std::string BitmapRefusal(const std::string& data) {
  const FormatResult<BmPicture> picture = DecodeBm(AsBytes(data));
  if (!picture.ok()) {
    return picture.error->fault == FormatFault::IncompleteBm ? kShortBmMessage : kNotBmMessage;
  }
  // Recovery writes the whole bitmap, and nothing after it.
  const BmPicture& p = *picture.value;
  if (data.size() != kBmHeaderSize + BmPixelBytes(BmHeader{p.width, p.height, 0})) {
    return "a bitmap that recovery did not write";
  }
  return "";
}

constexpr RecoveryCheck kChecks[] = {&PaletteRefusal, &ColourMapRefusal, &BitmapRefusal};
static_assert(std::size(kChecks) == kFileTables.size(), "one check for each file table");

// `kind` is the table's word in the note ("colour map").
std::string Refusal(const std::string& kind, const std::string& data) {
  const FileTable* t = recovery::TableOfKind(kind);
  return t ? kChecks[static_cast<size_t>(t->kind)](data) : "no kind of table tovik keeps";
}

}  // namespace

const FileTable* recovery::TableOfKind(const std::string& kind) {
  for (const FileTable& t : kFileTables) {
    if (kind == t.what) return &t;
  }
  return nullptr;
}

std::string recovery::CheckRecoveredFile(FileSystem& fs, const std::string& folder,
                                         const NoteLine& line, std::string* data) {
  const std::string source = folder + "/" + line.file;
  // The note names a file of the folder itself; "../" or a link would let
  // it name any file this user may read.
  FileInfo info;
  if (!PlainName(line.file) || fs.Stat(source, false, &info) != 0 ||
      info.type != EntryType::Regular) {
    return "the note " + folder + "/" + kNoteName + " names " + ShownName(line.file) +
           ", which is not a file of that folder; nothing was copied for it";
  }
  if (const int code = ReadFileUpTo(fs, source, kLargestRecovered + 1, data)) {
    return "the recovered " + line.kind + " " + ShownName(source) +
           " cannot be read (failure code " + std::to_string(code) + ")";
  }
  if (const std::string why = Refusal(line.kind, *data); !why.empty()) {
    return "the recovered " + line.kind + " " + ShownName(source) + " was not copied: " + why;
  }
  return "";
}

int RecoverCommand(FileSystem& fs, const std::vector<std::string>& args) {
  using namespace recovery;
  const std::string base = RecoveryBase();
  const std::vector<std::string> folders = RecoveryFolders(fs, base);
  if (args.empty()) return ListRecoveredWork(fs, base, folders);
  char* end = nullptr;
  const long n = std::strtol(args[0].c_str(), &end, 10);
  if (*end != '\0' || n < 1 || static_cast<size_t>(n) > folders.size()) {
    WriteToStandardError("tovik: there is no recovery folder " + args[0] +
                         " (tovik --recover lists " + std::to_string(folders.size()) + ")\n");
    return 2;
  }
  const std::string folder = base + "/" + folders[static_cast<size_t>(n) - 1];
  const std::string& dir = args[1];
  std::vector<NoteLine> lines;
  if (const int code = ReadNote(fs, folder, &lines)) {
    WriteToStandardError("tovik: the note " + folder + "/" + kNoteName +
                         " cannot be read (failure code " + std::to_string(code) +
                         "); nothing was copied\n");
    return 1;
  }
  if (lines.empty()) {
    WriteToStandardError("tovik: the note " + folder + "/" + kNoteName +
                         " names no recovered file; nothing was copied\n");
    return 1;
  }
  int status = 0;
  for (const NoteLine& line : lines) {
    const std::string source = folder + "/" + line.file;
    std::string data;
    if (const std::string why = CheckRecoveredFile(fs, folder, line, &data); !why.empty()) {
      WriteToStandardError("tovik: " + why + "\n");
      status = 1;
      continue;
    }
    std::string name = FileNameTail(line.original);
    if (!PlainName(name)) name = line.file;
    // The name is looked for as LOAD looks for it: regardless of case, so
    // that MY.PAL finds my.pal beside it instead of making a second file.
    const std::string destination = ResolveName(fs, dir + "/" + name);
    if (PathExists(fs, destination)) {
      WriteToStandardError("tovik: " + ShownName(destination) +
                           " exists and was kept; the recovered " + line.kind + " stays in " +
                           ShownName(source) + "\n");
      status = 1;
      continue;
    }
    if (const int code = WriteWholeFile(fs, destination, data)) {
      WriteToStandardError("tovik: could not copy the recovered " + line.kind + " to " +
                           ShownName(destination) + " (failure code " + std::to_string(code) +
                           ")\n");
      status = 1;
      continue;
    }
    WriteToStandardOutput("Copied the " + line.kind + " to " + ShownName(destination) + "\n");
  }
  return status;
}

}  // namespace tovik
