// Opening a file by the ending of its name, as the start-up names and a file
// dropped on the window are opened: the ending (in any case) says which
// table the file holds, by the rows of formats/file_formats.h, and the file
// is read as LOAD reads the editor's own files and IMPORT the others.
#pragma once

#include <optional>
#include <string>

#include "files/file_system.h"
#include "files/outcome.h"
#include "model/workspace.h"

namespace tovik {

// Whether `name` ends in `ending`, ignoring case.
bool EndsWithIgnoringCase(const std::string& name, const std::string& ending);

// The table whose own file `name` is by its ending (.PAL, .CMP, .BM), in any
// case; nullopt for any other ending. A name must be longer than its ending (".PAL" alone names no
// file).
std::optional<FileKind> TableOfName(const std::string& name);

// The work of "LOAD PAL,NAME" (CMP, BM) once the statement is parsed: the
// guard, then the table read (a bitmap cleared first) and the name
// recorded, whether or not the reader accepted the file. The name is used
// as given: the 12-character rule belongs to the statement.
Outcome LoadTableFile(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name);

// The message for a name of no format's ending:
// "Not PAL/CMP/BM/GPL/ACT/PNG/HEX/TXT/ASE!", within a row of the main
// screen.
std::string UnknownKindMessage();

// Opens `name` by its ending and ends as the statement LOAD ends (the
// palette uploaded when the last statement's target was the palette). The
// editor's own files are opened as LOAD opens them, the others as IMPORT
// reads them into the table of their row; where two formats share the
// ending, the mark at the file's start chooses, and a file of neither mark
// is the first row's. A name of no known ending, or whose part after its
// folder is only the ending, changes nothing and gets UnknownKindMessage;
// so does a file under an ending every kind of text carries (.TXT) that
// does not start as a palette of its row, or cannot be read.
Outcome OpenByEnding(Workspace& ws, FileSystem& fs, const std::string& name);

}  // namespace tovik
