// The palette reader fed a file of arbitrary bytes: a refused file leaves
// PAL as it was, a file of 768 bytes is read byte for byte and written back
// the same.
#include <string>

#include "files/guard.h"
#include "files/table_io.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace tovik::fuzz {

void PalReaderInput(Input data) {
  Editor& e = PatternedEditor();
  const std::string file = Bytes(data);
  PutFile(e.fs, "IN.PAL", file);
  const auto before = e.ws.PAL;
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) {
      FileGuard(e.fs, "IN.PAL", out);
      ReadPal(e.ws, e.fs, "IN.PAL", OnFailure::Report, out);
    });
  });
  if (file.size() != 768) {
    if (e.ws.PAL != before) Finding("a refused palette file changed PAL");
    return;
  }
  for (int i = 0; i < kPalEntries; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (e.ws.PAL[i][c] != static_cast<uint8_t>(file[3 * i + c])) {
        Finding("PAL entry " + std::to_string(i) + " is not its file's byte");
      }
    }
  }
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) { WritePal(e.ws, e.fs, "OUT.PAL", OnFailure::Report, out); });
  });
  if (FileText(e.fs, "OUT.PAL") != file) Finding("a palette read and written is another file");
}

}  // namespace tovik::fuzz
