/*
 * Builds the refusal for a table value outside 0..255; the offset goes into both the field and the
 * message.
 */
#include "formats/format_result.h"

namespace tovik {

FormatError ValueOutsideByteError(size_t offset, int16_t value) {
  return {FormatFault::ValueOutsideByte, offset,
          "value " + std::to_string(value) + " at " + std::to_string(offset) +
              " does not fit in a byte (0..255)"};
}

}  // namespace tovik
