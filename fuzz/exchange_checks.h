// What the targets of the exchange readers share: a statement typed into
// the editor, and for the palette formats IMPORT PAL of the input under a
// name of the format's ending with the checks that hold whatever the bytes.
#pragma once

#include <string>

#include "files/outcome.h"
#include "formats/format_result.h"
#include "formats/rgb8.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace tovik::fuzz {

// Runs `line` as Enter does and shows its outcome.
Outcome RunTyped(Editor& e, const std::string& line);

// The codec of one format, fed the input on its own.
struct PaletteCodec {
  const char* name;  // the file name the input is imported under ("IN.GPL")
  FormatResult<Rgb8Palette> (*decode)(ByteSpan bytes);
  std::string (*encode)(const Rgb8Palette& colours);
};

// A refused file leaves PAL as it was; a read one sets as many entries as
// the file's reading says and leaves the others; the codec's own reading,
// written by its writer, reads back the same; and the palette exported
// under the same ending and imported again is the palette.
void CheckPaletteImport(Input data, const PaletteCodec& codec);

}  // namespace tovik::fuzz
