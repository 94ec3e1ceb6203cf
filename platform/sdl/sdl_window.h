// The SDL2 window backend.
#pragma once

#include "platform/window.h"

namespace tovik {

std::unique_ptr<WindowBackend> OpenSdlWindow(const WindowOptions& options, std::string* error);

}  // namespace tovik
