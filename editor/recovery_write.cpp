// Writing the unsaved tables of a windowed run that ended abruptly into a
// new recovery folder.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor/recovery.h"
#include "editor/recovery_internal.h"
#include "editor/terminal.h"
#include "files/file_system.h"
#include "files/guard.h"
#include "formats/bm.h"
#include "model/whole_bitmap.h"

namespace tovik {

namespace {

using recovery::kNoteName;

// Creates every missing folder of `path`; 0 or an errno value.
int MakeDirs(FileSystem& fs, const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    const int e = fs.MakeDir(part, 0700);
    if (e && e != EEXIST) return e;
  }
  FileInfo info;
  if (const int e = fs.Stat(path, true, &info)) return e;
  return info.type == EntryType::Directory ? 0 : ENOTDIR;
}

uint8_t Byte(int16_t value) {
  // A table value outside a byte cannot be stored as it is; the nearest byte
  // value keeps the file readable, and the recovery note says so. (The
  // palette and colour-map codecs refuse such a value, as a SAVE must.)
  return static_cast<uint8_t>(std::clamp<int>(value, 0, 255));
}

struct Recovered {
  const FileTable* table;
  std::string data;
  bool clamped = false;
};

// The bytes of a table's file as recovery writes it, one encoder for each
// row of kFileTables.
using RecoveryEncoder = void (*)(FileSystem& fs, const Workspace& ws, Recovered& r);

void EncodePalette(FileSystem&, const Workspace& ws, Recovered& r) {
  for (const auto& entry : ws.PAL) {
    for (int16_t c : entry) {
      r.clamped |= c < 0 || c > 255;
      r.data.push_back(static_cast<char>(Byte(c)));
    }
  }
}

void EncodeColourMap(FileSystem&, const Workspace& ws, Recovered& r) {
  for (int i = 0; i < kCmpFileEntries; ++i) {
    r.clamped |= ws.CMP[i] < 0 || ws.CMP[i] > 255;
    r.data.push_back(static_cast<char>(Byte(ws.CMP[i])));
  }
}

void EncodeBitmap(FileSystem& fs, const Workspace& ws, Recovered& r) {
  // The header of the bitmap's own file keeps what the editor does not
  // interpret; the codec takes it as the template when it is a bitmap's, and
  // marks the pixels uncompressed, as they are.
  std::string header;
  if (ReadFileUpTo(fs, ResolveName(fs, ws.BmFileName), kBmHeaderSize, &header) != 0) {
    header.clear();
  }
  // The whole bitmap, as SAVE writes it, but with a cell that holds no
  // byte kept as the nearest one rather than refused.
  std::optional<CellOutsideByte> outside;
  const std::vector<uint8_t> pixels = ComposeWholeBitmap(ws, &outside);
  r.clamped = outside.has_value();
  r.data = EncodeWholeBm(BitmapWidth(ws), BitmapHeight(ws), pixels, AsBytes(header));
}

constexpr RecoveryEncoder kEncoders[] = {&EncodePalette, &EncodeColourMap, &EncodeBitmap};
static_assert(std::size(kEncoders) == kFileTables.size(), "one encoder for each file table");

std::string TimeName(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, recovery::kFolderTimeFormat, &local);
  return buffer;
}

}  // namespace

std::string recovery::CurrentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

void RecoverUnsavedWork(Session& s) {
  if (s.mode != RunMode::Window) return;
  const Workspace& ws = s.ws;
  std::vector<Recovered> files;
  for (const FileTable& t : kFileTables) {
    if (!(ws.*t.unsaved)) continue;
    Recovered r{&t, {}};
    kEncoders[static_cast<size_t>(t.kind)](s.files, ws, r);
    files.push_back(std::move(r));
  }
  if (files.empty()) return;

  FileSystem& fs = s.files;
  const std::string base = recovery::RecoveryBase();
  const auto fail = [&](const std::string& where, int error) {
    WriteToStandardError("tovik: could not keep the unsaved work in " + where + ": " +
                         std::strerror(error) + "\n");
  };
  if (const int e = MakeDirs(fs, base)) return fail(base, e);
  const std::string stamp = TimeName(std::time(nullptr));
  std::string folder;
  for (int n = 1;; ++n) {
    folder = base + "/" + stamp;
    if (n > 1) {
      folder += '-';
      folder += std::to_string(n);
    }
    const int e = fs.MakeDir(folder, 0700);
    if (e == 0) break;
    if (e != EEXIST || n > 100) return fail(folder, e);
  }

  // The lines of the files, each field as it stands until the note is
  // known to need the escapes (recovery_internal.h).
  std::vector<std::vector<std::string>> entries;
  std::vector<std::string> used;
  std::string kinds;
  for (Recovered& r : files) {
    const std::string kind = r.table->what;
    const std::string& original = ws.*r.table->name;
    std::string name = FileNameTail(original);
    if (name.empty() || std::find(used.begin(), used.end(), name) != used.end()) {
      // When the original name gives none, or one already used.
      name = r.table->fallback_name;
    }
    used.push_back(name);
    if (const int e = WriteWholeFile(fs, folder + "/" + name, r.data)) {
      WriteToStandardError("tovik: could not keep the unsaved " + kind + " in " + folder + "/" +
                           name + " (failure code " + std::to_string(e) + ")\n");
      continue;
    }
    entries.push_back({kind, name, original});
    if (r.clamped) {
      entries.push_back(
          {"# the " + kind + " held values outside 0..255; they were kept as the nearest byte"});
    }
    if (!kinds.empty()) kinds += ", ";
    kinds += kind;
  }
  const std::string where = recovery::CurrentFolder();
  bool escaped = recovery::NeedsEscapes(where);
  for (const auto& fields : entries) {
    for (const std::string& field : fields) escaped = escaped || recovery::NeedsEscapes(field);
  }
  const auto field = [escaped](const std::string& text) {
    return escaped ? recovery::EscapeField(text) : text;
  };
  std::string note = recovery::kNoteOpening + field(where) + recovery::kNoteEnded + stamp + ":\n";
  if (escaped) note += std::string(recovery::kEscapedMark) + "\n";
  for (const auto& fields : entries) {
    // A remark for people is one field, and never holds a name.
    for (size_t i = 0; i < fields.size(); ++i) note += (i ? "\t" : "") + field(fields[i]);
    note += "\n";
  }
  if (const int e = WriteWholeFile(fs, folder + "/" + kNoteName, note)) {
    WriteToStandardError("tovik: could not write the recovery note in " + folder +
                         " (failure code " + std::to_string(e) + ")\n");
  }
  WriteToStandardError("tovik: unsaved " + kinds + " kept in " + folder +
                       " (tovik --recover lists recovered work)\n");
}

void RecoverAfterLostDisplay(Session& s) {
  WriteToStandardError("tovik: the display went away; the run ends\n");
  RecoverUnsavedWork(s);
}

}  // namespace tovik
