// STUB: replaced by the window's owner.
#include "platform/sdl/sdl_window.h"
namespace tovik {
std::unique_ptr<WindowBackend> OpenSdlWindow(const WindowOptions&, std::string* error) { *error = "no window yet"; return nullptr; }
}  // namespace tovik
