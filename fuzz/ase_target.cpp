// The ASE swatch reader fed a file of arbitrary bytes, through IMPORT PAL.
// The codec's own check reads the swatches as 8-bit colours, which its
// writer keeps exactly.
#include <cmath>

#include "formats/ase.h"
#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"

namespace tovik::fuzz {

namespace {

FormatResult<Rgb8Palette> DecodeAse8(ByteSpan bytes) {
  FormatResult<std::vector<EncodedRgb>> read = DecodeAse(bytes);
  if (!read.ok()) return {{}, read.error};
  const auto byte = [](double v) { return static_cast<uint8_t>(std::lround(v * 255)); };
  Rgb8Palette colours;
  for (const EncodedRgb& c : *read.value) colours.push_back({byte(c.r), byte(c.g), byte(c.b)});
  return {std::move(colours), {}};
}

}  // namespace

void AseReaderInput(Input data) { CheckPaletteImport(data, {"IN.ASE", DecodeAse8, EncodeAse}); }

}  // namespace tovik::fuzz
