// EXPORT, IMPORT and REMAP: the tables to and from the files of other
// programs (GIMP, JASC and ACT palettes, PNG pictures).
//
//   EXPORT table,NAME[,option]   PAL to .GPL, .ACT, .PNG or (option JASC) a
//                                JASC palette; CMP and BM to .PNG (BM: a
//                                light level 0..31, or ALL for every level)
//   IMPORT table,NAME[,option]   PAL from any of those or a picture; BM and
//                                CMP from a PNG (BM: option DITHER)
//   REMAP BM,NAME                the bitmap from the palette in NAME onto
//                                the current one
//
// A refused statement changes nothing and says why in one message; a table
// is replaced only after its whole file was read and checked.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/file_system.h"
#include "files/outcome.h"
#include "lang/keywords.h"
#include "model/workspace.h"

namespace tovik {

// Each runs its statement (EXPORT needs the call's glyphs for
// EXPORT BM,NAME,ALL).
Outcome ExecuteExport(const StatementCall& call);
Outcome ExecuteImport(const StatementCall& call);
Outcome ExecuteRemap(const StatementCall& call);

// IMPORT of the file `name` into the table of `kind`, without an option, as
// `IMPORT table,NAME` would (a file dropped on the window).
Outcome ImportFile(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name);

}  // namespace tovik
