/*
 * Copies the colour map to and from a file one byte an entry, checking the length on the way in
 * and the range of each value on the way out.
 */
#include "formats/cmp.h"

namespace tovik {

static_assert(kCmpFileSize == static_cast<size_t>(kCmpFileEntries));
static_assert(kHlBase == kLevels * kColours, "the HL row follows the light levels in the file");

FormatResult<CmpFileTable> DecodeCmp(ByteSpan bytes) {
  if (bytes.size() != kCmpFileSize) {
    return {{},
            FormatError{FormatFault::WrongLength, bytes.size(),
                        "a colour map is 8320 bytes, not " + std::to_string(bytes.size())}};
  }
  CmpFileTable cmp{};
  for (int i = 0; i < kCmpFileEntries; ++i) cmp[i] = bytes[i];
  return {cmp, {}};
}

FormatResult<std::string> EncodeCmp(const ColourMap& cmp) {
  std::string data;
  data.reserve(kCmpFileSize);
  for (int i = 0; i < kCmpFileEntries; ++i) {
    // Checked before the cast, which would turn 300 into 44 unnoticed.
    if (cmp[i] < 0 || cmp[i] > 255) return {{}, ValueOutsideByteError(i, cmp[i])};
    data.push_back(static_cast<char>(cmp[i]));
  }
  return {data, {}};
}

}  // namespace tovik
