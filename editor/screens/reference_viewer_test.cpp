/*
 * These tests run the reference viewer on a headless editor and check its paging, its search for
 * the help text, its line splitting and what it leaves on the display. Most write "tovik.ref" into
 * the session's file system, hang a callback on the backend's idle hook that looks at the screen
 * and pushes a key, and let RunSteps drive the viewer until HandBack. The callback must push a key
 * each time, since the viewer moves on only when its wait is answered.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/screens/screens.h"
#include "editor/screens/screens_test_support.h"
#include "files/faulty_file_system.h"

namespace tovik {
namespace {

std::string NumberedLines(int count, const std::string& ending = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + ending;
  return text;
}

class ReferenceViewerTest : public ::testing::Test, public ScreenSession {
 protected:
  // The highest "line N" on the screen at each wait for a key; every wait is
  // answered with a key, Esc at the wait `esc_at` (from 1).
  std::vector<int> RunViewer(size_t esc_at = 0) {
    std::vector<int> waits;
    backend.on_idle = [&](HeadlessBackend& b) {
      // Stays 0 when no row begins with "line ", which is what an empty file must give.
      int last = 0;
      for (int row = 1; row <= Display::kRows; ++row) {
        const std::string text = d().TextRowString(row);
        if (text.rfind("line ", 0) == 0) last = std::max(last, std::stoi(text.substr(5)));
      }
      EXPECT_EQ(d().Mode(), DisplayMode::Text);
      waits.push_back(last);
      // The wait is already counted here, so the first one compares as 1 and the default esc_at of
      // 0 never sends Esc.
      b.PushKey(waits.size() == esc_at ? keys::Char(keys::kEsc) : "x");
    };
    RunSteps(s, ReferenceViewer(s, HandBack));
    // The callback refers to the local `waits`, so it must be gone before this function returns.
    backend.on_idle = nullptr;
    return waits;
  }
};

TEST_F(ReferenceViewerTest, PagesOfTwentyThreeLines) {
  const struct {
    const char* name;
    int lines;
    std::vector<int> waits;
  } cases[] = {
      {"50 lines wait after 23, 46 and the end", 50, {23, 46, 50}},
      {"23 lines wait after 23 and at the end", 23, {23, 23}},
      {"an empty file waits once on an empty screen", 0, {0}},
  };
  // All cases share one session, so the empty file also shows that the viewer clears the lines of
  // the run before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("tovik.ref", NumberedLines(c.lines));
    EXPECT_EQ(RunViewer(), c.waits);
    EXPECT_TRUE(backend.ScriptEmpty()) << "every wait took its key";
  }
}

// The text is long and every key pages on, as it always did; Esc leaves at
// once, from any page.
TEST_F(ReferenceViewerTest, EscLeavesAtOnceFromAnyPage) {
  WriteFile("tovik.ref", NumberedLines(50));
  EXPECT_EQ(RunViewer(2), (std::vector<int>{23, 46}));
  EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
  EXPECT_EQ(RunViewer(1), (std::vector<int>{23}));
  EXPECT_EQ(RunViewer(3), (std::vector<int>{23, 46, 50}));  // the last wait, as any key
}

TEST_F(ReferenceViewerTest, TheFirstPageShowsItsLinesFromTheTop) {
  WriteFile("tovik.ref", NumberedLines(30));
  std::vector<std::string> first_page;
  backend.on_idle = [&](HeadlessBackend& b) {
    // Thirty lines wait twice, after 23 and after 30; only the first screen is kept.
    if (first_page.empty()) {
      for (int row = 1; row <= 24; ++row) first_page.push_back(d().TextRowString(row));
    }
    b.PushKey("x");
  };
  RunSteps(s, ReferenceViewer(s, HandBack));
  ASSERT_EQ(first_page.size(), 24u);
  EXPECT_EQ(first_page[0].substr(0, 7), "line 1 ");
  EXPECT_EQ(first_page[22].substr(0, 8), "line 23 ");
  EXPECT_EQ(first_page[23], std::string(80, ' '));
}

TEST_F(ReferenceViewerTest, GoesBackToGraphicsWithThePalette) {
  WriteFile("tovik.ref", "help\n");
  ws.PAL[3] = {1, 2, 3};
  ws.PAL[200] = {63, 63, 63};
  RunViewer();
  EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
  EXPECT_EQ(d().Palette()[3].b, 3);
  EXPECT_EQ(d().Palette()[200].r, 63);
  EXPECT_EQ(ws.TextColour, 200) << "the palette was uploaded, text colour picked";
  EXPECT_TRUE(backend.PointerVisible());
}

TEST_F(ReferenceViewerTest, AnAbsentFileDoesNothing) {
  d().MoveTextCursor(4, 1);
  d().PrintText("kept");
  // Taken after the text is printed, so that a difference could come only from the viewer.
  const uint64_t version = d().Version();
  RunSteps(s, ReferenceViewer(s, HandBack));
  EXPECT_EQ(d().Mode(), DisplayMode::Graphics);
  EXPECT_EQ(d().Version(), version);
  EXPECT_EQ(backend.HideCalls(), 0);
  EXPECT_EQ(backend.WaitCalls(), 0);
}

TEST_F(ReferenceViewerTest, LineEndingsOfEveryKind) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"line feeds", "a\nb\n", {"a", "b"}},
      {"carriage return and line feed", "a\r\nb\r\n", {"a", "b"}},
      {"lone carriage returns", "a\rb\r", {"a", "b"}},
      {"mixed endings", "a\r\n\rb\nc", {"a", "", "b", "c"}},
      {"a last line without an ending", "a\nb", {"a", "b"}},
      {"an empty line between", "a\n\nb\n", {"a", "", "b"}},
      {"line feed then carriage return is two ends", "a\n\rb", {"a", "", "b"}},
      {"nothing", "", {}},
      {"only an ending", "\r\n", {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReferenceLines(c.text), c.lines) << c.name;
  }
}

TEST_F(ReferenceViewerTest, LoneCarriageReturnsPageLikeAnyOther) {
  WriteFile("tovik.ref", NumberedLines(24, "\r"));
  EXPECT_EQ(RunViewer(), (std::vector<int>{23, 24}));
}

TEST_F(ReferenceViewerTest, FoundWhereTheProgramIsInstalled) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string found;
  } cases[] = {
      {"the current folder comes first",
       {{"tovik.ref", "here"}, {"/opt/share/tovik/tovik.ref", "installed"}},
       "tovik.ref"},
      {"then share/ beside bin/",
       {{"/opt/share/tovik/tovik.ref", "installed"}},
       "/opt/bin/../share/tovik/tovik.ref"},
      {"then share/ in a build tree",
       {{"/opt/bin/share/tovik/tovik.ref", "built"}},
       "/opt/bin/share/tovik/tovik.ref"},
      {"nowhere", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session for each case, so that no file of an earlier case is found.
    ScreenSession t;
    t.s.program_dir = "/opt/bin";
    for (const auto& f : c.files) {
      // Makes each parent folder in turn, here /opt, /opt/share and so on; the search starts at 1
      // to pass over the root's slash, and a bare name makes none.
      for (size_t slash = f.first.find('/', 1); slash != std::string::npos;
           slash = f.first.find('/', slash + 1)) {
        t.fs->MakeDir(f.first.substr(0, slash));
      }
      t.WriteFile(f.first, f.second);
    }
    EXPECT_EQ(FindReferenceFile(t.s), c.found);
  }
}

TEST_F(ReferenceViewerTest, AnInstalledFileIsShown) {
  fs->MakeDir("/opt");
  fs->MakeDir("/opt/share");
  fs->MakeDir("/opt/share/tovik");
  WriteFile("/opt/share/tovik/tovik.ref", NumberedLines(2));
  s.program_dir = "/opt/bin";
  EXPECT_EQ(RunViewer(), std::vector<int>{2});
}

TEST_F(ReferenceViewerTest, AnUnreadableFileIsReportedSoftlyAndTheRunGoesOn) {
  auto memory = MakeMemoryFileSystem();
  ASSERT_EQ(WriteWholeFile(*memory, "tovik.ref", "help\n"), 0);
  // The viewer reports its failure softly whatever any earlier operation
  // asked of its own failures.
  auto faulty = std::make_unique<FaultyFileSystem>(*memory);
  // Only reading fails: the file is still found, so the viewer gets past its silent return and has
  // a failure to report.
  faulty->FailAlways(FsCall::Read, EIO, "tovik.ref");
  ScreenSession u(std::move(faulty));
  u.d().MoveTextCursor(5, 1);
  EXPECT_NO_THROW(RunSteps(u.s, ReferenceViewer(u.s, HandBack)));
  EXPECT_EQ(u.Text(5, 1, 27), " 57 Bad Filename or Device!");
  // The text is read before the switch to text mode, so the report lands on the caller's graphics
  // screen.
  EXPECT_EQ(u.d().Mode(), DisplayMode::Graphics);
  EXPECT_EQ(u.backend.WaitCalls(), 1) << "one key wait for the report";
}

}  // namespace
}  // namespace tovik
