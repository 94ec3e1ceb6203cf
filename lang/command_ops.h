// The table work of the keyword commands, apart from their parsing and the
// statement's end, so that tests and benchmarks can run it on a workspace
// alone. The Execute* statements of commands.h parse the command line, call
// these and return their outcome.
#pragma once

#include <cstdint>

#include "lang/keywords.h"
#include "model/workspace.h"

namespace tovik {

// The range commands that change cells one at a time, numbered as their
// keywords.
enum class RangeOp : int {
  Rc = static_cast<int>(Keyword::Rc),
  Rb = static_cast<int>(Keyword::Rb),
  Bl = static_cast<int>(Keyword::Bl),
  And = static_cast<int>(Keyword::And),
  Or = static_cast<int>(Keyword::Or),
  Inc = static_cast<int>(Keyword::Inc),
  Dec = static_cast<int>(Keyword::Dec),
};

// Applies `op` with its numbers to every cell that the normalised descriptor
// row 0 selects (RC and RB take a and b, the others n in `a`). RB blends b
// once and BL fills WorkRow once before the first cell. Returns whether a
// cell of the target table changed; MarkUnsaved has then been called.
bool ApplyRangeOp(Workspace& ws, RangeOp op, int16_t a, int16_t b);

// The order a SORT number selects.
enum class SortOrder { Plain, Opposite };

// The key value of table value v under key 0..7 (keys 1..7 read the colour
// of palette entry v). Keys outside 0..7 have no value; callers never ask.
int SortKeyValue(const Workspace& ws, int key, int v);

// Sorts ScratchTable[first..last] in place by the key and order, with the
// exchange pattern that decides where equal keys end up.
void SortRange(Workspace& ws, int first, int last, int key, SortOrder order);

// SORT on the normalised descriptor row 0 with the SORT number. Returns
// whether the target table changed.
bool SortTarget(Workspace& ws, int16_t sort_number);

// MC: collects into L row `row` (0..3) the palette entries inside McRanges,
// leaving out repeated colours. Returns whether the row changed.
bool CollectColours(Workspace& ws, int row);

// The outcome of checking RD's numbers against the palette.
enum class RdCheck { Ok, ColourOutsidePalette, RampOutsidePalette };

// RD with reference colour a, ramp start b and ramp length c. Checks first
// and changes nothing unless the answer is Ok. `changed` tells whether a
// colour-map entry changed.
RdCheck RemapDarkColours(Workspace& ws, int16_t a, int16_t b, int16_t c, bool* changed = nullptr);

}  // namespace tovik
