// The keyword commands of the command language.
#pragma once

#include "editor/session.h"

namespace tovik {

// RC, RB, BL, SORT, AND, OR, INC and DEC, by keyword number (1, 2, 3, 4, 8,
// 9, 10, 11).
Next ExecuteRangeCommand(Session& s, int keyword);
Next ExecuteColor(Session& s);
Next ExecuteMc(Session& s);
Next ExecuteRd(Session& s);

// The palette entry nearest to the midpoint of entries a and b (0..255).
int NearestColour(Workspace& ws, int a, int b);
// WorkRow entry i := NearestColour(i, c) for every palette index i.
void FillBlendRow(Workspace& ws, int c);

}  // namespace tovik
