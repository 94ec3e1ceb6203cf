// The manual page and the shell completion, made from the options table at
// build time (tools/make_docs.cpp), so that neither can drift from --help.
#pragma once

#include <string>

namespace tovik {

// The manual page tovik(1) in the man macros; `date` as YYYY-MM-DD.
std::string ManualPage(const std::string& version, const std::string& date);

// A bash completion for tovik: the options, the choices of --screen, and
// file names by their endings (.PAL, .CMP and .BM in any case for the names,
// .png for --screenshot, any file for -f).
std::string BashCompletion();

}  // namespace tovik
