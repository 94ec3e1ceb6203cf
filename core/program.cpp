// STUB
#include "core/program.h"
namespace tovik {
int ProgramMain(int, char**, WindowFactory) { return 0; }
}  // namespace tovik
