// What the three writers share: a failure at any call of the file system
// leaves the old file whole, the workspace as it was, and one soft report.
#include <cerrno>
#include <functional>

#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::BmFile;
using testing_files::Harness;
using testing_files::PixelPattern;
using testing_files::SameBytes;

// `path` is lower case while the lambdas in kWriters pass an upper-case name, so a call through
// `write` also has to find the old file under a name that differs in case.
struct Writer {
  const char* name;
  const char* path;  // of the file written over
  std::function<bool(Harness&)> write;
  FileKind kind;
};

// The order counts: the length test takes entries 0 and 1 as the palette and the colour map, with
// their own sizes.
const Writer kWriters[] = {
    {"WritePal", "/a.pal", [](Harness& h) { return WritePal(h, "A.PAL"); }, FileKind::Palette},
    {"WriteCmp", "/a.cmp", [](Harness& h) { return WriteCmp(h, "A.CMP"); }, FileKind::ColourMap},
    {"WriteBm", "/a.bm", [](Harness& h) { return WriteBm(h, "SEC_CMP.bm", "A.BM"); },
     FileKind::Bitmap},
};

// Gives the writers tables they can encode: the values below stay within 0..255, so a refusal in
// these tests comes from the file system and not from a cell.
void Prepare(Harness& h, const Writer& writer) {
  h.Put(writer.path, PixelPattern(9000));  // longer than every new file
  h.Put("/SEC_CMP.bm", BmFile(2, 2, "abcd"));
  for (int i = 0; i < kPalEntries; ++i) h.ws.PAL[i] = {int16_t(i % 64), 2, 3};
  for (int i = 0; i < kCmpEntries; ++i) h.ws.CMP[i] = int16_t(i % 256);
  h.ws.BmSizeX = 20;
  h.ws.BmSizeY = 10;
  for (int r = 0; r < 10; ++r) {
    // Runs from 0 to 9 * 20 + 19 = 199, a different byte for each cell of the 20 x 10 bitmap, so a
    // swapped row and column would change the file.
    for (int k = 0; k < 20; ++k) h.ws.BM[r][k] = int16_t(r * 20 + k);
  }
  // Set beforehand so that a failed writer can be seen to leave its own flag standing.
  h.ws.PaletteUnsaved = h.ws.ColourMapUnsaved = h.ws.BitmapUnsaved = true;
  h.Arm();
}

// Works in two passes for each writer. A clean run records the bytes written and how often each
// kind of call was made; then every one of those calls is made to fail in turn, in a run of its
// own. Three writes, for example, give 3 x 2 = 6 runs, one for each error.
TEST(Writers, AFailureAtAnyCallLeavesTheOldFileAndTheWorkspaceAsTheyWere) {
  const FsCall kinds[] = {FsCall::Open,    FsCall::Read,     FsCall::Write,       FsCall::Flush,
                          FsCall::Close,   FsCall::SetMode,  FsCall::Rename,      FsCall::Stat,
                          FsCall::ListDir, FsCall::ReadLink, FsCall::OpenUnnamed, FsCall::Link,
                          FsCall::Lock};
  for (const Writer& writer : kWriters) {
    std::string written;
    std::array<int, kFsCallKinds> counts{};
    {
      Harness h;
      Prepare(h, writer);
      ASSERT_TRUE(writer.write(h)) << writer.name;
      written = h.Get(writer.path);
      for (FsCall kind : kinds) counts[static_cast<int>(kind)] = h.fs.Calls(kind);
    }
    for (FsCall kind : kinds) {
      // A failure of these kinds has to make the writer return false. A writer may survive a
      // failure of the others, but then its result has to equal the clean run.
      const bool must_fail = kind == FsCall::Open || kind == FsCall::Write ||
                             kind == FsCall::Flush || kind == FsCall::Rename ||
                             kind == FsCall::OpenUnnamed || kind == FsCall::Link;
      if (must_fail) {
        // Without this a kind that was not called would give a loop of no rounds, and the test
        // would pass without having tried it.
        EXPECT_GT(counts[static_cast<int>(kind)], 0) << writer.name;
      }
      for (int n = 1; n <= counts[static_cast<int>(kind)]; ++n) {
        for (int error : {ENOSPC, EIO}) {
          SCOPED_TRACE(std::string(writer.name) + ": " + FsCallName(kind) + " call " +
                       std::to_string(n) + " fails with " + std::to_string(error));
          // A new harness for each run, so that no failure or message carries over from the one
          // before.
          Harness h;
          Prepare(h, writer);
          const Workspace before = h.ws;
          const std::vector<std::string> listing = h.List("/");
          const std::string old = h.Get(writer.path);
          // Set after the snapshots above, so that the failing call falls in the writer and not in
          // List or Get.
          h.fs.FailCall(kind, n, error);
          const bool ok = writer.write(h);
          if (must_fail) {
            EXPECT_FALSE(ok);
          }
          // Checked before the outcome is looked at, since a survived failure must not leave a
          // stray file either.
          EXPECT_EQ(h.List("/"), listing) << "no temporary file is left";
          EXPECT_EQ(h.ws.PAL, before.PAL);
          EXPECT_EQ(h.ws.CMP, before.CMP);
          EXPECT_EQ(h.ws.BM, before.BM);
          if (ok) {
            const std::string got = h.Get(writer.path);
            EXPECT_TRUE(SameBytes(written, got));
            EXPECT_TRUE(h.Matched(writer.kind)) << "the table now matches its file";
            continue;
          }
          const std::string got = h.Get(writer.path);
          EXPECT_TRUE(SameBytes(old, got));
          EXPECT_FALSE(h.Matched(writer.kind));
          EXPECT_TRUE(IsUnsaved(h.ws, writer.kind));
          // The whole list is compared, so a second message fails the test just as a missing one
          // does.
          EXPECT_EQ(h.messages, std::vector<std::string>{std::to_string(FailureCodeFor(error)) +
                                                         " Bad Filename or Device!"})
              << "one soft report, and the writer stopped there";
        }
      }
    }
  }
}

