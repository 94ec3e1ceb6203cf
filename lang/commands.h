// The keyword commands of the command language.
#pragma once

#include "files/outcome.h"
#include "lang/keywords.h"
#include "model/workspace.h"

namespace tovik {

// RC, RB, BL, SORT, AND, OR, INC and DEC.
Outcome ExecuteRangeCommand(const StatementCall& call);
Outcome ExecuteColor(const StatementCall& call);
Outcome ExecuteMc(const StatementCall& call);
Outcome ExecuteRd(const StatementCall& call);

// The palette entry nearest to the midpoint of entries a and b (0..255).
int NearestColour(Workspace& ws, int a, int b);
// WorkRow entry i := NearestColour(i, c) for every palette index i.
void FillBlendRow(Workspace& ws, int c);

}  // namespace tovik
