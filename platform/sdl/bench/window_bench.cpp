// What presenting a frame costs: the picture through the palette, scaled
// into the window's framebuffer and handed to the display system. Run under
// Xvfb with SDL_VIDEODRIVER=x11 to include the copy to the X server; the
// default off-screen driver times the drawing alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "platform/sdl/sdl_backend.h"

namespace tovik {
namespace {

std::unique_ptr<SdlWindow> OpenForBench(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<SdlWindow> w = SdlWindow::Open(WindowOptions{}, &error);
  if (w == nullptr) return nullptr;
  SDL_SetWindowSize(w->sdl_window(), width, height);
  Display& d = w->display();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < d.Width(); ++x) d.SetPixel(x, y, (x ^ y) & 255);
  }
  w->WaitForInput(0);
  return w;
}

// A palette change: every pixel of the picture is drawn again.
void BM_WholeFrame(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  auto w = OpenForBench(320 * scale, 200 * scale);
  if (w == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  int level = 0;
  for (auto _ : state) {
    level = (level + 1) & 63;
    w->display().SetPaletteEntry(7, level, 0, 0);
    w->WaitForInput(0);
  }
  state.counters["scale"] = w->LastFit().scale;
}
BENCHMARK(BM_WholeFrame)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

// The hover line: one text row of 40 cells changes, as a pointer move does.
void BM_HoverLine(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  auto w = OpenForBench(320 * scale, 200 * scale);
  if (w == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  const std::string lines[2] = {"PAL(20) = RGB(41,41,41)                 ",
                                "CMP[31][200] = 117 (63,12,40)           "};
  int n = 0;
  for (auto _ : state) {
    w->display().MoveTextCursor(20, 1);
    w->display().PrintText(lines[++n & 1]);
    w->WaitForInput(0);
  }
}
BENCHMARK(BM_HoverLine)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

// Nothing changed: what every wake-up of an idle wait costs.
void BM_NothingChanged(benchmark::State& state) {
  auto w = OpenForBench(960, 600);
  if (w == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  for (auto _ : state) w->WaitForInput(0);
}
BENCHMARK(BM_NothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovik
