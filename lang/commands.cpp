// STUB: replaced by the commands' owner.
#include "lang/commands.h"
#include "core/main_loop.h"
namespace tovik {
Next ExecuteRangeCommand(Session& s, int) { return FinishStatement(s); }
Next ExecuteColor(Session& s) { return FinishStatement(s); }
Next ExecuteMc(Session& s) { return FinishStatement(s); }
Next ExecuteRd(Session& s) { return FinishStatement(s); }
int NearestColour(Workspace&, int, int) { return 0; }
void FillBlendRow(Workspace&, int) {}
}  // namespace tovik
