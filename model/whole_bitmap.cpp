/*
 * Carries a bitmap between file-order bytes and the workspace, which holds it as 16-bit cells
 * plus, for a larger one, a shared read-only picture. Putting a bitmap in sets both, but later
 * edits reach only the cells, so the picture's bytes beneath them can be stale. Composing
 * therefore lays the cells over a copy of the picture, and mapping skips the area they cover.
 */
#include "model/whole_bitmap.h"

#include <algorithm>
#include <utility>

#include "model/workspace.h"

namespace tovik {

int32_t BitmapWidth(const Workspace& ws) { return ws.BmWhole ? ws.BmWhole->width : ws.BmSizeX; }

int32_t BitmapHeight(const Workspace& ws) { return ws.BmWhole ? ws.BmWhole->height : ws.BmSizeY; }

void PutWholeBitmap(Workspace& ws, int32_t width, int32_t height, std::vector<uint8_t> pixels) {
  const int32_t columns = std::min(width, int32_t{kBmColumns});
  const int32_t rows = std::min(height, int32_t{kBmRows});
  for (int32_t k = 0; k < columns; ++k) {
    // Columns lie end to end, so with height 2 column 3 starts at byte 6.
    const uint8_t* column = pixels.data() + static_cast<size_t>(k) * static_cast<size_t>(height);
    for (int32_t r = 0; r < rows; ++r) ws.BM[r][k] = column[r];
  }
  ws.BmSizeX = std::min(width, int32_t{kBmMaxSizeX});
  ws.BmSizeY = std::min(height, int32_t{kBmMaxSizeY});
  if (LargerThanTable(width, height)) {
    ws.BmWhole = std::make_shared<const WholeBitmap>(WholeBitmap{width, height, std::move(pixels)});
  } else {
    ws.BmWhole = nullptr;
  }
}

size_t MapPixelsOutsideTable(Workspace& ws, const std::array<uint8_t, 256>& to,
                             std::array<size_t, 256>* seen) {
  if (!ws.BmWhole) return 0;
  const int32_t width = ws.BmWhole->width;
  const int32_t height = ws.BmWhole->height;
  // Works on a copy, because copies of the workspace may share this picture.
  std::vector<uint8_t> pixels = ws.BmWhole->pixels;
  size_t moved = 0;
  // For a 400 x 256 picture with full table sizes, columns 0..319 start at row 182 and columns
  // 320..399 at row 0.
  for (int32_t k = 0; k < width; ++k) {
    // The table's cells are the bottom of its first columns.
    const int32_t first = k < ws.BmSizeX ? std::clamp(ws.BmSizeY, int32_t{0}, height) : 0;
    uint8_t* column = pixels.data() + static_cast<size_t>(k) * static_cast<size_t>(height);
    for (int32_t r = first; r < height; ++r) {
      const uint8_t v = column[r];
      if (seen) ++(*seen)[v];
      moved += to[v] != v ? 1 : 0;
      column[r] = to[v];
    }
  }
  if (moved > 0) {
    ws.BmWhole = std::make_shared<const WholeBitmap>(WholeBitmap{width, height, std::move(pixels)});
  }
  return moved;
}

std::vector<uint8_t> ComposeWholeBitmap(const Workspace& ws,
                                        std::optional<CellOutsideByte>* first_outside) {
  const int32_t width = BitmapWidth(ws);
  const int32_t height = BitmapHeight(ws);
  std::vector<uint8_t> pixels;
  if (ws.BmWhole) {
    pixels = ws.BmWhole->pixels;
  } else {
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  }
  // Bounding by the picture's own size as well keeps the writes below inside `pixels`.
  const int32_t columns = std::clamp(ws.BmSizeX, int32_t{0}, std::min(width, int32_t{kBmMaxSizeX}));
  const int32_t rows = std::clamp(ws.BmSizeY, int32_t{0}, std::min(height, int32_t{kBmMaxSizeY}));
  for (int32_t k = 0; k < columns; ++k) {
    uint8_t* column = pixels.data() + static_cast<size_t>(k) * static_cast<size_t>(height);
    for (int32_t r = 0; r < rows; ++r) {
      const int16_t v = ws.BM[r][k];
      if ((v < 0 || v > 255) && first_outside && !*first_outside) {
        *first_outside = CellOutsideByte{r, k, v};
      }
      // Clamping comes before the narrowing cast, so 300 becomes 255 instead of wrapping to 44.
      column[r] = static_cast<uint8_t>(std::clamp<int>(v, 0, 255));
    }
  }
  return pixels;
}

}  // namespace tovik
