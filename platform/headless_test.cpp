#include "platform/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovik {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

TEST(HeadlessScript, KeysAreReadInOrderAndOnlyWhenAKeyIsNext) {
  HeadlessBackend b;
  b.PushText("ab");
  b.PushPointer(100, 50, 1);
  b.PushKey(keys::Extended(keys::kF2));
  EXPECT_EQ(b.ReadKey(), "a");
  EXPECT_EQ(b.ReadKey(), "b");
  EXPECT_EQ(b.ReadKey(), "");  // the pointer reading comes first
  EXPECT_EQ(b.ReadPointer(), (PointerReading{1, 100, 50}));
  EXPECT_TRUE(keys::IsExtended(b.ReadKey(), keys::kF2));
  EXPECT_EQ(b.ReadKey(), "");
  EXPECT_TRUE(b.ScriptEmpty());
}

TEST(HeadlessScript, ReadPointerAppliesAReadingOnlyWhenOneIsNext) {
  HeadlessBackend b;
  EXPECT_EQ(b.ReadPointer(), (PointerReading{0, 0, 0}));  // starts top left
  b.PushKey("x");
  b.PushPointer(10, 20);
  EXPECT_EQ(b.ReadPointer(), (PointerReading{0, 0, 0}));  // a key is next
  EXPECT_EQ(b.ReadKey(), "x");
  EXPECT_EQ(b.ReadPointer(), (PointerReading{0, 10, 20}));
  EXPECT_EQ(b.ReadPointer(), (PointerReading{0, 10, 20}));  // the reading stays
  b.PushPixelPointer(7, 9, 2);  // pixels: x in driver units is twice as much
  EXPECT_EQ(b.ReadPointer(), (PointerReading{2, 14, 9}));
}

TEST(HeadlessScript, WaitAppliesOneNonKeyEventAndLeavesKeys) {
  HeadlessBackend b;
  b.PushPointer(1, 1);
  b.PushClockStep(0.5);
  b.PushClockStep(0.25);
  b.PushKey("k");
  const double t = b.Seconds();
  const double m = b.Monotonic();

  // The pointer moves while the editor waits (a wait for a key, say).
  EXPECT_TRUE(b.WaitForInput(kForever));
  EXPECT_EQ(b.ReadPointer(), (PointerReading{0, 1, 1}));
  // One clock step per wait, so that a poll sees each one in turn.
  EXPECT_TRUE(b.WaitForInput(kForever));
  EXPECT_DOUBLE_EQ(b.Seconds(), t + 0.5);
  EXPECT_DOUBLE_EQ(b.Monotonic(), m + 0.5);
  EXPECT_TRUE(b.WaitForInput(kForever));
  EXPECT_DOUBLE_EQ(b.Monotonic(), m + 0.75);
  // A key is waiting: the wait returns at once and leaves it for ReadKey.
  EXPECT_TRUE(b.WaitForInput(kForever));
  EXPECT_FALSE(b.ScriptEmpty());
  EXPECT_EQ(b.ReadKey(), "k");
  EXPECT_EQ(b.WaitCalls(), 4);
  EXPECT_EQ(b.IdleCalls(), 0);
}

TEST(HeadlessScript, APollThatReadsThePointerSeesEveryReadingOfADrag) {
  HeadlessBackend b;
  b.PushPointer(1, 1, 1);
  b.PushPointer(2, 2, 1);
  b.PushPointer(3, 3, 0);
  EXPECT_EQ(b.ReadPointer(), (PointerReading{1, 1, 1}));
  EXPECT_EQ(b.ReadPointer(), (PointerReading{1, 2, 2}));
  EXPECT_EQ(b.ReadPointer(), (PointerReading{0, 3, 3}));
  EXPECT_TRUE(b.ScriptEmpty());
}

TEST(HeadlessScript, AnEmptyScriptEndsTheWaitUnlessTheIdleHookAddsInput) {
  HeadlessBackend b;
  EXPECT_FALSE(b.WaitForInput(kForever));
  EXPECT_EQ(b.IdleCalls(), 1);

  int hooked = 0;
  b.on_idle = [&hooked](HeadlessBackend& backend) {
    if (++hooked == 1) backend.PushKey("q");
  };
  EXPECT_TRUE(b.WaitForInput(kForever));
  EXPECT_EQ(b.ReadKey(), "q");
  EXPECT_FALSE(b.WaitForInput(b.Monotonic() + 1));  // the hook adds nothing now
  EXPECT_EQ(hooked, 2);
  EXPECT_EQ(b.IdleCalls(), 3);
  EXPECT_EQ(b.WaitCalls(), 3);
}

TEST(HeadlessClock, SecondsSinceMidnightWrapAndTheMonotonicClockDoesNot) {
  HeadlessBackend b;
  b.SetClock(86399.0);
  const double m = b.Monotonic();
  b.PushClockStep(2.0);
  EXPECT_TRUE(b.WaitForInput(kForever));
  EXPECT_NEAR(b.Seconds(), 1.0, 1e-9);
  EXPECT_NEAR(b.Monotonic(), m + 2.0, 1e-9);
}

TEST(HeadlessPointer, ResetShowAndHide) {
  HeadlessBackend b;
  b.PushPointer(300, 150, 3);
  b.ReadPointer();
  b.ShowPointer();
  EXPECT_TRUE(b.PointerVisible());
  b.ResetPointer();
  EXPECT_EQ(b.ReadPointer(), (PointerReading{0, 0, 0}));
  EXPECT_FALSE(b.PointerVisible());  // as the driver's reset leaves it
  b.HidePointer();
  b.ShowPointer();
  EXPECT_EQ(b.HideCalls(), 1);
  EXPECT_EQ(b.ShowCalls(), 2);
}

TEST(HeadlessPointer, NoPointerIsDrawnIntoThePicture) {
  HeadlessBackend b;
  b.display().TakeDirty();
  const uint64_t v = b.display().Version();
  b.ShowPointer();
  b.PushPointer(320, 100);
  b.ReadPointer();
  EXPECT_EQ(b.display().Version(), v);
  for (uint8_t px : b.display().Pixels()) ASSERT_EQ(px, 0);
}

TEST(HeadlessPlatform, HandsOutItsDisplayAndItself) {
  HeadlessBackend b;
  Platform p = b.platform();
  EXPECT_EQ(&p.display, &b.display());
  b.PushKey("z");
  EXPECT_EQ(p.keyboard.ReadKey(), "z");
  EXPECT_FALSE(p.clock.WaitForInput(kForever));
}

}  // namespace
}  // namespace tovik
