/*
 * Decides which part of the display a backend converts for its next frame, and keeps the table of
 * pixel values in step with the palette.
 */
#include "platform/presenter.h"

#include <algorithm>
#include <cstring>

namespace tovik {

static_assert(sizeof(Rgb6) == 3, "the palette is compared as bytes");

Presenter::Frame Presenter::TakeFrame(Display& d, bool whole, uint32_t format,
                                      const std::function<uint32_t(const Rgb6&)>& colour) {
  Frame f;
  // Until Presented is called, each frame counts as the first and rebuilds the table.
  f.palette_changed = !ever_presented_ || format != format_ ||
                      std::memcmp(d.Palette().data(), palette_.data(), sizeof(palette_)) != 0;
  if (f.palette_changed) {
    palette_ = d.Palette();
    for (int i = 0; i < 256; ++i) lut_[i] = colour(palette_[i]);
    format_ = format;
  }
  const int width = d.Width();
  const int height = d.Height();
  // Taken even when the whole picture replaces it below; otherwise the old rectangle would come
  // back with the next frame.
  f.part = d.TakeDirty();
  if (whole || f.palette_changed) {
    f.part = DirtyRect{0, 0, width - 1, height - 1};
  } else {
    f.part.x0 = std::max(f.part.x0, 0);
    f.part.y0 = std::max(f.part.y0, 0);
    f.part.x1 = std::min(f.part.x1, width - 1);
    f.part.y1 = std::min(f.part.y1, height - 1);
  }
  return f;
}

}  // namespace tovik
