// What the three parts of recovery share: where the folders are, which of
// them are ours, and the note that each one holds. Only editor/recovery_*.cpp
// include this; everyone else goes through editor/recovery.h.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace tovik {

class FileSystem;
struct FileTable;

namespace recovery {

// The note that names the files of a folder and where they came from.
inline constexpr const char* kNoteName = "RECOVERED.txt";

// A folder is named by the local time it was made at; a second run in the
// same second adds "-2", "-3" and so on.
inline constexpr const char* kFolderTimeFormat = "%Y-%m-%d_%H-%M-%S";

// The time a folder name stands for, or -1 when it is not one of ours.
std::time_t TimeOfName(const std::string& name);

// $XDG_STATE_HOME/tovik/recovery, or ~/.local/state/tovik/recovery.
std::string RecoveryBase();

// The recovery folders under `base`, newest first.
std::vector<std::string> RecoveryFolders(FileSystem& fs, const std::string& base);

// One file of a folder as the note names it. The note is a first line for
// people, then one line per file: the kind, the recovered file and the name
// it came from, separated by tabs.
struct NoteLine {
  std::string kind;
  std::string file;
  std::string original;
};
// The note's first line names the folder the run was started in:
// kNoteOpening, the folder, kNoteEnded, the folder's time name and ":".
inline constexpr const char* kNoteOpening = "tovik kept these unsaved tables when a run in ";
inline constexpr const char* kNoteEnded = " ended on ";
// The folder this run was started in (the process's current folder).
std::string CurrentFolder();

// A folder whose work a windowed start has offered and the user answered
// (restored or forgotten) holds this file, and is not offered again; it
// stays for `tovik --recover`.
inline constexpr const char* kAnsweredName = "ANSWERED.txt";

// A name may hold a tab or a line break, which would split its line. A note
// with such a name writes every field with backslash escapes ("\t", "\n",
// "\\") and holds the line kEscapedMark to say so; a note without that line,
// as every note of older versions, is read as it stands, so a backslash in
// its names stays a backslash.
inline constexpr const char* kEscapedMark = "# the names below escape \\t, \\n and \\\\";
// Whether `field` needs the escapes.
bool NeedsEscapes(const std::string& field);
std::string EscapeField(const std::string& field);
std::string UnescapeField(const std::string& field);
// A name as a line for people shows it: escaped when it needs the escapes.
std::string ShownName(const std::string& name);

// Reads the note of `folder` (at most kNoteMostBytes of it); 0 or the
// failure code of the read. Lines that are not of that form are skipped.
// With `run_folder`, it also gives the folder the run that kept `folder`
// was started in, as the note's first line says; "" when the note cannot be
// read or says none.
int ReadNote(FileSystem& fs, const std::string& folder, std::vector<NoteLine>* lines,
             std::string* run_folder = nullptr);

// Why the file `line` of `folder` is not one recovery wrote for its table,
// or "" when it is one; its bytes go to `data`. Only a file of the folder
// itself is read, and each is checked by its codec.
std::string CheckRecoveredFile(FileSystem& fs, const std::string& folder, const NoteLine& line,
                               std::string* data);
inline constexpr size_t kNoteMostBytes = 1 << 16;

// The table that a note's kind names (its word in messages: "colour map"),
// or nullptr for no kind of table tovik keeps.
const FileTable* TableOfKind(const std::string& kind);

// `tovik --recover` with no arguments: prints the folders with what each
// holds. Returns the exit status.
int ListRecoveredWork(FileSystem& fs, const std::string& base,
                      const std::vector<std::string>& folders);

}  // namespace recovery
}  // namespace tovik
