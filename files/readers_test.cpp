// What the three readers share: every refusal shows its message and changes
// nothing, and a failing file system costs one soft report and nothing else.
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::BmFile;
using testing_files::Bytes;
using testing_files::Harness;
using testing_files::TempFolder;

// Checks that the palette, colour map and bitmap readers take good files and leave the workspace
// alone when a file is refused, missing or unreadable. The tests for refused, missing and
// unreadable files give each attempt a new Harness, fill the workspace through FillTables, call
// Read, and compare tables, messages and, where it matters, notes. FillTables and
// ExpectTablesAsFilled work as a pair: the second repeats the fill in a workspace of its own to
// get the expected values. The last test differs, running a whole IMPORT statement on the real
// file system.
enum class Reader { Pal, Cmp, Bm };

// Lets the table-driven tests loop over readers. The switch has no default, so a new enumerator
// without a case here would read nothing, and the checks for unchanged tables would still pass.
void Read(Harness& h, Reader reader, const std::string& name) {
  switch (reader) {
    case Reader::Pal:
      ReadPal(h, name);
      break;
    case Reader::Cmp:
      ReadCmp(h, name);
      break;
    case Reader::Bm:
      ReadBm(h, name);
      break;
  }
}

// Every table holds something other than what any sample file holds.
void FillTables(Workspace& ws) {
  // The fixed 1 and 2 keep each entry unlike a file of one repeated byte: entry 1 is {1, 1, 2},
  // while a file of 1s gives {1, 1, 1}.
  for (int i = 0; i < kPalEntries; ++i) ws.PAL[i] = {int16_t(i % 64), 1, 2};
  // The pattern does not repeat every 256 entries: entry 256 holds 5 where entry 0 holds 0, so
  // data shifted by 256 would show.
  for (int i = 0; i < kCmpEntries; ++i) ws.CMP[i] = int16_t(i % 251);
  for (int r = 0; r < kBmRows; ++r) {
    for (int k = 0; k < kBmColumns; ++k) ws.BM[r][k] = int16_t((r + k) % 256);
  }
  ws.BmSizeX = 17;
  ws.BmSizeY = 9;
  // The marks start as true so that a refused read that cleared one would be noticed.
  ws.PaletteUnsaved = ws.ColourMapUnsaved = ws.BitmapUnsaved = true;
}

// Needs a workspace that went through FillTables first. The sizes 17 and 9 are written out here
// again, so change them in both places.
void ExpectTablesAsFilled(const Workspace& ws, const std::string& label) {
  Workspace filled;
  FillTables(filled);
  EXPECT_EQ(ws.PAL, filled.PAL) << label;
  EXPECT_EQ(ws.CMP, filled.CMP) << label;
  EXPECT_EQ(ws.BM, filled.BM) << label;
  EXPECT_EQ(ws.BmSizeX, 17) << label;
  EXPECT_EQ(ws.BmSizeY, 9) << label;
  EXPECT_TRUE(ws.PaletteUnsaved && ws.ColourMapUnsaved && ws.BitmapUnsaved) << label;
}

