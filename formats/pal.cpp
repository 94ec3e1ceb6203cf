/*
 * Copies between the palette table and its 768 bytes, entry by entry in red, green, blue order,
 * without scaling. Component c of entry i is byte 3 * i + c, so the green of entry 10 is byte 31.
 */
#include "formats/pal.h"

namespace tovik {

FormatResult<Palette> DecodePal(ByteSpan bytes) {
  if (bytes.size() != kPalFileSize) {
    return {{},
            FormatError{FormatFault::WrongLength, bytes.size(),
                        "a palette is 768 bytes, not " + std::to_string(bytes.size())}};
  }
  Palette pal{};
  for (int i = 0; i < kPalEntries; ++i) {
    for (int c = 0; c < 3; ++c) pal[i][c] = bytes[3 * i + c];
  }
  return {pal, {}};
}

FormatResult<std::string> EncodePal(const Palette& pal) {
  std::string data;
  data.reserve(kPalFileSize);
  for (const auto& entry : pal) {
    for (const int16_t component : entry) {
      // The bytes written so far equal this value's index in file order.
      if (component < 0 || component > 255)
        return {{}, ValueOutsideByteError(data.size(), component)};
      data.push_back(static_cast<char>(component));
    }
  }
  return {data, {}};
}

}  // namespace tovik
