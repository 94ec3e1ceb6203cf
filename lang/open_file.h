// Opening a file by the ending of its name, as the start-up names and a file
// dropped on the window are opened: the ending (in any case) says which
// table the file holds, and the file is read as LOAD reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/outcome.h"
#include "model/workspace.h"

namespace tovik {

// The endings of the three tables' files.
struct TableEnding {
  const char* ending;
  FileKind kind;
};
inline constexpr TableEnding kTableEndings[] = {
    {".PAL", FileKind::Palette}, {".CMP", FileKind::ColourMap}, {".BM", FileKind::Bitmap}};

// Whether `name` ends in `ending`, ignoring case.
bool EndsWithIgnoringCase(const std::string& name, const std::string& ending);

// The table whose file `name` is by its ending, in any case; nullopt for any
// other ending. A name must be longer than its ending (".PAL" alone names no
// file).
std::optional<FileKind> TableOfName(const std::string& name);

// The work of "LOAD PAL,NAME" (CMP, BM) once the statement is parsed: the
// guard, then the table read (a bitmap cleared first) and the name
// recorded, whether or not the reader accepted the file. The name is used
// as given: the 12-character rule belongs to the statement.
Outcome LoadTableFile(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name);

// How a file of one ending is opened. The three tables are opened as LOAD
// opens them; a format that IMPORT reads joins this table with its own
// opener.
struct FileOpener {
  const char* ending;
  Outcome (*open)(Workspace& ws, FileSystem& fs, const std::string& name);
};
const std::vector<FileOpener>& FileOpeners();

// The message for a name that no opener takes:
// "Not a PAL/CMP/BM/GPL/ACT/PNG File!".
std::string UnknownKindMessage();

// Opens `name` by its ending through FileOpeners and ends as the statement
// LOAD ends (the palette uploaded when the last statement's target was the
// palette). A name of no known ending, or whose part after its folder is
// only the ending, changes nothing and gets UnknownKindMessage.
Outcome OpenByEnding(Workspace& ws, FileSystem& fs, const std::string& name);

}  // namespace tovik
