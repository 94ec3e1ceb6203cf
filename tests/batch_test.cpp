// The batch mode as a shell sees it: statements and scripts run without a
// window, messages on standard error, and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/pal.h"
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

// A bitmap larger than the table, named at start-up, edited and saved over
// itself: the notice is a line of standard output beside the note, the
// status stays 0, and only the edited byte of the file changes.
TEST_F(BatchTest, ALargeBitmapIsEditedAndSavedWhole) {
  std::string pixels(400 * 256, '\0');
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i % 199);
  const std::string file = EncodeBmHeader(400, 256) + pixels;
  WriteFile(dir + "/BIG.BM", file);
  auto r = RunTovik({"BIG.BM", "-e", "INC BM[0][0],1", "-e", "SAVE BM,BIG.BM"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "BM File!\nBIG.BM: 400 x 256, shown 320 x 182; the rest is kept\n");
  std::string edited = file;
  edited[kBmHeaderSize] = 1;
  EXPECT_EQ(ReadFile(dir + "/BIG.BM"), edited);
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

TEST_F(BatchTest, CheckWritesItsReportToStandardOutputAndFailsOnAFinding) {
  CopyDemo();
  // The demo map gets lighter at some levels of some colours: findings.
  auto found = RunTovik({"-e", "CHECK CMP"}, dir);
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.err, "") << "a report is no message";
  EXPECT_NE(found.out.find("Colour map check: 32 light levels of 256 colours\n"), std::string::npos)
      << found.out;
  EXPECT_NE(
      found.out.find("\nFindings: 115 brighter as the light falls, 0 not their own at level 31\n"),
      std::string::npos)
      << found.out;
  // Every level showing every colour as itself: nothing to find, status 0,
  // and the statements after it still run.
  auto clean =
      RunTovik({"-e", "CMP[0-31][0-255]=0-255", "-e", "CHECK CMP", "-e", "SAVE CMP,OK.CMP"}, dir);
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out,
            "BM File!\n"
            "Colour map check: 32 light levels of 256 colours\n"
            "Full-bright colours, the same entry at every level (not a finding): 0-255\n"
            "Findings: 0 brighter as the light falls, 0 not their own at level 31\n");
  EXPECT_TRUE(Exists(dir + "/OK.CMP"));
}

