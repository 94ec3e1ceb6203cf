// Reading one typed line on the text layer, as the screens ask for a name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tovik {

// Writes `prompt` and "? " at the text position, then echoes the characters
// 32..126 as they are typed; Backspace takes back the last one (and its
// echo), Enter returns the text as typed. Esc gives up and returns nullopt,
// and so does a platform on which no more input can arrive (a headless
// script that ran out in the middle of the line): half a line is never
// taken as the user's answer. Other keys are ignored.
std::optional<std::string> InputLine(Platform& p, std::string_view prompt);

}  // namespace tovik
