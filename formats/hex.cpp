/*
 * Binds the shared hex line helpers to the six-digit form, which has no comment character.
 */
#include "formats/hex.h"

namespace tovik {

bool LooksLikeHex(ByteSpan bytes) { return IsHexLine(FirstContentLine(bytes, '\0'), kHexForm); }

FormatResult<Rgb8Palette> DecodeHex(ByteSpan bytes) { return ReadHexLines(bytes, kHexForm); }

std::string EncodeHex(const Rgb8Palette& colours) { return HexLines(colours, "%02x%02x%02x\n"); }

}  // namespace tovik
