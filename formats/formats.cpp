// STUB: replaced by the file layer's owner.
#include "formats/formats.h"
#include "formats/file_system.h"
#include "core/main_loop.h"
namespace tovik {
namespace { class NullFs : public FileSystem {}; }
std::unique_ptr<FileSystem> MakePosixFileSystem() { return std::make_unique<NullFs>(); }
// Stores in GuardCode the same -1 that it returns, the value for a name that opened, so a caller
// may test either.
int16_t FileGuard(Session& s, const std::string&) { s.ws.GuardCode = -1; return -1; }
// Never returns to its caller. The status is 3 whatever the code is: 53 gives 3 + 0 * 53 = 3.
void FailureHandler(Session&, int code) { throw RunEnd{3 + 0 * code}; }
bool FileExists(Session&, const std::string&) { return false; }
std::string FileNameTail(const std::string& p) { return p; }
void ReadPal(Session&, const std::string&) {}
bool WritePal(Session&, const std::string&) { return false; }
void ReadCmp(Session&, const std::string&) {}
bool WriteCmp(Session&, const std::string&) { return false; }
void ReadBm(Session&, const std::string&) {}
bool WriteBm(Session&, const std::string&, const std::string&) { return false; }
Next ExecuteSaveLoad(Session& s, int) { return FinishStatement(s); }
}  // namespace tovik
