/*
 * Reads and writes eight-digit colour lines through the shared hex helpers, skipping ';' comments
 * when looking for the first colour and writing every alpha as FF.
 */
#include "formats/paint_txt.h"

namespace tovik {

bool LooksLikePaintTxt(ByteSpan bytes) {
  return IsHexLine(FirstContentLine(bytes, ';'), kPaintTxtForm);
}

FormatResult<Rgb8Palette> DecodePaintTxt(ByteSpan bytes) {
  return ReadHexLines(bytes, kPaintTxtForm);
}

std::string EncodePaintTxt(const Rgb8Palette& colours) {
  return "; Paint.NET Palette File\r\n; " + std::to_string(colours.size()) +
         " colours written by tovik, AARRGGBB a line\r\n" + HexLines(colours, "FF%02X%02X%02X\r\n");
}

}  // namespace tovik
