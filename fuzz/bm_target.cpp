// The bitmap reader fed a file of arbitrary bytes: the sizes stay within
// their limits, a refused file leaves BM as it was, and a file read whole
// holds the cells its header and pixel bytes say and is written back the
// same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/guard.h"
#include "files/table_io.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace tovik::fuzz {

void BmReaderInput(Input data) {
  Editor& e = PatternedEditor();
  const std::string file = Bytes(data);
  PutFile(e.fs, "IN.BM", file);
  e.ws.BmFileName = "IN.BM";
  const auto before = e.ws.BM;
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) {
      FileGuard(e.fs, "IN.BM", out);
      ReadBm(e.ws, e.fs, "IN.BM", OnFailure::Report, out);
    });
  });
  CheckBounded(e.ws);

  // What the header says, read independently of the reader.
  const auto byte = [&](size_t at) {
    return at < file.size() ? static_cast<uint8_t>(file[at]) : 0;
  };
  const bool magic = file.size() >= 4 && file.compare(0, 4, std::string("BM \x1e", 4)) == 0;
  const int width = byte(4) + 256 * byte(5);
  const int height = byte(6) + 256 * byte(7);
  const int compression = byte(14) + 256 * byte(15);
  if (!magic || (width == 1 && height != 1) || compression != 0) {
    if (e.ws.BM != before) Finding("a refused bitmap file changed BM");
    return;
  }
  const size_t complete = 32 + static_cast<size_t>(width) * static_cast<size_t>(height);
  if (width > kBmMaxSizeX || height > kBmMaxSizeY || file.size() < complete) return;
  if (e.ws.BmSizeX != width || e.ws.BmSizeY != height) Finding("a bitmap read with other sizes");
  for (int k = 0; k < width; ++k) {
    for (int r = 0; r < height; ++r) {
      if (e.ws.BM[r][k] != static_cast<uint8_t>(file[32 + k * height + r])) {
        Finding("BM cell " + std::to_string(r) + "," + std::to_string(k) + " is not its byte");
      }
    }
  }
  // Written over itself, a bitmap read whole gives back the very same file.
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) { WriteBm(e.ws, e.fs, "IN.BM", "IN.BM", OnFailure::Report, out); });
  });
  if (FileText(e.fs, "IN.BM") != file) Finding("a bitmap read and written is another file");
}

}  // namespace tovik::fuzz
