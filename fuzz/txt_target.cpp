// The Paint.NET palette reader fed a file of arbitrary bytes, through
// IMPORT PAL under the .TXT ending that every kind of text carries.
#include "formats/paint_txt.h"
#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"

namespace tovik::fuzz {

void TxtReaderInput(Input data) {
  CheckPaletteImport(data, {"IN.TXT", DecodePaintTxt, EncodePaintTxt});
}

}  // namespace tovik::fuzz
