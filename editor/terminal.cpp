/*
 * Writes the caller's text to the C streams, adding no newline.
 */
#include "editor/terminal.h"

#include <cstdio>

namespace tovik {

void WriteToStandardOutput(std::string_view text) {
  // Counted by size, as a string_view may lack a terminator.
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void WriteToStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace tovik
