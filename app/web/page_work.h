// What the page keeps and hands out besides the screen: the record of the
// current work that the browser's storage keeps for a reload, and the files
// of the current tables that the page's buttons download.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/web/page_folder.h"
#include "files/outcome.h"
#include "model/workspace.h"

namespace tovik {

// The tables of the workspace (the palette, the colour map with its HL row,
// the L rows, the bitmap and its size, and its whole picture when it is
// larger than the table), the names it knows the files by,
// which tables are unsaved and the drawing colour, with every file of the
// page's folder: all that a reload of the page would lose.
std::string KeepWork(const Workspace& ws, PageFolder& folder);

// What a record holds, for the page's offer to restore it.
struct KeptWork {
  std::array<bool, kFileTables.size()> unsaved{};  // indexed by FileKind
  std::vector<std::string> files;
  // The tables kept as saved, as matching the files of their names: the
  // edit that restores the work ends with it.
  Outcome restored;
};

// Reads a record of KeepWork. Returns false, and changes nothing, when it is
// not one (damaged, or from another version of the page). Otherwise puts
// the tables, names and marks into the workspace and the files into the
// folder (over files of the same names), and says what it held in `kept`.
bool RestoreWork(std::string_view record, Workspace& ws, PageFolder& folder,
                 KeptWork* kept = nullptr);

// Whether any table differs from its file.
bool HasUnsavedWork(const Workspace& ws);
// The unsaved tables in words, for the page's offer: "the palette, the
// bitmap".
std::string UnsavedSummary(const Workspace& ws);

// The file of a current table, as a button of the page downloads it: what
// "SAVE PAL,name" (CMP, BM) would write under the name the workspace knows
// the table by, without writing anything. `error` says why there is none: a
// value no byte of the file holds, as SAVE refuses it.
struct TableFile {
  std::string name;
  std::string data;
  std::string error;
};
TableFile CurrentTableFile(const Workspace& ws, FileSystem& folder, FileKind kind);

}  // namespace tovik
