// The keywords of the command language, numbered as the language numbers
// them: one table, and every other place names them by these numbers.
#pragma once

#include <array>

namespace tovik {

enum class Keyword : int {
  None = 0,  // a line that starts with no keyword: an assignment
  Rc = 1,
  Rb = 2,
  Bl = 3,
  Sort = 4,
  Mc = 5,
  Save = 6,
  Load = 7,
  And = 8,
  Or = 9,
  Inc = 10,
  Dec = 11,
  Color = 12,
  Rd = 13,
  // The additions, after the original's thirteen.
  Export = 14,
  Import = 15,
  Remap = 16,
  Fade = 17,
  Adjust = 18,
  Tint = 19,
  Check = 20,
};

// The original's keywords, 1..13.
inline constexpr int kCommandKeywordCount = 13;
// Every keyword, the additions included: 1..kKeywordCount.
inline constexpr int kKeywordCount = 20;
// CommandKeywords[k] is the word of keyword k (index 0 unused).
inline constexpr std::array<const char*, kKeywordCount + 1> CommandKeywords = {
    "",    "RC",    "RB", "BL",     "SORT",   "MC",    "SAVE", "LOAD",   "AND",  "OR",   "INC",
    "DEC", "COLOR", "RD", "EXPORT", "IMPORT", "REMAP", "FADE", "ADJUST", "TINT", "CHECK"};

inline const char* KeywordWord(Keyword k) { return CommandKeywords[static_cast<int>(k)]; }

}  // namespace tovik
