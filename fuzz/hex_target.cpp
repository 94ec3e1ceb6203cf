// The HEX swatch-list reader fed a file of arbitrary bytes, through IMPORT
// PAL.
#include "formats/hex.h"
#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"

namespace tovik::fuzz {

void HexReaderInput(Input data) { CheckPaletteImport(data, {"IN.HEX", DecodeHex, EncodeHex}); }

}  // namespace tovik::fuzz