// The old files are longer than the new ones (1000 against 768 bytes, 10000 against 8320), so a
// writer that wrote over the start without replacing the file would leave a tail.
TEST(Writers, APaletteOrColourMapOverALongerFileLeavesExactlyItsLength) {
  struct Case {
    const Writer& writer;
    size_t old_size, new_size;
  };
  for (const Case& c : {Case{kWriters[0], 1000, 768}, Case{kWriters[1], 10000, 8320}}) {
    Harness h;
    Prepare(h, c.writer);
    h.Put(c.writer.path, std::string(c.old_size, 'x'));
    ASSERT_TRUE(c.writer.write(h)) << c.writer.name;
    EXPECT_EQ(h.Get(c.writer.path).size(), c.new_size) << c.writer.name;
    // The two are the target and SEC_CMP.bm; a file created as "A.PAL" beside "a.pal" would make
    // three.
    EXPECT_EQ(h.List("/").size(), 2u) << c.writer.name << ": written under the name found";
  }
}

TEST(Writers, AFileThatIsNotWritableIsRefusedWith70) {
  for (const Writer& writer : kWriters) {
    Harness h;
    Prepare(h, writer);
    const std::string old = h.Get(writer.path);
    // Limited to the target's name, so that opening other files, such as the bitmap's source,
    // still works.
    h.fs.FailAlways(FsCall::Open, EACCES, FileNameTail(writer.path));
    EXPECT_FALSE(writer.write(h)) << writer.name;
    EXPECT_TRUE(SameBytes(old, h.Get(writer.path))) << writer.name;
    EXPECT_EQ(h.messages, std::vector<std::string>{"70 Bad Filename or Device!"}) << writer.name;
    EXPECT_EQ(h.guard_code, 70);
  }
}

// Here each write fails, not just one of them, so trying again cannot help the writer; the full
// disk has to come back as code 61 without an exception.
TEST(Writers, AFullDiskIsOneSoftReportNotTheFatalScreen) {
  for (const Writer& writer : kWriters) {
    Harness h;
    Prepare(h, writer);
    h.fs.FailAlways(FsCall::Write, ENOSPC);
    EXPECT_NO_THROW(EXPECT_FALSE(writer.write(h))) << writer.name;
    EXPECT_EQ(h.messages, std::vector<std::string>{"61 Bad Filename or Device!"}) << writer.name;
  }
}

TEST(Writers, WriteOnTheDiskWithoutLeavingATemporaryFile) {
  testing_files::TempFolder dir;
  for (const Writer& writer : kWriters) {
    Harness h(MakePosixFileSystem());
    Prepare(h, writer);
    h.ws.BmFileName = dir / "SEC_CMP.bm";
    h.Put(dir / "SEC_CMP.bm", BmFile(2, 2, "abcd"));
    const std::string target = dir.path + writer.path;
    h.Put(target, "old");
    // The functions in kWriters have fixed names, so the calls are built again here with paths
    // inside the temporary folder.
    std::function<bool(Harness&)> write = [&](Harness& hh) {
      const std::string name = dir.path + "/" + FileNameTail(writer.path);
      // `name` is a plain pointer; the std::string makes this a comparison of text and not of
      // addresses.
      if (writer.name == std::string("WritePal")) return WritePal(hh, name);
      if (writer.name == std::string("WriteCmp")) return WriteCmp(hh, name);
      return WriteBm(hh, h.ws.BmFileName, name);
    };
    ASSERT_TRUE(write(h)) << writer.name;
    EXPECT_NE(h.Get(target), "old") << writer.name;
  }
  Harness h(MakePosixFileSystem());
  // The writers shared one folder, so the exact list shows their three targets and the bitmap's
  // source, and would show a temporary file left by any of them.
  EXPECT_EQ(h.List(dir.path), (std::vector<std::string>{"SEC_CMP.bm", "a.bm", "a.cmp", "a.pal"}));
}

}  // namespace
}  // namespace tovik
