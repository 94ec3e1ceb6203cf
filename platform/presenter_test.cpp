/*
 * Plays the part of a window backend: it changes a headless display, takes a frame and checks the
 * rectangle, the palette flag and the lookup table. Take pairs TakeFrame with Presented, so each
 * call stands for one complete frame and the next one reports only later changes.
 */
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace tovik {
namespace {

// A pixel value that shows the palette entry it came from.
uint32_t Packed(const Rgb6& c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

// The display belongs to the headless backend and is reached through d(); the default arguments of
// Take ask for an ordinary frame in format 1.
struct PresenterTest : ::testing::Test {
  Presenter::Frame Take(bool whole = false, uint32_t format = 1) {
    Presenter::Frame f = p.TakeFrame(d(), whole, format, Packed);
    p.Presented(d());
    return f;
  }
  Display& d() { return backend.display(); }
  HeadlessBackend backend;
  Presenter p;
};

void ExpectPart(const DirtyRect& r, int x0, int y0, int x1, int y1) {
  EXPECT_EQ(r.x0, x0);
  EXPECT_EQ(r.y0, y0);
  EXPECT_EQ(r.x1, x1);
  EXPECT_EQ(r.y1, y1);
}

TEST_F(PresenterTest, TheFirstFrameIsTheWholePictureThroughThePalette) {
  d().SetGraphicsMode();
  EXPECT_TRUE(p.Changed(d()));
  EXPECT_FALSE(p.EverPresented());
  const Presenter::Frame f = Take();
  EXPECT_TRUE(f.palette_changed);
  ExpectPart(f.part, 0, 0, 319, 199);
  EXPECT_EQ(p.Pixel(7), Packed(d().Palette()[7]));
  EXPECT_FALSE(p.Changed(d()));
  EXPECT_TRUE(p.EverPresented());
}

TEST_F(PresenterTest, AChangeOfThePictureTakesItsRectangleOnly) {
  d().SetGraphicsMode();
  Take();
  d().SetPixel(10, 20, 5);
  d().SetPixel(12, 21, 5);
  EXPECT_TRUE(p.Changed(d()));
  const Presenter::Frame f = Take();
  EXPECT_FALSE(f.palette_changed);
  // The rectangle encloses both pixels, with its far corner included: columns 10 to 12, rows 20 to
  // 21.
  ExpectPart(f.part, 10, 20, 12, 21);
  EXPECT_TRUE(Take().part.Empty()) << "taken once";
}

TEST_F(PresenterTest, APaletteOrFormatChangeOrAWholeFrameTakesTheWholePicture) {
  const struct {
    const char* name;
    bool whole;
    uint32_t format;
    bool palette_entry_changes;
    bool palette_changed;
  } cases[] = {
      {"a palette entry", false, 1, true, true},
      {"another pixel format", false, 2, false, true},
      {"the backend asks for the whole", true, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Presenter fresh;
    // A new presenter for each case, so that the first Take records the current palette and format
    // 1, and the second differs from it only by what the case changes.
    p = fresh;
    d().SetGraphicsMode();
    Take();
    // Alone this would give a rectangle of one pixel, so the whole picture below must come from
    // the case.
    d().SetPixel(1, 1, 3);
    if (c.palette_entry_changes) d().SetPaletteEntry(9, 63, 0, 0);
    const Presenter::Frame f = Take(c.whole, c.format);
    EXPECT_EQ(f.palette_changed, c.palette_changed);
    ExpectPart(f.part, 0, 0, 319, 199);
    if (c.palette_entry_changes) {
      EXPECT_EQ(p.Pixel(9), Packed(Rgb6{63, 0, 0}));
    }
  }
}

TEST_F(PresenterTest, TheTextModeIsTakenAtItsOwnWidth) {
  d().SetTextMode();
  ExpectPart(Take().part, 0, 0, Display::kTextModeWidth - 1, 199);
}

}  // namespace
}  // namespace tovik
