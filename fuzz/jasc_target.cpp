// The JASC palette reader fed a file of arbitrary bytes, through IMPORT PAL
// (under an ending of no format, so that the content decides).
#include "formats/jasc.h"
#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"

namespace tovik::fuzz {

void JascReaderInput(Input data) { CheckPaletteImport(data, {"IN.JASC", DecodeJasc, EncodeJasc}); }

}  // namespace tovik::fuzz