TEST(Readers, RefuseWhatIsNotTheirFormatAndChangeNothing) {
  struct Case {
    const char* name;
    Reader reader;
    std::string file;
    const char* message;
    // The note follows once the header decodes as a bitmap's, so it goes with the several-bitmaps
    // and compression refusals but not with "Not a BM File!".
    bool bm_note;  // "BM File!" came first
  };
  const std::string pal(768, '\1');
  // Lengths are tried one byte to each side of the right one and 65536 above it. The fixed-length
  // read stops one byte past the format, so a palette file of 66304 bytes is seen as 769 and
  // refused. Compression 256 has a low byte of 0, so a check of that byte alone would take it for
  // uncompressed.
  const Case cases[] = {
      {"palette: empty", Reader::Pal, "", kNotPalMessage, false},
      {"palette: 767 bytes", Reader::Pal, std::string(767, '\1'), kNotPalMessage, false},
      {"palette: 769 bytes", Reader::Pal, std::string(769, '\1'), kNotPalMessage, false},
      // 768 + 65536 is 768 again in 16 bits; the length is compared whole.
      {"palette: 768 + 65536 bytes", Reader::Pal, std::string(768 + 65536, '\1'), kNotPalMessage,
       false},
      {"colour map: empty", Reader::Cmp, "", kNotCmpMessage, false},
      {"colour map: a palette file", Reader::Cmp, pal, kNotCmpMessage, false},
      {"colour map: 8319 bytes", Reader::Cmp, std::string(8319, '\1'), kNotCmpMessage, false},
      {"colour map: 8321 bytes", Reader::Cmp, std::string(8321, '\1'), kNotCmpMessage, false},
      {"colour map: 8320 + 65536 bytes", Reader::Cmp, std::string(8320 + 65536, '\1'),
       kNotCmpMessage, false},
      {"bitmap: empty", Reader::Bm, "", kNotBmMessage, false},
      {"bitmap: a palette file", Reader::Bm, pal, kNotBmMessage, false},
      {"bitmap: BM and a wrong third byte", Reader::Bm, BmFile(2, 2, "abcd").replace(2, 1, "!"),
       kNotBmMessage, false},
      {"bitmap: BM and a wrong fourth byte", Reader::Bm, BmFile(2, 2, "abcd").replace(3, 1, "\x1F"),
       kNotBmMessage, false},
      {"bitmap: three bytes of the magic", Reader::Bm, "BM ", kNotBmMessage, false},
      // A file that ends inside the 32-byte header holds no bitmap, though
      // it starts with the mark (it once loaded as a 0 x 0 bitmap).
      {"bitmap: only the magic", Reader::Bm, Bytes({0x42, 0x4D, 0x20, 0x1E}), kNotBmMessage, false},
      {"bitmap: the file ends in the width", Reader::Bm, Bytes({0x42, 0x4D, 0x20, 0x1E, 5}),
       kNotBmMessage, false},
      {"bitmap: the header ends after 20 bytes", Reader::Bm, BmFile(10, 3, "").substr(0, 20),
       kNotBmMessage, false},
      {"bitmap: one byte short of the header", Reader::Bm, BmFile(10, 3, "").substr(0, 31),
       kNotBmMessage, false},
      {"bitmap: several bitmaps (width 1, height 5)", Reader::Bm, BmFile(1, 5, "abcde"),
       kMultipleBmMessage, true},
      {"bitmap: several bitmaps (width 1, height 0)", Reader::Bm, BmFile(1, 0, ""),
       kMultipleBmMessage, true},
      {"bitmap: compression 1", Reader::Bm, BmFile(2, 2, "abcd", 1), kCompressedBmMessage, true},
      {"bitmap: compression 2", Reader::Bm, BmFile(2, 2, "abcd", 2), kCompressedBmMessage, true},
      {"bitmap: compression 256", Reader::Bm, BmFile(2, 2, "abcd", 256), kCompressedBmMessage,
       true},
  };
  for (const Case& c : cases) {
    Harness h;
    FillTables(h.ws);
    h.Put("/file", c.file);
    Read(h, c.reader, "FILE");
    ExpectTablesAsFilled(h.ws, c.name);
    // Comparing the whole list also catches a second message after the right one.
    EXPECT_EQ(h.messages, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(h.notes, c.bm_note ? std::vector<std::string>{kBmNote} : std::vector<std::string>{})
        << c.name;
    EXPECT_TRUE(testing_files::SameBytes(c.file, h.Get("/file")))
        << c.name << ": a reader never changes its file";
  }
}

TEST(Readers, AMissingFileIsReportedAndNotCreated) {
  for (Reader reader : {Reader::Pal, Reader::Cmp, Reader::Bm}) {
    Harness h;
    FillTables(h.ws);
    Read(h, reader, "NONE.X");
    ExpectTablesAsFilled(h.ws, "missing");
    EXPECT_EQ(h.messages, std::vector<std::string>{kNoFileMessage});
    // Nothing was put in this file system, so an entry here could only come from the reader.
    EXPECT_EQ(h.List("/"), std::vector<std::string>{});
  }
}

TEST(Readers, AFailingFileSystemGivesOneSoftReportAndChangesNothing) {
  struct Case {
    const char* name;
    FsCall call;
    int error;
  };
  const Case cases[] = {
      {"open refused", FsCall::Open, EACCES},
      {"too many open files", FsCall::Open, EMFILE},
      {"device error while reading", FsCall::Read, EIO},
  };
  struct Sample {
    Reader reader;
    std::string file;
  };
  // Each sample is valid for its reader, so the injected error is the only reason left to refuse
  // it.
  const Sample samples[] = {{Reader::Pal, std::string(768, '\7')},
                            {Reader::Cmp, std::string(8320, '\7')},
                            {Reader::Bm, BmFile(3, 2, "abcdef")}};
  for (const Case& c : cases) {
    for (const Sample& sample : samples) {
      Harness h;
      FillTables(h.ws);
      h.Put("/file", sample.file);
      h.Arm();
      // Set after Put, so the sample is in place before calls begin to fail.
      h.fs.FailAlways(c.call, c.error);
      Read(h, sample.reader, "FILE");
      ExpectTablesAsFilled(h.ws, c.name);
      // The number is derived from the same errno that was injected, so the test follows the
      // mapping instead of fixing its values.
      EXPECT_EQ(h.messages, std::vector<std::string>{std::to_string(FailureCodeFor(c.error)) +
                                                     " Bad Filename or Device!"})
          << c.name;
      EXPECT_EQ(h.guard_code, FailureCodeFor(c.error)) << c.name;
    }
  }
}

TEST(Readers, ShortReadsAreReadOn) {
  Harness h;
  std::string pal;
  for (int i = 0; i < 768; ++i) pal.push_back(static_cast<char>(i % 64));
  h.Put("/a.pal", pal);
  // A reader that took a short read for the end of the file would hold fewer than 768 bytes and
  // answer "Not a Pal-File!".
  for (int n = 1; n <= 20; ++n) h.fs.ShortRead(n, 5);
  ReadPal(h, "A.PAL");
  EXPECT_TRUE(h.messages.empty());
  // Entry 255, component 2 is byte 255 * 3 + 2 = 767, the last of the file, and holds 63. It is
  // right only if the reads were joined in order to the end.
  EXPECT_EQ(h.ws.PAL[255][2], 767 % 64);
}

TEST(Readers, ReadTheCaseInsensitiveMatchOfTheName) {
  Harness h;
  h.Put("/my.pal", std::string(768, '\5'));
  ReadPal(h, "MY.PAL");
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.ws.PAL[0][0], 5);
}

// Another program's file that says it is larger than any of them is
// refused by its size, before a byte of it is read (here 65 MiB, sparse);
// one that gives no size is read up to the limit and a byte.
TEST(Readers, AForeignFileTooLargeIsRefusedUnread) {
  TempFolder dir;
  { std::ofstream(dir / "big.gpl"); }
  // Extends the empty file to 68157440 bytes without writing data, just over the limit of
  // 67108864.
  ASSERT_EQ(truncate((dir / "big.gpl").c_str(), off_t{65} << 20), 0);
  Harness h(MakePosixFileSystem());
  const Workspace before = h.ws;
  h.ws.CommandLine = "IMPORT PAL," + (dir / "big.gpl") + " ";
  testing_files::RunStatement(h);
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_NE(h.messages[0].find(": too large (over 64 MB)"), std::string::npos) << h.messages[0];
  // No read at all shows that the size alone led to the refusal.
  EXPECT_EQ(h.fs.Calls(FsCall::Read), 0);
  EXPECT_EQ(h.ws.PAL, before.PAL);
}

}  // namespace
}  // namespace tovik
