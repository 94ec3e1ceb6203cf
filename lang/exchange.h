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

#include "files/file_system.h"
#include "files/outcome.h"
#include "model/workspace.h"

namespace tovik {

// The shape of a character of the editor's font: its eight pixel rows, top
// first, bit 7 the leftmost pixel. The font belongs to the platform layer,
// which this layer does not use, so the editor hands it down (as
// platform/font8x8.h's Glyph) for the level numbers of EXPORT BM,NAME,ALL.
using GlyphSource = const std::array<uint8_t, 8>& (*)(unsigned char);

// Each runs the statement in CommandLine.
Outcome ExecuteExport(Workspace& ws, FileSystem& fs, GlyphSource glyphs);
Outcome ExecuteImport(Workspace& ws, FileSystem& fs);
Outcome ExecuteRemap(Workspace& ws, FileSystem& fs);

}  // namespace tovik
