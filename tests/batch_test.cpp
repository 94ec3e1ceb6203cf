// The batch mode as a shell sees it: statements and scripts run without a
// window, messages on standard error, and the exit status.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>

#include "tests/process.h"

namespace tovik {
namespace {

using testing::DemoFile;
using testing::Exists;
using testing::MakeTempDir;
using testing::ReadFile;
using testing::RunTovik;
using testing::WriteFile;

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); }
  void CopyDemo() { testing::CopyDemoFiles(dir); }
  std::string dir;
};

TEST_F(BatchTest, MakesAGreyPaletteWithoutAWindow) {
  CopyDemo();
  auto r = RunTovik({"secbase.pal", "-e", "PAL[0-63][0-2]=0-63", "-e", "SAVE PAL,GREY.PAL"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string grey = ReadFile(dir + "/GREY.PAL");
  ASSERT_EQ(grey.size(), 768u);
  for (int i = 0; i < 64; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(static_cast<unsigned char>(grey[3 * i + k]), i);
  }
  // The rest of the palette is the demo palette's.
  EXPECT_EQ(grey.substr(192), DemoFile("secbase.PAL").substr(192));
  EXPECT_EQ(r.out, "BM File!\n");  // reading the bitmap notes it, without a wait
}

TEST_F(BatchTest, MessagesGoToStandardErrorWithTheirStatementNumber) {
  CopyDemo();
  auto r = RunTovik({"-e", "L0[0]=1", "-e", "PAL[1][0]", "-e", "INC", "-e", "L0[2]=3"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tovik: statement 2: Syntax ERROR!\ntovik: statement 3: What?\n");
}

TEST_F(BatchTest, ScriptLinesAreNamedByFileAndLine) {
  CopyDemo();
  WriteFile(dir + "/build.txt",
            "# a comment\r\nL0[0-255]=0-255\r\n\r\n   # indented comment\nXYZ[1]=2\nRC 1\n");
  auto r = RunTovik({"-f", "build.txt", "-e", "L0[5]=99999"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tovik: build.txt:5: Unknown Array!...\n"
            "tovik: build.txt:6: What?\n"
            "tovik: statement 4: Overflow!\n");
}

TEST_F(BatchTest, RefusesLinesThatCannotBeTypedAndRunsTheRest) {
  CopyDemo();
  auto r = RunTovik({"-e", "PAL[0][0]={1}", "-e", std::string(78, 'A'), "-e", "PAL[0][0]=5", "-e",
                     "SAVE PAL,OUT.PAL"},
                    dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tovik: statement 1: refused: character code 123"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("tovik: statement 2: refused: 78 characters"), std::string::npos) << r.err;
  EXPECT_EQ(static_cast<unsigned char>(ReadFile(dir + "/OUT.PAL")[0]), 5);
}

TEST_F(BatchTest, UsageErrorsExitWithStatusTwo) {
  EXPECT_EQ(RunTovik({"--no-such-option"}, dir).status, 2);
  EXPECT_EQ(RunTovik({"-f", "missing.txt"}, dir).status, 2);
  EXPECT_EQ(RunTovik({"-f", "."}, dir).status, 2) << "a folder is no script";
  EXPECT_EQ(RunTovik({"-e"}, dir).status, 2);
  EXPECT_EQ(RunTovik({"--screen", "grid"}, dir).status, 2);
}

TEST_F(BatchTest, AScriptThatIsNoFileIsRefusedAtOnce) {
  // A device that never ends once grew the run's memory until it died, and
  // a FIFO without a writer blocked it for ever.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0666), 0);
  struct Case {
    const char* script;
    const char* why;
  };
  for (const Case& c : {Case{"/dev/zero", "it is a device, a FIFO or a socket, not a file"},
                        Case{"fifo", "it is a device, a FIFO or a socket, not a file"},
                        Case{".", "it is a folder"}, Case{"none.txt", "it does not exist"}}) {
    auto r = RunTovik({"-e", "SAVE PAL,NOT.PAL", "-f", c.script}, dir);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err,
              std::string("tovik: cannot read the script ") + c.script + ": " + c.why + "\n");
    EXPECT_FALSE(Exists(dir + "/NOT.PAL")) << "nothing ran";
  }
}

TEST_F(BatchTest, AnIgnoredNameIsAMessage) {
  // The run goes on without the name, on tables the user did not ask for.
  auto r = RunTovik({"palette.txt", "-e", "L0[0]=1"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tovik: ignored: PALETTE.TXT is not a .PAL, .CMP or .BM name of fewer than 12 "
            "characters\n");
}

TEST_F(BatchTest, DefaultNamesInAnEmptyFolderCreateNothing) {
  auto r = RunTovik({"-e", "L0[0-255]=7"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(Exists(dir + "/secbase.PAL"));
  EXPECT_FALSE(Exists(dir + "/secbase.CMP"));
  EXPECT_FALSE(Exists(dir + "/SEC_CMP.bm"));
}

TEST_F(BatchTest, AGivenNameIsGuardedAsInTheWindow) {
  // A name given on the command line is tried as the window does: a missing
  // file is created empty, and its reader refuses the empty file.
  auto r = RunTovik({"new.pal", "-e", "L0[0]=1"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tovik: start-up: Not a Pal-File!\n");
  EXPECT_TRUE(Exists(dir + "/NEW.PAL"));
}

TEST_F(BatchTest, ScreenshotShowsTheScreenAfterTheLastStatement) {
  CopyDemo();
  auto r = RunTovik({"--screenshot", "shot.png", "--scale", "1", "-e", "PAL[0-255][0-2]=0-0"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  FILE* f = std::fopen((dir + "/shot.png").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_stdio(&image, f));
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  std::fclose(f);
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 200u);
  // The whole palette is black now, so the palette strip is black too.
  const size_t strip = (10 * 320 + 30 + 100) * 3;
  EXPECT_EQ(rgb[strip], 0);
  EXPECT_EQ(rgb[strip + 1], 0);
  EXPECT_EQ(rgb[strip + 2], 0);
}

TEST_F(BatchTest, TheExampleScriptsRunCleanly) {
  for (const char* script : {"grey-palette.txt", "darken-greys.txt", "brightness-row.txt"}) {
    CopyDemo();
    auto r = RunTovik({"-f", std::string(TOVIK_SOURCE_DIR) + "/examples/" + script}, dir);
    EXPECT_EQ(r.status, 0) << script << ": " << r.err;
  }
  // Level 0 of the darkened map shows every grey as black, level 31 as itself.
  const std::string dark = ReadFile(dir + "/DARK.CMP");
  ASSERT_EQ(dark.size(), 8320u);
  EXPECT_EQ(dark[0 * 256 + 20], 0);
  EXPECT_EQ(dark[31 * 256 + 20], 20);
  EXPECT_EQ(dark[16 * 256 + 31], 16);
}

}  // namespace
}  // namespace tovik
