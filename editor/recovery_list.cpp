// Where the recovery folders are, which of them are ours, what each holds,
// and the removal of old ones.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/recovery.h"
#include "editor/recovery_internal.h"
#include "editor/terminal.h"
#include "files/file_system.h"

namespace tovik {

namespace recovery {

namespace {

constexpr int kKeepDays = 30;

}  // namespace

// The pattern reads what kFolderTimeFormat writes.
std::time_t TimeOfName(const std::string& name) {
  // The count of characters read must reach 19, so each field has its full width:
  // "2030-01-02_14-05-09" passes and "2030-1-2_4-5-9" gives 14 and is refused. Text after that is
  // ignored, which lets the "-2" suffix through with the same time.
  std::tm local{};
  int extra = 0;
  if (std::sscanf(name.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d%n", &local.tm_year, &local.tm_mon,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &extra) != 6 ||
      extra < 19) {
    return -1;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // -1 makes mktime work out whether daylight saving applied; 0 would put summer folders an hour
  // off.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::string RecoveryBase() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is ignored, since the base would then move with the folder a run starts in.
  if (state && *state == '/') return std::string(state) + "/tovik/recovery";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/state/tovik/recovery";
}

std::vector<std::string> RecoveryFolders(FileSystem& fs, const std::string& base) {
  std::vector<std::string> names;
  std::vector<std::string> folders;
  // A base that cannot be listed counts as holding no folders, so callers need no error path.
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

bool NeedsEscapes(const std::string& field) {
  return field.find_first_of("\t\n") != std::string::npos;
}

// Backslashes are doubled too, so a real backslash followed by "t" stays distinct from an escaped
// tab.
std::string EscapeField(const std::string& field) {
  std::string out;
  for (const char c : field) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash that ends the field sees '\0' here and is kept.
    const char next = i + 1 < field.size() ? field[i + 1] : '\0';
    // A backslash before anything else is kept as it stands.
    if (field[i] != '\\' || (next != 't' && next != 'n' && next != '\\')) {
      out += field[i];
      continue;
    }
    out += next == 't' ? '\t' : next == 'n' ? '\n' : '\\';
    // The pair is consumed whole: two backslashes and a "t" give one backslash and a "t", not a
    // tab.
    ++i;
  }
  return out;
}

std::string ShownName(const std::string& name) {
  return NeedsEscapes(name) ? EscapeField(name) : name;
}

int ReadNote(FileSystem& fs, const std::string& folder, std::vector<NoteLine>* lines,
             std::string* run_folder) {
  // Both results are emptied before the read, so a caller that ignores the code sees no stale
  // lines.
  lines->clear();
  if (run_folder) run_folder->clear();
  std::string text;
  if (const int code = ReadFileUpTo(fs, folder + "/" + kNoteName, kNoteMostBytes, &text)) {
    return code;
  }
  // The mark counts only as a whole line; the newline put before the text lets it match the first
  // line too.
  const std::string mark = std::string("\n") + kEscapedMark + "\n";
  const bool escaped = ("\n" + text).find(mark) != std::string::npos;
  if (run_folder) {
    const std::string first = text.substr(0, text.find('\n'));
    const std::string opening = kNoteOpening;
    // The last match is taken because the folder's own name may contain these words, while the
    // time after them cannot.
    const size_t ended = first.rfind(kNoteEnded);
    if (first.compare(0, opening.size(), opening) == 0 && ended != std::string::npos &&
        ended >= opening.size()) {
      // The check that `ended` is not before the opening's end keeps this length from wrapping
      // below zero.
      const std::string where = first.substr(opening.size(), ended - opening.size());
      *run_folder = escaped ? UnescapeField(where) : where;
    }
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    // Fewer than two tabs means the first line, the escape mark or a remark about clamped values.
    if (t2 == std::string::npos) continue;
    // The split comes before unescaping, so a tab restored inside a name cannot divide it. Further
    // raw tabs stay in the third field.
    NoteLine l{line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)};
    if (escaped) {
      for (std::string* field : {&l.kind, &l.file, &l.original}) *field = UnescapeField(*field);
    }
    lines->push_back(std::move(l));
  }
  return 0;
}

int ListRecoveredWork(FileSystem& fs, const std::string& base,
                      const std::vector<std::string>& folders) {
  if (folders.empty()) {
    WriteToStandardOutput("No recovered work in " + base + "\n");
    return 0;
  }
  WriteToStandardOutput("Recovered work in " + base + ", newest first:\n");
  for (size_t i = 0; i < folders.size(); ++i) {
    std::string row = "  " + std::to_string(i + 1) + "  " + folders[i] + " ";
    std::vector<NoteLine> lines;
    // A note that cannot be read leaves `lines` empty, and the row still shows the folder under
    // the number RecoverCommand accepts.
    ReadNote(fs, base + "/" + folders[i], &lines);
    for (size_t j = 0; j < lines.size(); ++j) {
      row += (j ? ", " : " ") + lines[j].kind + " " + ShownName(lines[j].original);
    }
    WriteToStandardOutput(row + "\n");
  }
  WriteToStandardOutput("Copy one into a folder with: tovik --recover N DIR\n");
  return 0;
}

}  // namespace recovery

void PruneRecoveryFolders(FileSystem& fs) {
  using namespace recovery;
  const std::string base = RecoveryBase();
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : RecoveryFolders(fs, base)) {
    const std::time_t t = TimeOfName(name);
    // Age comes from the folder's name, not its file times, and answered or not makes no
    // difference. Exactly 2592000 seconds is still kept, as is a time in the future.
    if (t < 0 || now - t <= static_cast<std::time_t>(kKeepDays) * 24 * 3600) continue;
    const std::string folder = base + "/" + name;
    std::vector<std::string> entries;
    if (fs.ListDir(folder, &entries) != 0) continue;
    // The entries go before the folder that holds them.
    for (const std::string& e : entries) fs.Remove(folder + "/" + e);
    fs.RemoveDir(folder);
  }
}

}  // namespace tovik
