// The bitmap reader fed a file of arbitrary bytes: the sizes stay within
// their limits, a refused file (too large among them) leaves BM as it was,
// and any other holds the cells and the whole picture its header and pixel
// bytes say, larger than the table or not, and is written back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/guard.h"
#include "files/table_io.h"
#include "formats/bm.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "model/whole_bitmap.h"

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
  if (!magic || file.size() < 32 || (width == 1 && height != 1) || compression != 0) {
    if (e.ws.BM != before) Finding("a refused bitmap file changed BM");
    return;
  }
  const size_t complete = 32 + static_cast<size_t>(width) * static_cast<size_t>(height);
  if (complete > kBmMaxFileSize) {
    if (e.ws.BM != before) Finding("a bitmap refused as too large changed BM");
    return;
  }
  // Any other header is read whole, the pixels it lacks 0, the table
  // holding its part.
  if (e.ws.BmSizeX != std::min(width, kBmMaxSizeX) || e.ws.BmSizeY != std::min(height, kBmMaxSizeY))
    Finding("a bitmap read with other sizes");
  if (BitmapWidth(e.ws) != width || BitmapHeight(e.ws) != height)
    Finding("a bitmap kept with another whole size");
  if ((e.ws.BmWhole != nullptr) != LargerThanTable(width, height))
    Finding("a whole picture kept for a bitmap the table holds, or none for a larger one");
  for (int k = 0; k < std::min(width, int{kBmColumns}); ++k) {
    for (int r = 0; r < std::min(height, int{kBmRows}); ++r) {
      if (e.ws.BM[r][k] != byte(32 + static_cast<size_t>(k) * height + r)) {
        Finding("BM cell " + std::to_string(r) + "," + std::to_string(k) + " is not its byte");
      }
    }
  }
  if (e.ws.BmWhole) {
    const std::vector<uint8_t>& whole = e.ws.BmWhole->pixels;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (whole[i] != byte(32 + i)) Finding("pixel " + std::to_string(i) + " is not its byte");
    }
  }
  // Written over itself, a bitmap read whole gives back the very same file,
  // bytes after its pixels included; one that ended early is the same file
  // with the missing pixels 0.
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) { WriteBm(e.ws, e.fs, "IN.BM", "IN.BM", OnFailure::Report, out); });
  });
  std::string expected = file;
  if (expected.size() < complete) expected.resize(complete, '\0');
  if (FileText(e.fs, "IN.BM") != expected) Finding("a bitmap read and written is another file");
}

}  // namespace tovik::fuzz
