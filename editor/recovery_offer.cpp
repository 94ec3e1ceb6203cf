// Offering the work kept by an earlier run in the same folder when the next
// run starts, and restoring it into the tables.
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/edits.h"
#include "editor/messages.h"
#include "editor/recovery.h"
#include "editor/recovery_internal.h"
#include "editor/terminal.h"
#include "files/file_system.h"
#include "files/table_io.h"
#include "platform/platform.h"

namespace tovik {

namespace {

using recovery::NoteLine;
using recovery::TableOfKind;

// The recovery folder on offer and the files its note names.
struct KeptWork {
  std::string folder;           // its path
  std::string name;             // its time name
  std::vector<NoteLine> files;  // of the kinds tovik keeps
};

// Only the newest folder kept by a run in this folder is offered: an older
// one holds work from before it, which restoring would only take back.
std::optional<KeptWork> KeptWorkHere(FileSystem& fs) {
  using namespace recovery;
  const std::string base = RecoveryBase();
  const std::string here = CurrentFolder();
  for (const std::string& name : RecoveryFolders(fs, base)) {
    const std::string folder = base + "/" + name;
    std::vector<NoteLine> lines;
    std::string where;
    ReadNote(fs, folder, &lines, &where);
    if (where != here) continue;
    if (PathExists(fs, folder + "/" + kAnsweredName)) return std::nullopt;
    KeptWork kept{folder, name, {}};
    for (NoteLine& line : lines) {
      if (TableOfKind(line.kind)) kept.files.push_back(std::move(line));
    }
    if (kept.files.empty()) return std::nullopt;
    return kept;
  }
  return std::nullopt;
}

// "14:05", or "2030-01-02 14:05" when the folder was not made today.
std::string KeptWhen(const std::string& name) {
  const std::time_t kept = recovery::TimeOfName(name);
  const std::time_t now = std::time(nullptr);
  std::tm then{};
  std::tm today{};
  localtime_r(&kept, &then);
  localtime_r(&now, &today);
  const bool same_day = then.tm_year == today.tm_year && then.tm_yday == today.tm_yday;
  char buffer[32];
  std::strftime(buffer, sizeof buffer, same_day ? "%H:%M" : "%Y-%m-%d %H:%M", &then);
  return buffer;
}

// Marks the folder as answered; it is not offered again.
void MarkAnswered(FileSystem& fs, const KeptWork& kept, const std::string& answer) {
  const std::string path = kept.folder + "/" + recovery::kAnsweredName;
  if (const int code =
          WriteWholeFile(fs, path, "tovik offered this work at a start; it was " + answer + "\n")) {
    WriteToStandardError("tovik: could not mark " + kept.folder + " as answered (failure code " +
                         std::to_string(code) + "); its work will be offered again\n");
  }
}

// Reads each kept file into its table, under the name it came from, as one
// undo step that leaves the tables unsaved.
Next Restore(Session& s, const KeptWork& kept, Then then) {
  BeginEdit(s);
  Outcome out;
  for (const NoteLine& line : kept.files) {
    const FileTable& t = *TableOfKind(line.kind);
    std::string data;
    if (const std::string why = recovery::CheckRecoveredFile(s.files, kept.folder, line, &data);
        !why.empty()) {
      WriteToStandardError("tovik: " + why + "\n");
      out.Message(std::string("Kept ") + t.word + " could not be restored!");
      continue;
    }
    Outcome read;
    ReadTable(s.ws, s.files, t.kind, kept.folder + "/" + line.file, OnFailure::Report, read);
    const bool restored = !read.matched.empty();
    if (restored && !line.original.empty()) s.ws.*t.name = line.original;
    for (Report& r : read.reports) out.reports.push_back(std::move(r));
    out.changed.Add(read.changed);
    out.upload_palette = out.upload_palette || read.upload_palette;
  }
  // Nothing is matched: the tables now differ from their files.
  EndEdit(s, kRestoreLabel, out);
  MarkAnswered(s.files, kept, "restored");
  return ShowOutcome(s, std::move(out), then);
}

}  // namespace

Next OfferKeptWork(Session& s, Then then) {
  const std::optional<KeptWork> kept = KeptWorkHere(s.files);
  if (!kept) return then(s);
  const std::string when = KeptWhen(kept->name);
  if (s.mode != RunMode::Window) {
    WriteToStandardError("tovik: work kept at " + when + " in " + kept->folder +
                         "; tovik --recover lists it\n");
    return then(s);
  }
  std::string tables;
  for (const NoteLine& line : kept->files)
    tables += std::string(" ") + TableOfKind(line.kind)->word;
  ShowNote(s, "Work kept " + when + ":" + tables);
  ShowNote(s, kKeptWorkKeys);
  return AwaitKey(s, [kept = *kept, then](Session& s, const std::string& key) {
    if (key == "r" || key == "R") return Restore(s, kept, then);
    if (key == keys::Char(keys::kEsc)) MarkAnswered(s.files, kept, "forgotten");
    return then(s);
  });
}

}  // namespace tovik