TEST_F(BatchTest, CheckPalPassesASoundPaletteWhateverTheBitmapLeavesUnused) {
  CopyDemo();
  // The demo palette repeats one brown (212 and 243): a finding.
  EXPECT_EQ(RunTovik({"-e", "CHECK PAL"}, dir).status, 1);
  // With 243 another colour nothing is wrong, although the demo bitmap
  // uses only a few entries: those are listed as information.
  auto sound = RunTovik({"-e", "PAL[243][0-2]=1", "-e", "PAL[243][2]=50", "-e", "CHECK PAL"}, dir);
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_EQ(sound.out,
            "BM File!\n"
            "Palette check: 256 entries, the colour map's 32 levels, the bitmap of 64 x 64\n"
            "Entries the bitmap leaves unused (not a finding): 0-9 13-197 207-255\n"
            "Findings: 0 duplicate colours, 0 shown at no level\n");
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
  CopyDemo();
  auto r = RunTovik({"palette.txt", "-e", "L0[0]=1"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tovik: ignored: PALETTE.TXT is not a .PAL, .CMP or .BM name\n");
}

TEST_F(BatchTest, DefaultNamesInAnEmptyFolderCreateNothing) {
  // Each missing default file is said once, as a note: the status stays 0,
  // so that a script that builds its tables from nothing still succeeds.
  auto r = RunTovik({"-e", "L0[0-255]=7"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "tovik: secbase.PAL is not here: the palette starts empty\n"
            "tovik: secbase.CMP is not here: the colour map starts empty\n"
            "tovik: SEC_CMP.bm is not here: the bitmap starts empty\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(Exists(dir + "/secbase.PAL"));
  EXPECT_FALSE(Exists(dir + "/secbase.CMP"));
  EXPECT_FALSE(Exists(dir + "/SEC_CMP.bm"));
}

TEST_F(BatchTest, AGivenNameIsGuardedAsInTheWindow) {
  // A name given on the command line is tried as the window does: a missing
  // file is said not to exist (a message: status 1) and is not created.
  auto r = RunTovik({"new.pal", "-e", "L0[0]=1"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tovik: secbase.CMP is not here: the colour map starts empty\n"
            "tovik: SEC_CMP.bm is not here: the bitmap starts empty\n"
            "tovik: start-up: File does Not Exist!\n")
      << "a given name is no default: it is the message, not a note";
  EXPECT_FALSE(Exists(dir + "/NEW.PAL"));
  EXPECT_FALSE(Exists(dir + "/new.pal"));
}

TEST_F(BatchTest, OnlyTheMissingDefaultFilesAreNoted) {
  WriteFile(dir + "/secbase.PAL", DemoFile("secbase.PAL"));
  WriteFile(dir + "/SEC_CMP.bm", DemoFile("SEC_CMP.bm"));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-e", "L0[0]=1"},
                                               {"--screenshot", "shot.png"},
                                               {"-f", "script.txt"}}) {
    WriteFile(dir + "/script.txt", "L0[0]=1\n");
    auto r = RunTovik(args, dir);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.err, "tovik: secbase.CMP is not here: the colour map starts empty\n") << args[0];
  }
  CopyDemo();
  auto r = RunTovik({"-e", "L0[0]=1"}, dir);
  EXPECT_EQ(r.err, "") << "nothing to say when every default file is here";
}

TEST_F(BatchTest, LoadOfAMissingNameCreatesNothing) {
  auto r = RunTovik({"-e", "LOAD CMP,LEVEL2.CMP", "-e", "SAVE CMP,OUT.CMP"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tovik: statement 1: File does Not Exist!\n"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(dir + "/LEVEL2.CMP"));
  EXPECT_TRUE(Exists(dir + "/OUT.CMP")) << "SAVE still creates its file";
}

TEST_F(BatchTest, AGivenPathLongerThanTheSystemOpensIsSaidInWords) {
  std::string path = dir;
  while (path.size() < 5042 - 6) path += "/" + std::string(200, 'd');
  path = path.substr(0, 5042 - 6) + "/x.pal";
  auto r = RunTovik({path, "-e", "L0[0]=1"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(": path over 4095 bytes\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Bad Filename"), std::string::npos) << r.err;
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

// How many times `part` stands in `text`.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(BatchTest, AScreenshotIsWrittenAsASaveIs) {
  // Only a regular file is replaced, as SAVE and EXPORT replace one: a link
  // to a device once reported success, a FIFO was written into (or waited
  // on without a reader), a device node was removed when writing it failed.
  ASSERT_EQ(symlink("/dev/null", (dir + "/null.png").c_str()), 0);
  ASSERT_EQ(mkfifo((dir + "/fifo.png").c_str(), 0666), 0);
  const int reader = open((dir + "/fifo.png").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(mkdir((dir + "/shots.png").c_str(), 0777), 0);
  struct stat full {};
  const bool device = stat("/dev/full", &full) == 0 &&
                      mknod((dir + "/full.png").c_str(), S_IFCHR | 0666, full.st_rdev) == 0;
  struct Case {
    const char* name;
    int code;
  };
  std::vector<Case> cases = {
      {"null.png", 68}, {"fifo.png", 68}, {"shots.png", 75}, {"none/shot.png", 76}};
  if (device) cases.push_back({"full.png", 68});  // only root may make the node
  CopyDemo();  // so that standard error holds only the picture's line
  for (const Case& c : cases) {
    auto r = RunTovik({"--screenshot", c.name}, dir);
    EXPECT_EQ(r.status, 1) << c.name;
    // The name and the reason once each, with the code of the file layer.
    EXPECT_EQ(r.err.rfind(std::string("tovik: cannot write ") + c.name + ": ", 0), 0u) << r.err;
    EXPECT_EQ(CountOf(r.err, "cannot write"), 1u) << r.err;
    EXPECT_NE(r.err.find("(code " + std::to_string(c.code) + ")\n"), std::string::npos) << r.err;
  }
  char byte = 0;
  EXPECT_EQ(read(reader, &byte, 1), -1) << "the FIFO was written into";
  close(reader);
  struct stat after {};
  EXPECT_EQ(lstat((dir + "/null.png").c_str(), &after), 0);
  EXPECT_TRUE(S_ISLNK(after.st_mode));
  if (device) {
    EXPECT_EQ(lstat((dir + "/full.png").c_str(), &after), 0) << "the device node was removed";
    EXPECT_TRUE(S_ISCHR(after.st_mode));
  }
  EXPECT_FALSE(Exists(dir + "/none"));
}

TEST_F(BatchTest, AFileSizeLimitIsAFullDiskAndTheRunGoesOn) {
  // Under `ulimit -f` a write past the limit once ended the run with
  // SIGXFSZ (status 153) half way through its file.
  CopyDemo();
  WriteFile(dir + "/OLD.PNG", "an old picture");
  WriteFile(dir + "/OLD.CMP", "an old colour map");
  const std::string sh = testing::FindOnPath("sh");
  ASSERT_FALSE(sh.empty());
  // 4 blocks are 2 or 4 KiB as the shell counts them: a palette (768 bytes)
  // fits, a colour map (8320) and the screen's picture (about 8 KiB) do not.
  auto r = testing::RunProgram(
      sh,
      {"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", TOVIK_PROGRAM, "-e", "SAVE CMP,OLD.CMP", "-e",
       "SAVE CMP,NEW.CMP", "-e", "SAVE PAL,SMALL.PAL", "--screenshot", "OLD.PNG"},
      dir);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err,
            "tovik: statement 1: 61 Bad Filename or Device!\n"
            "tovik: statement 2: 61 Bad Filename or Device!\n"
            "tovik: cannot write OLD.PNG: disk full (code 61)\n");
  EXPECT_EQ(ReadFile(dir + "/OLD.CMP"), "an old colour map");
  EXPECT_FALSE(Exists(dir + "/NEW.CMP"));
  EXPECT_EQ(ReadFile(dir + "/SMALL.PAL"), DemoFile("secbase.PAL")) << "the run went on";
  EXPECT_EQ(ReadFile(dir + "/OLD.PNG"), "an old picture");
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto at = [&](size_t i) {
    int v = 0;
    for (size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(png[i + k]);
    return v;
  };
  return {at(16), at(20)};
}

// What the README's first commands write, against the demo files they start
// from: a run on empty tables would pass the status checks as well.
void GreyRampOverTheDemoPalette(const std::string& demo) {
  const std::string grey = ReadFile(demo + "/GREY.PAL");
  ASSERT_EQ(grey.size(), 768u);
  EXPECT_EQ(static_cast<unsigned char>(grey[3 * 63]), 63);
  EXPECT_EQ(grey.substr(192), DemoFile("secbase.PAL").substr(192)) << "the rest is the demo's";
}

void DarkenedGreysOverTheDemoMap(const std::string& demo) {
  const std::string dark = ReadFile(demo + "/DARK.CMP");
  const std::string cmp = DemoFile("secbase.CMP");
  ASSERT_EQ(dark.size(), 8320u);
  for (int level = 0; level < 32; ++level) {
    EXPECT_EQ(dark.substr(level * 256 + 32, 224), cmp.substr(level * 256 + 32, 224))
        << "level " << level << " outside the grey ramp is the demo map's";
  }
}

void MainScreenAtScale2(const std::string& demo) {
  EXPECT_EQ(PngSize(ReadFile(demo + "/main.png")), std::make_pair(640, 400));
}

// Every shell example of the README that runs tovik ("tovik ..." or
// "$ tovik ..." in an indented block), as a new user copies it: run by the
// shell, literally, in demo/ as ./run-editor leaves it (the demo files under
// their default names, examples/ beside it), with the build on PATH as the
// README says. Each gives what the README says it gives.
TEST_F(BatchTest, TheReadmesCommandsRunAsWritten) {
  const std::string readme = ReadFile(std::string(TOVIK_SOURCE_DIR) + "/README.md");
  std::vector<std::string> commands;
  for (size_t at = readme.find("\n    "); at != std::string::npos;
       at = readme.find("\n    ", at + 1)) {
    const size_t end = readme.find('\n', at + 1);
    std::string line = readme.substr(at + 5, end - at - 5);
    if (line.rfind("$ ", 0) == 0) line.erase(0, 2);
    // The window title names the program too, but is no command.
    if (line.rfind("tovik ", 0) == 0 && line.rfind("tovik - ", 0) != 0) commands.push_back(line);
  }
  const size_t section = readme.find("\n## Without a window\n");
  ASSERT_NE(section, std::string::npos);
  EXPECT_NE(readme.find("In `demo/`", section), std::string::npos)
      << "the section says where its commands run";

  struct Expected {
    const char* command;
    int status;
    const char* writes;  // the file the command writes, or nullptr
    const char* out;     // what standard output starts with
    void (*check)(const std::string& demo) = nullptr;
  };
  const Expected expected[] = {
      {R"(tovik secbase.pal -e "PAL[0-63][0-2]=0-63" -e "SAVE PAL,GREY.PAL")", 0, "GREY.PAL",
       "BM File!\n", GreyRampOverTheDemoPalette},
      {"tovik -f ../examples/darken-greys.txt", 0, "DARK.CMP", "BM File!\n",
       DarkenedGreysOverTheDemoMap},
      {"tovik --screenshot main.png --scale=2", 0, "main.png", "BM File!\n", MainScreenAtScale2},
      {R"(tovik secbase.PAL -e "PAL[0-255][0-2]=0-63" -e "SAVE PAL,GREY.PAL")", 0, "GREY.PAL",
       "BM File!\n"},
      {R"(tovik -e "L0[0-255]=0-255" -e "SORT L0[0-255],11" --screenshot row.png)", 0, "row.png",
       "BM File!\n"},
      {"tovik secbase.PAL -f ../examples/fade-colour-map.txt   # in demo/: writes FADED.CMP", 0,
       "FADED.CMP", "BM File!\n"},
      {R"(tovik -e "CHECK CMP")", 1, nullptr,
       "BM File!\nColour map check: 32 light levels of 256 colours\n"
       "Colour 1 is brighter than one level up, at level 19\n"},
      {R"(tovik -e "FADE CMP[0-31][0-255],0,0,0" -e "CHECK CMP" | tail -1)", 0, nullptr,
       "Findings: 7 brighter as the light falls, 0 not their own at level 31\n"},
  };
  std::vector<std::string> listed;
  for (const Expected& e : expected) listed.push_back(e.command);
  std::vector<std::string> sorted_commands = commands;
  std::sort(sorted_commands.begin(), sorted_commands.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(sorted_commands, listed) << "every command of the README, and only those, is here";
  EXPECT_NE(readme.find("Findings: 115 brighter as the light falls"), std::string::npos);

  const std::string bin =
      std::string(TOVIK_PROGRAM).substr(0, std::string(TOVIK_PROGRAM).rfind('/'));
  const char* path = std::getenv("PATH");
  const std::string env = "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin");
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.command);
    // A fresh demo/ for each, as ./run-editor leaves it.
    const std::string top = MakeTempDir();
    ASSERT_EQ(mkdir((top + "/demo").c_str(), 0755), 0);
    testing::CopyDemoFiles(top + "/demo");
    ASSERT_EQ(mkdir((top + "/examples").c_str(), 0755), 0);
    for (const char* script : {"darken-greys.txt", "fade-colour-map.txt"}) {
      WriteFile(top + "/examples/" + script,
                ReadFile(std::string(TOVIK_SOURCE_DIR) + "/examples/" + script));
    }
    const auto r = testing::RunProgram("/bin/bash", {"-c", e.command}, top + "/demo", {env});
    EXPECT_EQ(r.status, e.status) << r.err;
    EXPECT_EQ(r.out.rfind(e.out, 0), 0u) << r.out;
    if (std::string(e.command).find("CHECK") != std::string::npos && e.status == 1) {
      EXPECT_NE(r.out.find("\nFindings: 115 brighter as the light falls, 0 not their own at "
                           "level 31\n"),
                std::string::npos);
    }
    if (std::string(e.command).find('|') == std::string::npos) {
      EXPECT_EQ(r.err, "");
    }
    if (e.writes != nullptr) {
      EXPECT_TRUE(Exists(top + "/demo/" + e.writes)) << e.writes;
    }
    if (e.check != nullptr) e.check(top + "/demo");
  }
}

TEST_F(BatchTest, TheExampleScriptsRunCleanly) {
  for (const char* script :
       {"grey-palette.txt", "darken-greys.txt", "brightness-row.txt", "paint-program.txt",
        "fade-colour-map.txt", "tune-palette.txt", "palette-ramps.txt"}) {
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
  // The bitmap went out as a picture and came back the same.
  EXPECT_EQ(ReadFile(dir + "/PICTURE.BM"), DemoFile("SEC_CMP.bm"));
  // The faded map keeps 224..255 full-bright and darkens nothing onto them.
  const std::string faded = ReadFile(dir + "/FADED.CMP");
  ASSERT_EQ(faded.size(), 8320u);
  for (int level = 0; level < 32; ++level) {
    for (int c = 0; c < 256; ++c) {
      const auto e = static_cast<unsigned char>(faded[level * 256 + c]);
      if (c >= 224) {
        EXPECT_EQ(e, c) << level;
      } else {
        EXPECT_LT(e, 224) << level << ", " << c;
      }
    }
  }
  // The ramps keep their ends and fill what lies between: the blue to the
  // yellow by teal at its middle entry.
  const std::string ramps = ReadFile(dir + "/RAMPS.PAL");
  ASSERT_EQ(ramps.size(), 768u);
  const auto entry = [&](int e) { return ramps.substr(3 * e, 3); };
  EXPECT_EQ(entry(192), std::string("\x02\x04\x18", 3));
  EXPECT_EQ(entry(207), std::string("\x3f\x3f\x1e", 3));
  EXPECT_EQ(entry(199), std::string("\x00\x23\x23", 3));
  EXPECT_EQ(entry(239), std::string("\x3f\x28\x00", 3));
}

TEST_F(BatchTest, TheReorderExampleKeepsTheColoursOfEveryPixelAtEveryLevel) {
  CopyDemo();
  auto r = RunTovik({"-f", std::string(TOVIK_SOURCE_DIR) + "/examples/reorder-palette.txt"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto pal = DecodePal(AsBytes(DemoFile("secbase.PAL"))).value;
  const auto cmp = DecodeCmp(AsBytes(DemoFile("secbase.CMP"))).value;
  const auto bm = DecodeBm(AsBytes(DemoFile("SEC_CMP.bm"))).value;
  const auto new_pal = DecodePal(AsBytes(ReadFile(dir + "/REORDER.PAL"))).value;
  const auto new_cmp = DecodeCmp(AsBytes(ReadFile(dir + "/REORDER.CMP"))).value;
  const auto new_bm = DecodeBm(AsBytes(ReadFile(dir + "/REORDER.BM"))).value;
  ASSERT_TRUE(pal && cmp && bm && new_pal && new_cmp && new_bm);
  ASSERT_EQ(new_bm->size_x, bm->size_x);
  ASSERT_EQ(new_bm->size_y, bm->size_y);
  EXPECT_NE(*new_pal, *pal) << "the example changed the order";
  for (int level = 0; level < 32; ++level) {
    for (int y = 0; y < bm->size_y; ++y) {
      for (int x = 0; x < bm->size_x; ++x) {
        const int old_entry = (*cmp)[level * 256 + bm->at(y, x)];
        const int new_entry = (*new_cmp)[level * 256 + new_bm->at(y, x)];
        ASSERT_EQ((*new_pal)[new_entry], (*pal)[old_entry]) << level << ": " << y << ", " << x;
      }
    }
  }
}

TEST_F(BatchTest, ExportsAndImportsReportOnStandardOutputAndFaultsOnStandardError) {
  CopyDemo();
  WriteFile(dir + "/bad.gpl", "GIMP Palette\n1 2 3\n4 5 six\n");
  auto r = RunTovik({"-e", "EXPORT PAL,GAME.GPL", "-e", "IMPORT PAL,GAME.GPL", "-e",
                     "IMPORT PAL,BAD.GPL", "-e", "IMPORT BM,MISSING.PNG", "-e", "SAVE PAL,OUT.PAL"},
                    dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "BM File!\n256 colours read (GIMP palette)\n");
  EXPECT_EQ(r.err,
            "tovik: statement 3: BAD.GPL: line 3: not 3 numbers 0..255\n"
            "tovik: statement 4: MISSING.PNG: no such file\n");
  EXPECT_EQ(ReadFile(dir + "/OUT.PAL"), DemoFile("secbase.PAL"))
      << "a refused file changed nothing";
  EXPECT_FALSE(Exists(dir + "/MISSING.PNG")) << "IMPORT creates no file";

  // A clean run of an import is a success.
  r = RunTovik({"-e", "IMPORT PAL,GAME.GPL"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(BatchTest, TheCheckExampleReportsBothTablesAndFailsOnTheDemoFiles) {
  CopyDemo();
  auto r =
      RunTovik({"-f", std::string(TOVIK_SOURCE_DIR) + "/examples/check-before-shipping.txt"}, dir);
  EXPECT_EQ(r.status, 1) << "the demo files have findings";
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\nPalette check: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nColour map check: "), std::string::npos) << r.out;
}

TEST_F(BatchTest, FadeMakesTheMapsTheReadmeDescribes) {
  CopyDemo();
  auto r = RunTovik({"-e", "FADE CMP[0-31][0-255],0,0,0", "-e", "SAVE CMP,DARK.CMP", "-e",
                     "FADE CMP[0-31][0-255],20,24,30", "-e", "SAVE CMP,FOG.CMP"},
                    dir);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string dark = ReadFile(dir + "/DARK.CMP");
  const std::string fog = ReadFile(dir + "/FOG.CMP");
  ASSERT_EQ(dark.size(), 8320u);
  ASSERT_EQ(fog.size(), 8320u);
  const auto at = [](const std::string& map, int level, int c) {
    return static_cast<unsigned char>(map[level * 256 + c]);
  };
  // The red 40 down its own ramp, then black; the white 31 through the greys.
  EXPECT_EQ(at(dark, 31, 40), 40);
  EXPECT_EQ(at(dark, 24, 40), 38);
  EXPECT_EQ(at(dark, 16, 40), 36);
  EXPECT_EQ(at(dark, 8, 40), 33);
  EXPECT_EQ(at(dark, 0, 40), 0);
  EXPECT_EQ(at(dark, 16, 31), 16);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(at(fog, 0, c), 234) << c;
}

}  // namespace
}  // namespace tovik
