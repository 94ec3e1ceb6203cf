// The colour-map reader fed a file of arbitrary bytes: a refused file leaves
// CMP as it was, a whole file is read byte for byte and written back the
// same, and the spare entry after the file's ones is never touched.
#include <string>

#include "files/guard.h"
#include "files/table_io.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace tovik::fuzz {

void CmpReaderInput(Input data) {
  Editor& e = PatternedEditor();
  e.ws.CMP[kCmpFileEntries] = 77;
  const std::string file = Bytes(data);
  PutFile(e.fs, "IN.CMP", file);
  const auto before = e.ws.CMP;
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) {
      FileGuard(e.fs, "IN.CMP", out);
      ReadCmp(e.ws, e.fs, "IN.CMP", OnFailure::Report, out);
    });
  });
  if (e.ws.CMP[kCmpFileEntries] != 77) Finding("the reader wrote the spare CMP entry");
  if (file.size() != static_cast<size_t>(kCmpFileEntries)) {
    if (e.ws.CMP != before) Finding("a refused colour-map file changed CMP");
    return;
  }
  for (int i = 0; i < kCmpFileEntries; ++i) {
    if (e.ws.CMP[i] != static_cast<uint8_t>(file[i])) {
      Finding("CMP entry " + std::to_string(i) + " is not its file's byte");
    }
  }
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) { WriteCmp(e.ws, e.fs, "OUT.CMP", OnFailure::Report, out); });
  });
  if (FileText(e.fs, "OUT.CMP") != file) Finding("a colour map read and written is another file");
}

}  // namespace tovik::fuzz
