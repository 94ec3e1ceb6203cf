/*
 * Splits the arguments of the exchange statements at their commas, words the messages they share,
 * and looks for table values that no palette index can be. A refusal goes into the caller's
 * Outcome and comes back as nullopt, so a caller has only to stop there. The two scans return an
 * unfinished text that kNotAColour completes.
 */
#include "lang/exchange_args.h"

#include <string_view>

#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

std::optional<ExchangeArguments> ReadExchangeArguments(std::string_view arguments, Outcome& out) {
  const int commas = CountChar(arguments, ',');
  if (commas < 1 || commas > 2) {
    out.Message(ParseStatusMessage(ParseStatus::SyntaxError));
    return std::nullopt;
  }
  ExchangeArguments a;
  a.table = CommaField(arguments, 1);
  a.name = CommaField(arguments, 2);
  if (commas == 2) a.option = CommaField(arguments, 3);
  // An unknown table word is not refused here; the caller must look at kind before using it.
  a.kind = FileKindOfWord(a.table);
  if (a.name.empty()) {
    out.Message("No file name after the comma!");
    return std::nullopt;
  }
  return a;
}

std::string BadOptionMessage(Keyword keyword, const ExchangeArguments& a,
                             const std::string& allowed) {
  return std::string(KeywordWord(keyword)) + " " + a.table + " takes " + allowed;
}

std::string InexactNote(size_t inexact, size_t pixels) {
  return "Inexact colours: " + std::to_string(inexact) + " of " + std::to_string(pixels) +
         " pixels";
}

std::optional<std::string> BitmapOutsideColours(const Workspace& ws) {
  // Cells beyond the bitmap's size are not looked at.
  for (int r = 0; r < ws.BmSizeY; ++r) {
    for (int k = 0; k < ws.BmSizeX; ++k) {
      const int16_t v = ws.BM[r][k];
      if (v < 0 || v > 255) {
        return "BM[" + std::to_string(r) + "][" + std::to_string(k) + "] is " + std::to_string(v);
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> ColourMapOutsideColours(const Workspace& ws) {
  // Entry 5 * 256 + 9 = 1289 is reported as CMP[5][9]; the HL entries from kHlBase on are left
  // out.
  for (int i = 0; i < kHlBase; ++i) {
    const int16_t v = ws.CMP[i];
    if (v < 0 || v > 255) {
      return "CMP[" + std::to_string(i / kColours) + "][" + std::to_string(i % kColours) + "] is " +
             std::to_string(v);
    }
  }
  return std::nullopt;
}

}  // namespace tovik
