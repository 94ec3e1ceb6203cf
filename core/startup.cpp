// STUB
#include "core/startup.h"
#include "core/main_loop.h"
namespace tovik {
void InitialiseWorkspace(Workspace&, unsigned) {}
std::vector<std::string> TakeFileNames(Workspace&, const std::string&) { return {}; }
Next StartUp(Session&, bool, bool, bool) { return Next::MainLoopFullEntry; }
// `g` may be null; otherwise it is set to false, so the caller never reads a stale value from it.
Next ReloadFile(Session&, FileKind, bool* g) { if (g) *g = false; return Next::MainLoopReentry; }
}  // namespace tovik
