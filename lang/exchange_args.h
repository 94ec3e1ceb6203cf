// What EXPORT, IMPORT and REMAP share: their arguments and their messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/outcome.h"
#include "lang/keywords.h"
#include "model/workspace.h"

namespace tovik {

// "table,NAME[,option]", each field without the blanks at its ends.
struct ExchangeArguments {
  std::string table;
  std::string name;
  std::string option;            // empty when not given
  std::optional<FileKind> kind;  // the file table `table` names, if it names one
};

// The arguments of a statement, the text after its keyword and blank;
// nullopt after a refusal reported into `out` (no comma or more than three
// fields: "Syntax Error!"; no name).
std::optional<ExchangeArguments> ReadExchangeArguments(std::string_view arguments, Outcome& out);

// The message of an option the statement does not take: "EXPORT BM takes
// ALL or 0..31".
std::string BadOptionMessage(Keyword keyword, const ExchangeArguments& a,
                             const std::string& allowed);

// The first cell of a table holding a value no palette index can be, as
// "BM[3][10] is 300" for a message; nullopt when every value is 0..255.
std::optional<std::string> BitmapOutsideColours(const Workspace& ws);
std::optional<std::string> ColourMapOutsideColours(const Workspace& ws);

// "Inexact colours: N of M pixels", the note of IMPORT BM and REMAP.
std::string InexactNote(size_t inexact, size_t pixels);

// After those: the value is no colour.
inline constexpr const char* kNotAColour = ", not 0..255";

}  // namespace tovik
