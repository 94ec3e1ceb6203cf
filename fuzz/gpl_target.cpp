// The GIMP palette reader fed a file of arbitrary bytes, through IMPORT PAL.
#include "formats/gpl.h"
#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"

namespace tovik::fuzz {

void GplReaderInput(Input data) {
  CheckPaletteImport(
      data, {"IN.GPL", DecodeGpl, [](const Rgb8Palette& c) { return EncodeGpl(c, "IN"); }});
}

}  // namespace tovik::fuzz
