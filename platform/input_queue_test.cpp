/*
 * Tests the queue alone, with no window or clock: events are pushed by hand and Woke is called
 * where a wait would have ended. The first tests cover order, the key limit and short clicks, the
 * later ones which input ends a wait and how often.
 */
#include "platform/input_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace tovik {
namespace {

constexpr PointerReading kAt{0, 100, 50};

TEST(InputQueue, KeysComeInOrderUpToTheBufferAndAFullBufferDropsTheRest) {
  InputQueue q;
  // Eighteen pushes, "0" to "9" and then "0" to "7": the last three find fifteen keys waiting, so
  // the text read ends with the second "4".
  for (size_t i = 0; i < InputQueue::kKeyBufferSize + 3; ++i) q.PushKey(std::to_string(i % 10));
  std::string read;
  for (std::string k = q.TakeKey(); !k.empty(); k = q.TakeKey()) read += k;
  EXPECT_EQ(read, "012345678901234");
  EXPECT_EQ(q.TakeKey(), "");
}

TEST(InputQueue, DropsWaitInOrder) {
  InputQueue q;
  q.PushDrop("/a.PAL");
  q.PushDrop("/b.BM");
  EXPECT_EQ(q.TakeDrop(), "/a.PAL");
  EXPECT_EQ(q.TakeDrop(), "/b.BM");
  EXPECT_EQ(q.TakeDrop(), "");
}

TEST(InputQueue, AClickBetweenTwoReadingsIsReportedHeldOnce) {
  InputQueue q;
  q.Press(1);
  q.Release(1);
  EXPECT_EQ(q.Held(), 0);
  EXPECT_EQ(q.Buttons(), 1) << "the tap is not lost";
  q.PointerRead(PointerReading{q.Buttons(), 0, 0});
  EXPECT_EQ(q.Buttons(), 0) << "and reported once";
  q.Press(2);
  // Hold replaces the held bits 2 with 1, but the press of 2 is still unread, so Buttons gives 1 |
  // 2 = 3.
  q.Hold(1);  // a move that says only the left button is down
  EXPECT_EQ(q.Held(), 1);
  EXPECT_EQ(q.Buttons(), 3);
  q.ReleaseAll();
  EXPECT_EQ(q.Buttons(), 0) << "the focus went elsewhere: nothing held, nothing unread";
}

// When a wait wakes, case by case: what came since the last wake, and what
// the editor read.
TEST(InputQueue, AWaitWakesForInputTheEditorHasNotSeen) {
  const struct {
    const char* name;
    void (*before)(InputQueue&);  // after the last wake
    PointerReading pointer;
    bool wakes;
  } cases[] = {
      {"nothing new", [](InputQueue&) {}, kAt, false},
      {"a key arrived", [](InputQueue& q) { q.PushKey("a"); }, kAt, true},
      {"a file was dropped", [](InputQueue& q) { q.PushDrop("/x.BM"); }, kAt, true},
      {"the pointer moved", [](InputQueue&) {}, PointerReading{0, 102, 50}, true},
      {"a button went down", [](InputQueue&) {}, PointerReading{1, 100, 50}, true},
      {"the pointer was read where it now is",
       [](InputQueue& q) {
         q.PointerRead(PointerReading{0, 90, 10});
       },
       PointerReading{0, 90, 10}, false},
      {"a key read and none left",
       [](InputQueue& q) {
         // The arrival count is now 1 against 0 at the wake, and the read flag is set; the empty
         // queue alone keeps the wait from ending.
         q.PushKey("a");
         q.TakeKey();
       },
       kAt, false},
  };
  for (const auto& c : cases) {
    InputQueue q;
    // Makes kAt the reading already seen. A new queue starts from 0, 0, 0, so without this call
    // the case with nothing new would wake.
    q.Woke(kAt);
    c.before(q);
    EXPECT_EQ(q.InputWaiting(c.pointer), c.wakes) << c.name;
  }
}

TEST(InputQueue, AKeyLeftWaitingWakesOnlyOnceUntilTheEditorReadsKeysAgain) {
  InputQueue q;
  q.Woke(kAt);
  q.PushKey("a");
  q.PushKey("b");
  EXPECT_TRUE(q.InputWaiting(kAt));
  q.Woke(kAt);
  // A caller that reads only the pointer is not woken again by the keys.
  EXPECT_FALSE(q.InputWaiting(kAt));
  // "b" is still queued and no key has arrived since the wake, so the flag that TakeKey sets is
  // what makes the next check true.
  EXPECT_EQ(q.TakeKey(), "a");
  EXPECT_TRUE(q.InputWaiting(kAt)) << "one that reads keys again finds the next one";
  q.Woke(kAt);
  q.PushDrop("/x.PAL");
  EXPECT_TRUE(q.InputWaiting(kAt));
  q.Woke(kAt);
  EXPECT_FALSE(q.InputWaiting(kAt)) << "a drop wakes once";
}

}  // namespace
}  // namespace tovik
