// Unsaved work of a windowed run survives every way the run can end.
#include "editor/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "app/program.h"
#include "editor/messages.h"
#include "editor/startup.h"
#include "files/failure_codes.h"
#include "files/file_system.h"
#include "formats/bm.h"
#include "platform/headless.h"
#include "tests/headless_editor.h"
#include "tests/process.h"

namespace tovik {
namespace {

using testing::Exists;
using testing::MakeTempDir;
using testing::ReadFile;
using testing::RunTovik;
using testing::WriteFile;

std::string Demo(const char* name) { return testing::DemoFile(name); }

class RecoveryTest : public ::testing::Test, public test::HeadlessEditor {
 protected:
  RecoveryTest() : HeadlessEditor(MakePosixFileSystem()) {}
  void SetUp() override {
    dir = MakeTempDir();
    state = dir + "/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    testing::CopyDemoFiles(dir);
    InitialiseWorkspace(ws, 7);
    ws.PalFileName = dir + "/secbase.PAL";
    ws.CmpFileName = dir + "/secbase.CMP";
    ws.BmFileName = dir + "/SEC_CMP.bm";
    s.mode = RunMode::Window;
  }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }

  // Paints colour 200 into the colour map at level 31, colour 5.
  void PaintColourMap() {
    ws.CurrentColour = 200;
    backend.PushPixelPointer(30 + 5, 23, 1);
    backend.PushPixelPointer(30 + 5, 23, 0);
  }
  // The one recovery folder's path.
  std::string OnlyFolder() {
    std::vector<std::string> names;
    fs->ListDir(state + "/tovik/recovery", &names);
    return names.size() == 1 ? state + "/tovik/recovery/" + names[0] : std::string();
  }
  int Run() {
    TakenNames all;
    all.palette = all.colour_map = all.bitmap = true;
    return RunEditor(s, all);
  }

  std::string dir;
  std::string state;
};

TEST_F(RecoveryTest, PaintedColourMapLeftOnEscIsRecoveredByteForByte) {
  PaintColourMap();
  backend.PushKey(keys::Char(keys::kEsc));  // the main screen opens the grid
  backend.PushKey(keys::Char(keys::kEsc));  // the grid ends the run
  EXPECT_EQ(Run(), 0);
  const std::string folder = OnlyFolder();
  ASSERT_FALSE(folder.empty());
  std::string expected = Demo("secbase.CMP");
  expected[31 * 256 + 5] = static_cast<char>(200);
  EXPECT_EQ(ReadFile(folder + "/secbase.CMP"), expected);
  EXPECT_EQ(ReadFile(dir + "/secbase.CMP"), Demo("secbase.CMP"));  // the user's file
  // Only the changed table is kept.
  EXPECT_FALSE(Exists(folder + "/secbase.PAL"));
  EXPECT_FALSE(Exists(folder + "/SEC_CMP.bm"));
  EXPECT_NE(ReadFile(folder + "/RECOVERED.txt").find("colour map\tsecbase.CMP\t"),
            std::string::npos);
}

TEST_F(RecoveryTest, ASavedTableIsNotRecovered) {
  PaintColourMap();
  backend.PushText("SAVE CMP," + dir + "/OUT.CMP");
  backend.PushKey(keys::Char(keys::kEnter));
  backend.PushKey(keys::Char(keys::kEsc));
  backend.PushKey(keys::Char(keys::kEsc));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadFile(dir + "/OUT.CMP").size(), 8320u);
  EXPECT_EQ(OnlyFolder(), "");
}

TEST_F(RecoveryTest, ClosingTheWindowKeepsTheWork) {
  PaintColourMap();
  backend.on_idle = [](HeadlessBackend&) { throw RunEnd{0}; };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Exists(OnlyFolder() + "/secbase.CMP"));
}

TEST_F(RecoveryTest, TheFatalScreenKeepsTheWorkAndItsStatus) {
  PaintColourMap();
  backend.on_idle = [this](HeadlessBackend& b) {
    b.on_idle = nullptr;
    FailureHandler(s, kOverflowCode, OnFailure::EndRun);
  };
  EXPECT_EQ(Run(), 3);
  EXPECT_TRUE(Exists(OnlyFolder() + "/secbase.CMP"));
}

TEST_F(RecoveryTest, AFailureToWriteIsReportedAndTheRunStillEnds) {
  WriteFile(dir + "/blocker", "not a folder");
  setenv("XDG_STATE_HOME", (dir + "/blocker").c_str(), 1);
  PaintColourMap();
  backend.PushKey(keys::Char(keys::kEsc));
  backend.PushKey(keys::Char(keys::kEsc));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not keep the unsaved work"), std::string::npos) << err;
}

