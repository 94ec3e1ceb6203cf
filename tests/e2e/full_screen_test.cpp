// Alt+Enter as a person sees it: full screen and back, judged from the
// whole screen as the X server shows it (the root window), not from what the
// window was handed. Once with nothing managing the windows, where the window
// system never tells the window that its size came back, and once under a
// window manager (openbox), which grants full screen and frames the window.
#include <string>

#include "tests/e2e/window_fixture.h"

namespace tovik::e2e {
namespace {

// The text row of the command line and the height of a text cell.
constexpr int kCommandLineRow = 22;
constexpr int kCell = 8;

class FullScreen : public WindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Managed() const { return GetParam(); }

  // The window's picture stands whole in the window at the scale that its
  // size gives, and the command line's row, with its "?>", lies inside the
  // window on the screen.
  void ExpectWholePictureAtTheWindowsScale(int width, int height, const std::string& what) {
    const Placement p = GraphicsPlacement();
    const Placement wanted = PlaceInWindow(width, height, 320, 200);
    if (p.scale != wanted.scale) {
      Fail(what + ": the picture's scale is " + std::to_string(p.scale) + ", not " +
           std::to_string(wanted.scale));
    }
    ExpectScreenShowsReplay(what);
    const int row_bottom = p.y + kCommandLineRow * kCell * p.scale;
    if (row_bottom > height) Fail(what + ": the command line lies below the window's edge");
    // The prompt's two cells as the screen shows them: some of their pixels
    // are ink, not the black of an empty row.
    const Picture shown = CaptureFromRoot();
    if (shown.pixels.empty()) Fail(what + ": the window is not wholly on the screen");
    int ink = 0;
    for (int y = row_bottom - kCell * p.scale; y < row_bottom; ++y) {
      for (int x = p.x; x < p.x + 2 * kCell * p.scale; ++x) ink += shown.At(x, y) != 0 ? 1 : 0;
    }
    if (ink == 0) Fail(what + ": the command line's prompt is not on the screen");
  }
};

TEST_P(FullScreen, AltEnterTwiceShowsTheWholePictureAtTheWindowsScale) {
  if (Managed()) {
    Step("openbox takes the screen");
    StartWindowManager();
  }
  // The pointer stays in the corner of the screen, where StartEditor put
  // it: outside the window, and in full screen over the picture's corner,
  // left of every table, where it changes nothing on the screen.
  StartEditor();
  int width = 0;
  int height = 0;
  WindowSize(&width, &height);
  Step("the window as it opened");
  ExpectWholePictureAtTheWindowsScale(width, height, "the window before full screen");

  Step("Alt+Enter: full screen");
  ToggleFullScreen();
  if (Managed()) {
    // The window manager gives the window the whole screen; the picture
    // fills it at the largest scale that fits.
    ExpectWindowSize(VirtualScreen::kWidth, VirtualScreen::kHeight, "in full screen");
    ExpectWholePictureAtTheWindowsScale(VirtualScreen::kWidth, VirtualScreen::kHeight,
                                        "full screen");
  }

  Step("Alt+Enter again: back in the window, then a letter typed");
  ToggleFullScreen();
  // The letter comes after both presses, so once the screen shows it the
  // window has taken both: a picture judged before then proves nothing.
  Type("A");
  ExpectWindowSize(width, height, "back from full screen");
  ExpectWholePictureAtTheWindowsScale(width, height, "back in the window at its own scale");

  Step("Esc, Esc");
  Press(key::kEsc);
  Press(key::kEsc);
  ExpectExit(0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "UnderAWindowManager"
                                                         : "WithoutAWindowManager");
                         });

}  // namespace
}  // namespace tovik::e2e
