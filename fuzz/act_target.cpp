// The ACT colour-table reader fed a file of arbitrary bytes, through IMPORT
// PAL.
#include "formats/act.h"
#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"

namespace tovik::fuzz {

void ActReaderInput(Input data) { CheckPaletteImport(data, {"IN.ACT", DecodeAct, EncodeAct}); }

}  // namespace tovik::fuzz
