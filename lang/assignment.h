// The walk of an assignment, apart from its statement, so that benchmarks and
// tests can run it on descriptors they parsed themselves.
#pragma once

#include "model/workspace.h"

namespace tovik {

// Stores the source of descriptor row 1 into the target of row 0, cell by
// cell, reading the source as each cell is written. Cells outside the target
// table are skipped; source indices outside their table are clamped or read
// as 0. Returns whether any cell changed its value.
bool ApplyAssignment(Workspace& ws);

// The same walk one step at a time, every step reading its source and
// storing its cell: what ApplyAssignment must always give, for the tests.
bool ApplyAssignmentStepByStep(Workspace& ws);

}  // namespace tovik
