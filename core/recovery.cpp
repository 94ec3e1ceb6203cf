// STUB: replaced by the recovery's owner.
#include "core/recovery.h"
#include <cstdio>
namespace tovik {
void RecoverUnsavedWork(Session&) {}
void PruneRecoveryFolders(FileSystem&) {}
int RecoverCommand(FileSystem&, const std::vector<std::string>&) { std::fputs("tovik: nothing to recover\n", stdout); return 0; }
}  // namespace tovik
