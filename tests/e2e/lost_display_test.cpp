// A display that goes away under the editor, or a signal from outside, ends
// the run: the unsaved tables are kept in the recovery folder, and the exit
// status says the run did not end by the user's choice.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/window_fixture.h"

namespace tovik::e2e {
namespace {

namespace fs = std::filesystem;

// The steps the ways out share: an unsaved change before, and the kept
// palette after.
class EndingTheRun : public WindowTest {
 protected:
  void StartAndChangeThePalette() {
    Step("start");
    StartEditor();
    Step("a statement changes the palette, which is not saved");
    Type("PAL[0][0]=9");
    Press(key::kEnter);
    ExpectWindowShowsReplay("the palette changed");
  }

  // Checks standard error for `said` and the kept palette.
  void ExpectThePaletteKept(const std::string& said) {
    const std::string err = ReadWholeFile(Folder() + "/tovik.err");
    if (err.find(said) == std::string::npos ||
        err.find("tovik: unsaved palette kept in ") == std::string::npos) {
      Fail("standard error says: " + err);
    }

    Step("the palette is in the recovery folder, the user's file as it was");
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(Folder() + "/state/tovik/recovery")) {
      kept.push_back(entry.path());
    }
    if (kept.size() != 1) Fail(std::to_string(kept.size()) + " recovery folders");
    const std::string palette = ReadWholeFile((kept[0] / "secbase.PAL").string());
    const std::string original = ReadWholeFile(Folder() + "/secbase.PAL");
    if (palette.size() != 768 || palette[0] != 9) {
      Fail("the recovered palette is not the edited one");
    }
    if (palette.substr(1) != original.substr(1) || original[0] == 9) {
      Fail("the recovered palette differs elsewhere, or the user's file changed");
    }
  }
};

enum class Loss { ConnectionKilled, ServerEnded };

class LosingTheDisplay : public EndingTheRun, public ::testing::WithParamInterface<Loss> {};

TEST_P(LosingTheDisplay, KeepsTheUnsavedWorkAndEndsWithStatus1) {
  StartAndChangeThePalette();
  Step(GetParam() == Loss::ServerEnded ? "the X server ends"
                                       : "the window system drops the editor");
  if (GetParam() == Loss::ServerEnded) {
    EndDisplay();
  } else {
    KillEditorsConnection();
  }
  ExpectExit(1);
  ExpectThePaletteKept("tovik: the display went away; the run ends\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, LosingTheDisplay,
                         ::testing::Values(Loss::ConnectionKilled, Loss::ServerEnded),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                           // gtest makes this part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return info.param == Loss::ServerEnded ? std::string("ServerEnds")
                                                                  : std::string("ConnectionKilled");
                         });

// A signal from outside ends the run as the display's loss does, keeping the
// unsaved work, and the status is the shell's for a process the signal
// stopped: 128 plus its number.
class StoppingTheRun : public EndingTheRun, public ::testing::WithParamInterface<int> {};

TEST_P(StoppingTheRun, KeepsTheUnsavedWorkAndEndsWith128PlusTheSignal) {
  StartAndChangeThePalette();
  Step("the signal");
  SignalEditor(GetParam());
  ExpectExit(128 + GetParam());
  ExpectThePaletteKept("");
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppingTheRun, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "Term"
                                              : info.param == SIGINT ? "Interrupt"
                                                                     : "HangUp");
                         });

// A name may hold a tab and a line break: the window's run ended by SIGTERM
// keeps the palette under it, --recover lists it on one line and copies it
// back under the same name.
TEST_F(EndingTheRun, ANameWithATabAndALineBreakIsKeptListedAndCopiedBack) {
  const std::string name = "a\tb\nc.pal";
  const std::string palette = ReadWholeFile(Folder() + "/secbase.PAL");
  {
    std::ofstream copy(Folder() + "/" + name, std::ios::binary);
    copy << palette;
  }
  Step("start on the palette of that name");
  StartEditor({name});
  Type("PAL[0][0]=9");
  Press(key::kEnter);
  ExpectWindowShowsReplay("the palette changed");
  SignalEditor(SIGTERM);
  ExpectExit(143);

  Step("--recover lists the name on one line");
  const std::vector<std::string> env = {"XDG_STATE_HOME=" + Folder() + "/state",
                                        "HOME=" + Folder()};
  const RunResult list = RunProgram({TOVIK_PROGRAM, "--recover"}, env, kWaitSeconds, Folder());
  if (list.status != 0 || std::count(list.out.begin(), list.out.end(), '\n') != 3 ||
      list.out.find("palette ") == std::string::npos ||
      list.out.find("\\tB\\nC.PAL") == std::string::npos) {
    Fail("--recover said: " + list.out + list.err);
  }

  Step("--recover copies it back under its name");
  const std::string out = Folder() + "/out";
  fs::create_directory(out);
  const RunResult copy = RunProgram({TOVIK_PROGRAM, "--recover", "1", out}, env, kWaitSeconds);
  std::vector<fs::path> copied;
  for (const auto& entry : fs::directory_iterator(out)) copied.push_back(entry.path());
  if (copy.status != 0 || copied.size() != 1) Fail("--recover 1 said: " + copy.out + copy.err);
  std::string lower = copied[0].filename().string();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != name) Fail("copied as " + copied[0].string());
  std::string edited = palette;
  edited[0] = 9;
  if (ReadWholeFile(copied[0].string()) != edited) Fail("the copy is not the edited palette");
}

// The next start in the folder offers what the killed run kept: R restores
// it (the palette unsaved again), and the work is not offered after that;
// Esc forgets what the next run kept.
TEST_F(EndingTheRun, TheNextStartOffersTheKeptWorkAndItsAnswersAreFinal) {
  StartAndChangeThePalette();
  SignalEditor(SIGTERM);
  ExpectExit(143);
  const auto folders = [this] {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(Folder() + "/state/tovik/recovery")) {
      kept.push_back(entry.path());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
  };

  Step("the next start offers it; R restores the palette, unsaved");
  StartEditor();
  Type("r");
  ExpectWindowTitle("tovik - secbase.PAL* secbase.CMP SEC_CMP.bm - F1 help");
  if (!fs::exists(folders().back() / "ANSWERED.txt")) Fail("the restored work is still on offer");

  Step("the window closed keeps the restored palette again; the next start forgets it on Esc");
  CloseWindow();
  ExpectExit(0);
  if (folders().size() != 2) Fail(std::to_string(folders().size()) + " recovery folders");
  StartEditor();
  Press(key::kEsc);
  // Esc answered the offer, so the main screen is still there to type on.
  Type("PAL[0][0]=9");
  Press(key::kEnter);
  ExpectWindowTitle("tovik - secbase.PAL* secbase.CMP SEC_CMP.bm - F1 help");
  if (!fs::exists(folders().back() / "ANSWERED.txt")) Fail("the forgotten work is still on offer");
  SignalEditor(SIGTERM);
  ExpectExit(143);
}

}  // namespace
}  // namespace tovik::e2e