TEST_F(RecoveryTest, RecoverListsAndCopiesAndKeepsExistingFiles) {
  PaintColourMap();
  backend.PushKey(keys::Char(keys::kEsc));
  backend.PushKey(keys::Char(keys::kEsc));
  ASSERT_EQ(Run(), 0);
  const std::string env = "XDG_STATE_HOME=" + state;
  auto list = RunTovik({"--recover"}, dir, {env});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("  1  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("colour map"), std::string::npos) << list.out;

  const std::string out = dir + "/out";
  fs->MakeDir(out);
  auto copy = RunTovik({"--recover", "1", out}, dir, {env});
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(ReadFile(out + "/secbase.CMP")[31 * 256 + 5], static_cast<char>(200));

  WriteFile(out + "/secbase.CMP", "mine");
  auto again = RunTovik({"--recover", "1", out}, dir, {env});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists and was kept"), std::string::npos) << again.err;
  EXPECT_EQ(ReadFile(out + "/secbase.CMP"), "mine");
  EXPECT_EQ(RunTovik({"--recover", "9", out}, dir, {env}).status, 2);
}

// The recovered bitmap keeps the header of the file it came from, but always
// says its pixels are uncompressed, as they are: a source marked compressed
// would otherwise give a file that reads back as "Compressed".
TEST_F(RecoveryTest, ARecoveredBitmapReadsBackWhateverItsSourceHeaderSaid) {
  const auto header = [](std::string start) {
    start.resize(kBmHeaderSize, '\0');
    return start;
  };
  std::string compressed(kBmHeaderSize, 'k');
  compressed.replace(0, 8, std::string("BM \x1e\x09\x00\x04\x00", 8));
  compressed[14] = 2;
  std::string compressed_out = compressed;
  compressed_out.replace(4, 4, std::string("\x03\x00\x02\x00", 4));
  compressed_out.replace(14, 2, std::string(2, '\0'));
  struct Case {
    const char* name;
    std::string source;  // the file BmFileName names
    std::string header;  // the recovered file's header
  };
  const Case cases[] = {
      {"a source marked compressed", compressed + std::string(36, '\x01'), compressed_out},
      // A bitmap's start shorter than a header is used as far as it goes.
      {"a source shorter than a header", std::string("BM \x1e\x09\x00\x04\x00kk", 10),
       header(std::string("BM \x1e\x03\x00\x02\x00kk", 10))},
      {"a source that is not a bitmap", "hello", header(std::string("BM \x1e\x03\x00\x02\x00", 8))},
  };
  ws.BmSizeX = 3;
  ws.BmSizeY = 2;
  ws.BM[1][2] = 300;  // kept as 255
  ws.BitmapUnsaved = true;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    state = dir + "/state" + std::to_string(i);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    WriteFile(ws.BmFileName, c.source);
    ::testing::internal::CaptureStderr();
    RecoverUnsavedWork(s);
    ::testing::internal::GetCapturedStderr();
    const std::string folder = OnlyFolder();
    ASSERT_FALSE(folder.empty());
    const std::string data = ReadFile(folder + "/SEC_CMP.bm");
    EXPECT_EQ(data.substr(0, kBmHeaderSize), c.header);
    const FormatResult<BmPicture> read = DecodeBm(AsBytes(data));
    ASSERT_TRUE(read.ok()) << read.error->what;
    EXPECT_EQ(DecodeBmHeader(AsBytes(data)).value->compression, 0);
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(read.value->at(row, column), std::clamp<int16_t>(ws.BM[row][column], 0, 255))
            << row << "," << column;
      }
    }
    EXPECT_NE(ReadFile(folder + "/RECOVERED.txt").find("# the bitmap held values outside 0..255"),
              std::string::npos);
  }
}

TEST_F(RecoveryTest, FoldersOlderThanThirtyDaysAreRemoved) {
  const std::string base = state + "/tovik/recovery";
  fs->MakeDir(state);
  fs->MakeDir(state + "/tovik");
  fs->MakeDir(base);
  fs->MakeDir(base + "/2001-01-01_00-00-00");
  WriteFile(base + "/2001-01-01_00-00-00/secbase.PAL", std::string(768, '\0'));
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char recent[32];
  std::strftime(recent, sizeof recent, "%Y-%m-%d_%H-%M-%S", &local);
  fs->MakeDir(base + "/" + recent);
  PruneRecoveryFolders(*fs);
  EXPECT_FALSE(Exists(base + "/2001-01-01_00-00-00"));
  EXPECT_TRUE(Exists(base + "/" + recent));
}

}  // namespace
}  // namespace tovik
