/*
 * Converts between a table of three bytes a colour and a list of 8-bit colours, with the length as
 * the only mark of the format. Encoding gives the 768-byte form, so a shorter palette comes back
 * from a round trip as 256 colours.
 */
#include "formats/act.h"

namespace tovik {

static_assert(kActSize == 3 * 256);
static_assert(kActSizeWithCount == kActSize + 4, "the count and the transparent index");

FormatResult<Rgb8Palette> DecodeAct(ByteSpan bytes) {
  if (bytes.size() != kActSize && bytes.size() != kActSizeWithCount) {
    return {{},
            FormatError{FormatFault::WrongLength, bytes.size(),
                        "size " + std::to_string(bytes.size()) + ", not 768 or 772"}};
  }
  size_t count = 256;
  if (bytes.size() == kActSizeWithCount) {
    // High byte first: bytes 1 and 44 give 1 * 256 + 44 = 300, which is refused.
    count = size_t{bytes[kActSize]} * 256 + bytes[kActSize + 1];
    if (count < 1 || count > 256) {
      return {{},
              FormatError{FormatFault::TooManyColours, kActSize,
                          "ACT count " + std::to_string(count) + ", not 1..256"}};
    }
  }
  Rgb8Palette colours(count);
  for (size_t i = 0; i < count; ++i)
    colours[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return {std::move(colours), {}};
}

std::string EncodeAct(const Rgb8Palette& colours) {
  // Starting from zeros makes unfilled entries black; colours after the 256th are dropped.
  std::string data(kActSize, '\0');
  for (size_t i = 0; i < colours.size() && i < 256; ++i) {
    data[3 * i] = static_cast<char>(colours[i].r);
    data[3 * i + 1] = static_cast<char>(colours[i].g);
    data[3 * i + 2] = static_cast<char>(colours[i].b);
  }
  return data;
}

}  // namespace tovik
