// Replays the fuzz targets' seeds, the corpus their last run grew and every
// past finding through the targets' own bodies, so that each ctest run (and
// its sanitizer build) checks them without the fuzzer. A target that meets
// something wrong aborts the test program, naming what it met.
//
// fuzz/seeds/<target>/ holds the hand-made starting inputs, fuzz/corpus/
// <target>/ the minimised corpus that scripts/fuzz.sh --keep-corpus kept, and
// fuzz/regressions/<target>/ the inputs that once were findings; each stays
// there after its fix, as a test that it stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/startup.h"
#include "files/file_system.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "platform/platform.h"

namespace tovik::fuzz {

// Test names and failures show a target by its name.
void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsCorpusAndPastFindingsRunClean) {
  const Target& target = GetParam();
  const fs::path root = TOVIK_FUZZ_DIR;
  const std::vector<fs::path> seeds = InputsIn(root / "seeds" / target.name);
  EXPECT_FALSE(seeds.empty()) << "no seeds for " << target.name;
  std::vector<fs::path> inputs = seeds;
  for (const char* folder : {"corpus", "regressions"}) {
    for (const fs::path& p : InputsIn(root / folder / target.name)) inputs.push_back(p);
  }
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<uint8_t> bytes = FileBytes(input);
    target.run({bytes.data(), bytes.size()});
  }
}

TEST_P(FuzzReplay, EmptyAndOneByteInputsRunClean) {
  const Target& target = GetParam();
  target.run({});
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    target.run({&byte, 1});
  }
}

// Everything of an editor that an input can change and a later input could
// meet: the tables and the rest of the workspace that statements and keys
// use, the screen, the session's place and every file.
struct Seen {
  Workspace ws;
  std::vector<uint8_t> pixels;
  std::vector<std::string> text;
  Next resume;
  std::map<std::string, std::string> files;
  // The edit history, which comes back beside the session.
  size_t undo_steps;
  size_t redo_steps;
  size_t history_bytes;
};

Seen Look(Editor& e) {
  const EditHistory& h = e.s().edits.history;
  Seen seen{
      e.ws,     e.backend.display().Pixels(), {}, e.s().resume, {}, h.UndoSteps(), h.RedoSteps(),
      h.Bytes()};
  for (int row = 1; row <= Display::kRows; ++row) {
    seen.text.push_back(e.backend.display().TextRowString(row));
  }
  std::vector<std::string> names;
  e.fs.ListDir("/", &names);
  for (const std::string& name : names) {
    std::string data;
    ReadWholeFile(e.fs, "/" + name, &data);
    seen.files[name] = data;
  }
  return seen;
}

void ExpectSame(const Seen& a, const Seen& b) {
  EXPECT_EQ(a.ws.PAL, b.ws.PAL);
  EXPECT_EQ(a.ws.CMP, b.ws.CMP);
  EXPECT_EQ(a.ws.LRows, b.ws.LRows);
  EXPECT_EQ(a.ws.BM, b.ws.BM);
  EXPECT_EQ(a.ws.BmSizeX, b.ws.BmSizeX);
  EXPECT_EQ(a.ws.CommandLine, b.ws.CommandLine);
  EXPECT_EQ(a.ws.CommandHistory, b.ws.CommandHistory);
  EXPECT_EQ(a.ws.HistoryCount, b.ws.HistoryCount);
  EXPECT_EQ(a.ws.CurrentColour, b.ws.CurrentColour);
  EXPECT_EQ(a.ws.PalFileName, b.ws.PalFileName);
  EXPECT_EQ(a.ws.PaletteUnsaved, b.ws.PaletteUnsaved);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.resume, b.resume);
  EXPECT_EQ(a.files, b.files);
  EXPECT_EQ(a.undo_steps, b.undo_steps);
  EXPECT_EQ(a.redo_steps, b.redo_steps);
  EXPECT_EQ(a.history_bytes, b.history_bytes);
}

// The targets run every input on one editor that they put back as it was
// saved: after statements that save files, change every table and leave the
// main screen, and after the grid's Esc ends the run, the editor is again
// exactly the one saved, files included.
TEST(FuzzEditor, RestorePutsBackTheEditorAsItWasSaved) {
  Editor e([](FileSystem& fs) { PutSampleFiles(fs, 7); });
  InitialiseWorkspace(e.ws, 3);
  RunUntilIdle(e.s(), StartUp(e.s(), TakeFileNames(e.ws, "")));
  const int saved = e.Save();
  const Seen before = Look(e);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A committed line stays on the command line; Ctrl+Home clears it for
    // the next.
    for (const char* line : {"SAVE PAL,NEW.PAL", "PAL[0-255][0-2]=9", "SAVE BM,SECBASE.PAL"}) {
      e.backend.PushExtended(keys::kCtrlHome);
      e.backend.PushText(line);
      e.backend.PushKey(keys::Char(keys::kEnter));
    }
    e.backend.PushExtended(keys::kF2);
    e.backend.PushKey(keys::Char(keys::kEsc));
    try {
      RunUntilIdle(e.s(), e.s().resume);
    } catch (const RunEnd&) {
    }
    const Seen after = Look(e);
    fprintf(stderr, "DBG pal0=%d started=%d undo=%zu line=[%s] row24=[%s]\n", e.ws.PAL[0][0],
            e.s().edits.history.Started(), e.s().edits.history.UndoSteps(),
            e.ws.CommandLine.c_str(), e.backend.display().TextRowString(24).c_str());
    EXPECT_NE(after.files, before.files) << "the session changed the files";
    EXPECT_GT(after.undo_steps, before.undo_steps) << "the statements are undo steps";
    e.Restore(saved);
    ExpectSame(Look(e), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tovik::fuzz
