// Saves killed at random moments: the real program saves a palette and a
// bitmap over and over, and to new names, and is killed with SIGKILL at a
// random time, again and again. After every kill each file is its old
// content or a whole new one, a new name is absent or whole, and the next
// run saves at once and leaves no temporary file behind.
//
// The loop is bounded in time as well as in count: it makes at most 200
// kills and stops after 10 s once it has made its first 40. Those fall one
// in each fortieth of the first quarter of a run (the program's start and
// its first rounds of saves, each slice shorter than a round), so that
// every kind of save the script makes (the palette, the bitmap with its
// tail, a new name) is cut however slow the machine is at the moment; the
// others fall anywhere in the run. A busy machine makes fewer kills, never
// fewer than those.
//
// TOVIK_KILLS=2000 TOVIK_KILL_SECONDS=600 ctest -L slow     runs longer
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/process.h"

namespace tovik {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return testing::ReadFile(path.string()); }
void Write(const fs::path& path, const std::string& data) {
  testing::WriteFile(path.string(), data);
}

pid_t Start(const fs::path& dir, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    std::string program = TOVIK_PROGRAM;
    argv.push_back(program.data());
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// A whole number from the environment, or `otherwise`.
int Setting(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : otherwise;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The palette and the bitmap the run starts from. The bitmap file is longer
// than its pixels, so every save copies its tail.
std::string FirstPalette() {
  std::string p(768, '\0');
  for (size_t i = 1; i < p.size(); ++i) p[i] = static_cast<char>(i % 64);
  return p;
}
std::string FirstBitmap() {
  std::string b("BM \x1e\x0a\x00\x0a\x00", 8);
  b += std::string(24, '\0');
  for (int i = 0; i < 100; ++i) b.push_back(static_cast<char>(10 + i));
  for (int i = 0; i < 200000; ++i) b.push_back(static_cast<char>(i % 251));
  return b;
}

// A file as one of the saves leaves it: the first content with its first
// cell (byte `at`) 0, 1 or 2.
bool OneOfTheSaves(const std::string& got, const std::string& first, size_t at) {
  if (got.size() != first.size()) return false;
  std::string with = first;
  for (char v : {'\0', '\1', '\2'}) {
    with[at] = v;
    if (got == with) return true;
  }
  return false;
}

std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".tovik-") != std::string::npos) found.push_back(name);
  }
  return found;
}

TEST(KillDuringSave, EveryKillLeavesOldOrNewFilesAndTheNextSaveWorks) {
  const int kills = Setting("TOVIK_KILLS", 200);
  const auto budget = std::chrono::seconds(Setting("TOVIK_KILL_SECONDS", 10));
  // The kills every run makes, however long they take: one in each of as
  // many equal slices of the first quarter of a run.
  const int spread = std::min(kills, 40);
  char pattern[] = "/tmp/tovik-kills-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string palette = FirstPalette();
  const std::string bitmap = FirstBitmap();
  Write(dir / "T.PAL", palette);
  Write(dir / "T.BM", bitmap);
  constexpr int kRounds = 20;
  std::string script;
  for (int i = 0; i < kRounds; ++i) {
    for (int v : {1, 2}) {
      script += "PAL[0][0]=" + std::to_string(v) + "\nSAVE PAL,T.PAL\n";
      script += "BM[0][0]=" + std::to_string(v) + "\nSAVE BM,T.BM\n";
      script += "SAVE PAL,N" + std::to_string(i) + ".PAL\n";
    }
  }
  Write(dir / "saves.txt", script);
  const std::vector<std::string> run = {"T.PAL", "T.BM", "-f", "saves.txt"};

  // How long a whole run takes here, so that the kills fall all over it:
  // the middle of three runs, as a busy machine makes some runs slow.
  std::vector<long> runs_us;
  for (int r = 0; r < 3; ++r) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(Start(dir, run)), 0) << "a run that is not killed saves everything";
    const auto whole = std::chrono::steady_clock::now() - start;
    runs_us.push_back(
        static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(whole).count()));
  }
  std::sort(runs_us.begin(), runs_us.end());
  const long whole_us = std::max<long>(1000, runs_us[1]);

  std::mt19937 random(20261224);
  int left_named = 0;
  int made = 0;
  const auto loop_start = std::chrono::steady_clock::now();
  for (int k = 0; k < kills; ++k) {
    if (k >= spread && std::chrono::steady_clock::now() - loop_start >= budget) break;
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    for (int i = 0; i < kRounds; ++i) fs::remove(dir / ("N" + std::to_string(i) + ".PAL"));
    const long quarter_us = whole_us / 4;
    const long at_us = k < spread
                           ? (k * quarter_us + static_cast<long>(random() % quarter_us)) / spread
                           : static_cast<long>(random() % whole_us);
    const pid_t pid = Start(dir, run);
    std::this_thread::sleep_for(std::chrono::microseconds(at_us));
    kill(pid, SIGKILL);
    Wait(pid);
    ++made;

    ASSERT_TRUE(OneOfTheSaves(Read(dir / "T.PAL"), palette, 0)) << "the palette is torn";
    ASSERT_TRUE(OneOfTheSaves(Read(dir / "T.BM"), bitmap, 32)) << "the bitmap is torn";
    for (int i = 0; i < kRounds; ++i) {
      const fs::path n = dir / ("N" + std::to_string(i) + ".PAL");
      if (fs::exists(n)) {
        ASSERT_TRUE(OneOfTheSaves(Read(n), palette, 0)) << n << " is empty or torn";
      }
    }
    // Only between naming a whole new file and renaming it over the old one
    // can a kill leave a temporary file, and that file is whole.
    const std::vector<std::string> left = Temporaries(dir);
    ASSERT_LE(left.size(), 1u);
    for (const std::string& name : left) {
      ++left_named;
      const std::string data = Read(dir / name);
      ASSERT_TRUE(OneOfTheSaves(data, palette, 0) || OneOfTheSaves(data, bitmap, 32)) << name;
    }

    ASSERT_EQ(Wait(Start(dir, {"T.PAL", "T.BM", "-e", "SAVE PAL,T.PAL", "-e", "SAVE BM,T.BM"})), 0)
        << "the next save failed";
    ASSERT_EQ(Temporaries(dir), std::vector<std::string>{}) << "the next save left debris";
  }
  std::cout << made << " kills in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - loop_start)
                   .count()
            << " ms (a whole run " << whole_us / 1000 << " ms); " << left_named
            << " left a whole file under its temporary name, which the next save removed\n";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tovik
