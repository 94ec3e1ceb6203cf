// STUB: replaced by the main loop's owner.
#include "core/main_loop.h"
namespace tovik {
Next MainLoopFullEntry(Session&) { return Next::MainLoopReentry; }
Next MainLoopReentry(Session&) { return Next::StatusRefresh; }
Next StatusRefresh(Session&) { return Next::MainPoll; }
Next MainPoll(Session& s) { s.resume = Next::MainPoll; return Next::Idle; }
Next FinishStatement(Session&) { return Next::MainLoopReentry; }
}  // namespace tovik
