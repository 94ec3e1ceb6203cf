// Text for the person at the terminal: the batch mode's notes and listings,
// the lines of the fatal screen, what recovery kept or could not keep.
// Written through the C library's own stdout and stderr, to which the C++
// streams are synchronised, so that lines from either keep their order; the
// page (which has no terminal, its lines go to the browser's console) then
// carries none of the C++ streams' locale machinery.
#pragma once

#include <string_view>

namespace tovik {

void WriteToStandardOutput(std::string_view text);
void WriteToStandardError(std::string_view text);

}  // namespace tovik
