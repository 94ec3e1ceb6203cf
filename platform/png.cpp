// STUB: replaced by the display's owner.
#include "platform/png.h"
namespace tovik {
bool WritePng(const Display&, const std::string&, int, std::string* error) { *error = "not yet"; return false; }
}  // namespace tovik
