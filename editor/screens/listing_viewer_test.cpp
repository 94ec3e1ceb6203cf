// The listing viewer pages a statement's report as the reference text is
// paged, and Esc returns at once; CHECK in the main loop shows its report
// there and comes back to a redrawn main screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/screens/screens.h"
#include "editor/screens/screens_test_support.h"
#include "tests/session_fixture.h"

namespace tovik {
namespace {

Listing NumberedListing(int count) {
  Listing l;
  for (int i = 1; i <= count; ++i) l.lines.push_back("finding " + std::to_string(i));
  return l;
}

class ListingViewerTest : public ::testing::Test, public ScreenSession {
 protected:
  // The highest "finding N" on the screen at each wait; the waits are
  // answered with `answers` in turn, then with "x".
  std::vector<int> RunViewer(const Listing& listing, std::vector<std::string> answers = {}) {
    std::vector<int> waits;
    backend.on_idle = [&](HeadlessBackend& b) {
      int last = 0;
      for (int row = 1; row <= Display::kRows; ++row) {
        const std::string text = d().TextRowString(row);
        if (text.rfind("finding ", 0) == 0) last = std::max(last, std::stoi(text.substr(8)));
      }
      EXPECT_EQ(d().Mode(), DisplayMode::Text);
      const size_t n = waits.size();
      waits.push_back(last);
      b.PushKey(n < answers.size() ? answers[n] : "x");
    };
    RunSteps(s, ListingViewer(s, listing, HandBack));
    backend.on_idle = nullptr;
    return waits;
  }
};

TEST_F(ListingViewerTest, AnyKeyPagesAndEscReturns) {
  const struct {
    const char* name;
    int lines;
    std::vector<std::string> answers;
    std::vector<int> waits;
  } cases[] = {
      {"50 lines wait after 23, 46 and the end", 50, {}, {23, 46, 50}},
      {"a short report waits once", 3, {}, {3}},
      {"Esc on the first page returns at once", 50, {"\x1b"}, {23}},
      {"Esc on the second page", 50, {"x", "\x1b"}, {23, 46}},
      {"an extended key pages like any other", 30, {keys::Extended(keys::kDown)}, {23, 30}},
      {"Esc at the end returns as any key does", 10, {"\x1b"}, {10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunViewer(NumberedListing(c.lines), c.answers), c.waits);
    EXPECT_TRUE(backend.ScriptEmpty()) << "every wait took its key";
    EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
    EXPECT_TRUE(backend.PointerVisible());
  }
}

TEST(ListingInTheMainLoop, CheckShowsItsReportAndRedrawsTheMainScreen) {
  test::SessionFixture f;
  std::vector<Listing> listed;
  f.s.on_listing = [&](const Listing& l) { listed.push_back(l); };
  std::vector<std::string> first_page;
  // Each page's wait gets a key; the main loop's poll afterwards gets none.
  f.backend.on_idle = [&](HeadlessBackend& b) {
    if (b.display().Mode() != DisplayMode::Text) return;
    if (first_page.empty()) {
      for (int row = 1; row <= 3; ++row) first_page.push_back(b.display().TextRowString(row));
    }
    b.PushKey("x");
  };
  f.Enter("CHECK CMP ");
  f.backend.on_idle = nullptr;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(f.shown.empty()) << "a report is no message";
  ASSERT_FALSE(first_page.empty());
  EXPECT_EQ(first_page[0].substr(0, 16), "Colour map check");
  EXPECT_EQ(f.d().Mode(), DisplayMode::Graphics);
  EXPECT_TRUE(f.ScreenHolds("?>")) << "the main screen is drawn again";
  EXPECT_EQ(f.ws.CommandLine, "CHECK CMP ") << "the line stays for editing";
}

}  // namespace
}  // namespace tovik
