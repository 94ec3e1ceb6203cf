// What a backend with a picture of its own (the window, the page) needs to
// present the display: which frames to present, the palette as pixel values
// of the backend's own format, and the part of the picture to convert. The
// window and the page differ only in where the converted pixels go.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/display.h"

namespace tovik {

class Presenter {
 public:
  // The picture changed since the last frame, or no frame was presented yet.
  bool Changed(const Display& d) const { return !ever_presented_ || d.Version() != version_; }
  bool EverPresented() const { return ever_presented_; }

  // The part of the picture a frame converts, in display pixels, within the
  // picture. A palette other than the last one presented (or a pixel format
  // `format` other than the last one) rebuilds the lookup table through
  // `colour` and takes the whole picture, as does `whole` (a resize, a
  // window that lost its contents); otherwise the display's changed
  // rectangle. Always takes the display's changed rectangle.
  struct Frame {
    DirtyRect part;
    bool palette_changed = false;
  };
  Frame TakeFrame(Display& d, bool whole, uint32_t format,
                  const std::function<uint32_t(const Rgb6&)>& colour);

  // The backend's pixel value of a palette index, by the last frame's table.
  uint32_t Pixel(uint8_t index) const { return lut_[index]; }

  // The frame went out: the picture as it is now counts as presented.
  void Presented(const Display& d) {
    version_ = d.Version();
    ever_presented_ = true;
  }

 private:
  bool ever_presented_ = false;
  uint64_t version_ = 0;
  std::array<Rgb6, 256> palette_{};
  uint32_t format_ = 0;
  std::array<uint32_t, 256> lut_{};
};

}  // namespace tovik
