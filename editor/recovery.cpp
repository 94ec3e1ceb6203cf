/*
 * Turns the unsaved tables of a workspace into files in a time-stamped folder, and later lists,
 * copies back or expires those folders. When a run ends, each unsaved table becomes a byte string
 * in memory first, and the disk is touched after that. The folder name and the note inside it are
 * the only records kept: the name gives the age and the sort order, and the note ties each saved
 * file to the name it came from. Listing and copying go by the note, so its tab layout and the
 * name format must be changed in the writer and the reader together.
 */
#include "editor/recovery.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "formats/formats.h"

namespace tovik {

namespace {

constexpr const char* kNoteName = "RECOVERED.txt";
constexpr int kKeepDays = 30;

// $XDG_STATE_HOME/tovik/recovery, or ~/.local/state/tovik/recovery.
std::string RecoveryBase() {
  // A relative or empty value is ignored, so recovered work does not land in a place that depends
  // on the current folder. The fallback below still does so when HOME is unset or empty.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/tovik/recovery";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/state/tovik/recovery";
}

// Creates every missing folder of `path`; 0 or an errno value.
int MakeDirs(FileSystem& fs, const std::string& path) {
  // Starting at 1 keeps a leading slash from producing an empty first part: "/a/b" makes "/a" at i
  // = 2 and "/a/b" at i = 4.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    const int e = fs.MakeDir(part, 0700);
    if (e && e != EEXIST) return e;
  }
  // EEXIST is accepted above even when the name belongs to a plain file, so the finished path is
  // checked to be a directory.
  FileInfo info;
  if (const int e = fs.Stat(path, true, &info)) return e;
  return info.type == EntryType::Directory ? 0 : ENOTDIR;
}

// For example 300 becomes 255 and -5 becomes 0; a bare cast would wrap 300 to 44.
uint8_t Byte(int16_t value) {
  // A table value outside a byte cannot be stored as it is; the nearest byte
  // value keeps the file readable, and the recovery note says so.
  return static_cast<uint8_t>(std::clamp<int>(value, 0, 255));
}

struct Recovered {
  // Also the first field of the note line and the key that picks a fallback file name, so a new
  // kind needs a branch there too.
  const char* kind;
  std::string data;
  std::string original;  // the name the editor knew the table by
  bool clamped = false;
};

Recovered PaletteFile(const Workspace& ws) {
  Recovered r{"palette", {}, ws.PalFileName};
  for (const auto& entry : ws.PAL) {
    for (int16_t c : entry) {
      r.clamped |= c < 0 || c > 255;
      r.data.push_back(static_cast<char>(Byte(c)));
    }
  }
  return r;
}

Recovered ColourMapFile(const Workspace& ws) {
  Recovered r{"colour map", {}, ws.CmpFileName};
  for (int i = 0; i < kCmpFileEntries; ++i) {
    r.clamped |= ws.CMP[i] < 0 || ws.CMP[i] > 255;
    r.data.push_back(static_cast<char>(Byte(ws.CMP[i])));
  }
  return r;
}

Recovered BitmapFile(FileSystem& fs, const Workspace& ws) {
  Recovered r{"bitmap", {}, ws.BmFileName};
  // The header of the bitmap's own file keeps what the editor does not
  // interpret; without one, a plain uncompressed header is made.
  std::string header;
  // Any read failure, short file or other signature leads to the made header, so from here on the
  // header has exactly 32 bytes and the writes to bytes 4 to 7 stay inside it.
  if (ReadFileUpTo(fs, ResolveName(fs, ws.BmFileName), 32, &header) != 0 || header.size() < 32 ||
      header.compare(0, 4, "BM \x1e") != 0) {
    header.assign(32, '\0');
    header.replace(0, 4, "BM \x1e");
  }
  // The clamped sizes bound the loops over BM as well as the header fields, so a bad size in the
  // workspace cannot index past the table.
  const int w = std::clamp<int32_t>(ws.BmSizeX, 0, kBmMaxSizeX);
  const int h = std::clamp<int32_t>(ws.BmSizeY, 0, kBmMaxSizeY);
  // Sizes are stored low byte first: a width of 300 gives 44 and then 1.
  header[4] = static_cast<char>(w & 255);
  header[5] = static_cast<char>(w >> 8);
  header[6] = static_cast<char>(h & 255);
  header[7] = static_cast<char>(h >> 8);
  r.data = header;
  // Pixels go out column by column, so the second byte after the header is row 1 of column 0, not
  // its right-hand neighbour.
  for (int k = 0; k < w; ++k) {
    for (int row = 0; row < h; ++row) {
      r.clamped |= ws.BM[row][k] < 0 || ws.BM[row][k] > 255;
      r.data.push_back(static_cast<char>(Byte(ws.BM[row][k])));
    }
  }
  return r;
}

// Uses local time, which TimeOfName turns back with mktime. The fixed-width fields make 19
// characters and let plain string order follow the date.
std::string TimeName(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d_%H-%M-%S", &local);
  return buffer;
}

// The time a folder name stands for, or -1 when it is not one of ours.
std::time_t TimeOfName(const std::string& name) {
  std::tm local{};
  int extra = 0;
  // %n stores how many characters were read. Demanding 19 rejects unpadded names such as
  // "2024-3-5_1-2-3", while a suffix, as in "2024-03-05_14-07-09-2", is left unread and does no
  // harm.
  if (std::sscanf(name.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d%n", &local.tm_year, &local.tm_mon,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &extra) != 6 ||
      extra < 19) {
    return -1;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // Lets mktime work out whether daylight saving time applied on that date.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Recovery folders, newest first.
std::vector<std::string> RecoveryFolders(FileSystem& fs, const std::string& base) {
  std::vector<std::string> names;
  std::vector<std::string> folders;
  // A base folder that cannot be listed, for instance because nothing was ever recovered, counts
  // as having no folders.
  if (fs.ListDir(base, &names) != 0) return folders;
  for (const std::string& n : names) {
    FileInfo info;
    if (TimeOfName(n) >= 0 && fs.Stat(base + "/" + n, false, &info) == 0 &&
        info.type == EntryType::Directory) {
      folders.push_back(n);
    }
  }
  // The names sort by date and time; a second run in the same second gets a
  // suffix and sorts after the first.
  std::sort(folders.begin(), folders.end(), std::greater<>());
  return folders;
}

struct NoteLine {
  std::string kind;
  std::string file;
  std::string original;
};

// The note: a first line for people, then one line per file, "kind", the
// recovered file and the name it came from, separated by tabs.
std::vector<NoteLine> ReadNote(FileSystem& fs, const std::string& folder) {
  std::vector<NoteLine> lines;
  std::string text;
  if (ReadWholeFile(fs, folder + "/" + kNoteName, &text) != 0) return lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    // Lines with fewer than two tabs are skipped, which passes over remarks starting with "#".
    // From "bitmap", tab, "A.BM", tab, "art/A.BM" the tabs are at 6 and 11, giving the three
    // fields.
    if (t2 == std::string::npos) continue;
    lines.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
  }
  return lines;
}

std::string CurrentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

void RecoverUnsavedWork(Session& s) {
  if (s.mode != RunMode::Window) return;
  const Workspace& ws = s.ws;
  std::vector<Recovered> files;
  // The tables are gathered before any folder is made, so a run with nothing unsaved leaves no
  // empty folder behind.
  if (ws.PaletteUnsaved) files.push_back(PaletteFile(ws));
  if (ws.ColourMapUnsaved) files.push_back(ColourMapFile(ws));
  if (ws.BitmapUnsaved) files.push_back(BitmapFile(s.files, ws));
  if (files.empty()) return;

  FileSystem& fs = s.files;
  const std::string base = RecoveryBase();
  const auto fail = [&](const std::string& where, int error) {
    std::cerr << "tovik: could not keep the unsaved work in " << where << ": "
              << std::strerror(error) << "\n";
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
    // Making the folder is also the test for a free name, so two runs ending in the same second
    // cannot share one. EEXIST moves on to "-2", "-3" and so forth; any other error, or a clash at
    // n = 101, gives up.
    const int e = fs.MakeDir(folder, 0700);
    if (e == 0) break;
    if (e != EEXIST || n > 100) return fail(folder, e);
  }

  std::string note = "tovik kept these unsaved tables when a run in " + CurrentFolder() +
                     " ended on " + stamp + ":\n";
  std::vector<std::string> used;
  std::string kinds;
  for (Recovered& r : files) {
    std::string name = FileNameTail(r.original);
    // Two tables may have the same last name part, and the second would overwrite the first in
    // this folder, so it takes the fallback name for its kind. The full original name still goes
    // into the note.
    if (name.empty() || std::find(used.begin(), used.end(), name) != used.end()) {
      name = std::string(r.kind == std::string("palette") ? "palette.PAL"
                         : r.kind == std::string("bitmap") ? "bitmap.BM"
                                                           : "colourmap.CMP");
    }
    used.push_back(name);
    if (const int e = WriteWholeFile(fs, folder + "/" + name, r.data)) {
      std::cerr << "tovik: could not keep the unsaved " << r.kind << " in " << folder << "/"
                << name << " (failure code " << e << ")\n";
      // One failed table does not stop the others, and it gets no line in the note, so the note
      // lists just the files that were written in full.
      continue;
    }
    note += std::string(r.kind) + "\t" + name + "\t" + r.original + "\n";
    if (r.clamped) {
      note += "# the " + std::string(r.kind) +
              " held values outside 0..255; they were kept as the nearest byte\n";
    }
    if (!kinds.empty()) kinds += ", ";
    kinds += r.kind;
  }
  // Written last, once the outcome for each table is known. If this fails the files remain, but
  // RecoverCommand finds no entries and copies nothing from the folder.
  if (const int e = WriteWholeFile(fs, folder + "/" + kNoteName, note)) {
    std::cerr << "tovik: could not write the recovery note in " << folder << " (failure code "
              << e << ")\n";
  }
  std::cerr << "tovik: unsaved " << kinds << " kept in " << folder
            << " (tovik --recover lists recovered work)\n";
}

void PruneRecoveryFolders(FileSystem& fs) {
  const std::string base = RecoveryBase();
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : RecoveryFolders(fs, base)) {
    const std::time_t t = TimeOfName(name);
    // Age comes from the folder name, not from file times, so copying or touching a folder does
    // not extend its life. The limit is 2592000 seconds, and a folder of exactly that age is kept.
    if (t < 0 || now - t <= static_cast<std::time_t>(kKeepDays) * 24 * 3600) continue;
    const std::string folder = base + "/" + name;
    std::vector<std::string> entries;
    if (fs.ListDir(folder, &entries) != 0) continue;
    // The folder is emptied first because a directory must be empty before it can be removed.
    for (const std::string& e : entries) fs.Remove(folder + "/" + e);
    fs.RemoveDir(folder);
  }
}

// Returns 0 on success, 1 when at least one file was not copied and 2 when the number names no
// folder. If args is not empty it must hold both the number and the target directory.
int RecoverCommand(FileSystem& fs, const std::vector<std::string>& args) {
  const std::string base = RecoveryBase();
  const std::vector<std::string> folders = RecoveryFolders(fs, base);
  if (args.empty()) {
    if (folders.empty()) {
      std::cout << "No recovered work in " << base << "\n";
      return 0;
    }
    std::cout << "Recovered work in " << base << ", newest first:\n";
    for (size_t i = 0; i < folders.size(); ++i) {
      std::cout << "  " << i + 1 << "  " << folders[i] << " ";
      const std::vector<NoteLine> lines = ReadNote(fs, base + "/" + folders[i]);
      for (size_t j = 0; j < lines.size(); ++j) {
        std::cout << (j ? ", " : " ") << lines[j].kind << " " << lines[j].original;
      }
      std::cout << "\n";
    }
    std::cout << "Copy one into a folder with: tovik --recover N DIR\n";
    return 0;
  }
  char* end = nullptr;
  const long n = std::strtol(args[0].c_str(), &end, 10);
  // Trailing text fails the first test, and an empty argument parses as 0 and fails the second.
  // Numbers count from 1 in the order just read, so a folder added since the last listing shifts
  // them.
  if (*end != '\0' || n < 1 || static_cast<size_t>(n) > folders.size()) {
    std::cerr << "tovik: there is no recovery folder " << args[0] << " (tovik --recover lists "
              << folders.size() << ")\n";
    return 2;
  }
  const std::string folder = base + "/" + folders[static_cast<size_t>(n) - 1];
  const std::string& dir = args[1];
  int status = 0;
  for (const NoteLine& line : ReadNote(fs, folder)) {
    // The copy gets back the last part of its original name, even if it was stored under a
    // fallback name; the stored name serves when there is no original.
    std::string name = FileNameTail(line.original);
    if (name.empty()) name = line.file;
    const std::string destination = dir + "/" + name;
    // An existing file is left alone and the loop goes on, so the remaining tables are still
    // copied and the status reports the skipped one.
    if (PathExists(fs, destination)) {
      std::cerr << "tovik: " << destination << " exists and was kept; the recovered "
                << line.kind << " stays in " << folder << "/" << line.file << "\n";
      status = 1;
      continue;
    }
    std::string data;
    int e = ReadWholeFile(fs, folder + "/" + line.file, &data);
    if (e == 0) e = WriteWholeFile(fs, destination, data);
    if (e != 0) {
      std::cerr << "tovik: could not copy the recovered " << line.kind << " to " << destination
                << " (failure code " << e << ")\n";
      status = 1;
      continue;
    }
    std::cout << "Copied the " << line.kind << " to " << destination << "\n";
  }
  return status;
}

}  // namespace tovik
