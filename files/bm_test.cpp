// The bitmap file: a 32-byte header, then the columns from the left, each
// from the bottom row up.
#include "formats/bm.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/exchange_io.h"
#include "model/whole_bitmap.h"
#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::BmFile;
using testing_files::Bytes;
using testing_files::Harness;
using testing_files::PixelPattern;
using testing_files::SameBytes;

uint8_t PatternByte(size_t offset) { return static_cast<uint8_t>((offset * 7 + 3) % 256); }

TEST(ReadBm, ColumnsRunFromTheLeftAndEachFromTheBottomRowUp) {
  Harness h;
  h.Put("/a.bm", BmFile(64, 32, PixelPattern(64 * 32)));
  h.ws.BitmapUnsaved = true;
  ReadBm(h, "A.BM");
  EXPECT_EQ(h.notes, std::vector<std::string>{"BM File!"});
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.ws.BmSizeX, 64);
  EXPECT_EQ(h.ws.BmSizeY, 32);
  EXPECT_EQ(h.ws.BM[0][0], PatternByte(0)) << "offset 32 is the bottom-left pixel";
  EXPECT_EQ(h.ws.BM[0][1], PatternByte(32)) << "offset 32 + 32 is row 0 of column 1";
  EXPECT_EQ(h.ws.BM[31][63], PatternByte(64 * 32 - 1));
  for (int k = 0; k < 64; ++k) {
    for (int r = 0; r < 32; ++r) ASSERT_EQ(h.ws.BM[r][k], PatternByte(k * 32 + r)) << r << "," << k;
  }
  EXPECT_EQ(h.matched, (std::vector<FileMatch>{{FileKind::Bitmap, "A.BM"}}));
}

TEST(ReadBm, ABitmapLargerThanTheTableIsCutToIt) {
  Harness h;
  h.Put("/big.bm", BmFile(400, 200, PixelPattern(400 * 200)));
  ReadBm(h, "BIG.BM");
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.ws.BmSizeX, 320);
  EXPECT_EQ(h.ws.BmSizeY, 182);
  // Row 182 and column 320 hold file data although they lie outside the size.
  EXPECT_EQ(h.ws.BM[182][320], PatternByte(320 * 200 + 182));
  EXPECT_EQ(h.ws.BM[0][320], PatternByte(320 * 200));
  EXPECT_EQ(h.ws.BM[181][319], PatternByte(319 * 200 + 181));
}

TEST(ReadBm, LeavesCellsOutsideTheFileAsTheyWere) {
  Harness h;
  h.ws.BM[5][5] = 77;
  h.ws.BM[0][2] = 78;
  h.Put("/a.bm", BmFile(2, 2, "abcd"));
  ReadBm(h, "A.BM");
  EXPECT_EQ(h.ws.BM[1][1], 'd');
  EXPECT_EQ(h.ws.BM[5][5], 77);
  EXPECT_EQ(h.ws.BM[0][2], 78);
}

TEST(ReadBm, OddButReadableFiles) {
  struct Case {
    const char* name;
    std::string file;
    int32_t size_x, size_y;
    int16_t bottom_left;           // BM[0][0] afterwards; the table starts at 99
    const char* notice = nullptr;  // of a bitmap larger than the table
  };
  std::string wide_pixels = PixelPattern(40000 * 2);
  const Case cases[] = {
      {"one pixel", BmFile(1, 1, "\x2A"), 1, 1, 42},
      {"a header and no pixels: 0 x 0", BmFile(0, 0, ""), 0, 0, 99},
      {"0 columns of 5 rows", BmFile(0, 5, ""), 0, 5, 99},
      // Sizes of 32768 and more are counted wide and cut to the table.
      {"40000 columns", BmFile(40000, 2, wide_pixels), 320, 2, PatternByte(0),
       "F.BM: 40000 x 2, shown 320 x 2; the rest is kept"},
      {"65535 rows", BmFile(2, 65535, PixelPattern(2 * 65535)), 2, 182, PatternByte(0),
       "F.BM: 2 x 65535, shown 2 x 182; the rest is kept"},
      {"trailing bytes after the pixels", BmFile(2, 1, "ab") + "junk", 2, 1, 'a'},
  };
  for (const Case& c : cases) {
    Harness h;
    h.ws.BM[0][0] = 99;
    h.Put("/f.bm", c.file);
    ReadBm(h, "F.BM");
    EXPECT_TRUE(h.messages.empty()) << c.name;
    std::vector<std::string> notes{"BM File!"};
    if (c.notice) notes.push_back(c.notice);
    EXPECT_EQ(h.notes, notes) << c.name;
    EXPECT_EQ(h.ws.BmSizeX, c.size_x) << c.name;
    EXPECT_EQ(h.ws.BmSizeY, c.size_y) << c.name;
    EXPECT_EQ(h.ws.BM[0][0], c.bottom_left) << c.name;
  }
}

TEST(ReadBm, TruncatedPixelDataKeepsWhatIsThereAndSaysSo) {
  struct Case {
    const char* name;
    std::string file;
    int present;  // pixel bytes in the file
  };
  const Case cases[] = {
      {"pixels end in the third column", BmFile(10, 3, PixelPattern(7)), 7},
      {"no pixels at all", BmFile(10, 3, ""), 0},
  };
  for (const Case& c : cases) {
    Harness h;
    for (auto& row : h.ws.BM) row.fill(99);
    h.ws.BitmapUnsaved = false;
    h.Put("/t.bm", c.file);
    ReadBm(h, "T.BM");
    EXPECT_EQ(h.messages, std::vector<std::string>{kShortBmMessage}) << c.name;
    EXPECT_EQ(h.ws.BmSizeX, 10) << c.name;
    EXPECT_EQ(h.ws.BmSizeY, 3) << c.name;
    for (int k = 0; k < 10; ++k) {
      for (int r = 0; r < 3; ++r) {
        const int at = k * 3 + r;
        // The gap shows colour 0, not an older picture.
        EXPECT_EQ(h.ws.BM[r][k], at < c.present ? PatternByte(at) : 0)
            << c.name << " " << r << "," << k;
      }
    }
    EXPECT_EQ(h.ws.BM[0][10], 99) << c.name << ": outside the size nothing changes";
    EXPECT_FALSE(h.ws.BitmapUnsaved) << c.name;
    EXPECT_FALSE(h.Matched(FileKind::Bitmap)) << c.name << ": the table matches no file";
  }
}

// Of a column taller than the table the table holds its first rows, and the
// rest is kept in the whole picture: the cells, the sizes, the message and
// the mark are what the codec makes of the whole file, wherever the file
// ends.
TEST(ReadBm, ATallBitmapKeepsWhatTheTableHoldsWhereverItEnds) {
  const auto tall = [](int width, int height) {
    return BmFile(width, height, PixelPattern(static_cast<size_t>(width) * height));
  };
  const size_t at = kBmHeaderSize;
  const struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"complete", tall(4, 500)},
      {"with bytes after it", tall(4, 500) + "junk"},
      {"ends among the kept rows of column 1", tall(4, 500).substr(0, at + 500 + 100)},
      {"ends where the kept rows of column 1 end", tall(4, 500).substr(0, at + 500 + 183)},
      {"ends in the rest of column 1", tall(4, 500).substr(0, at + 500 + 300)},
      {"ends where column 1 ends", tall(4, 500).substr(0, at + 1000)},
      {"ends one byte before its last column does", tall(4, 500).substr(0, at + 2000 - 1)},
      {"65535 rows, complete", tall(3, 65535)},
      {"65535 rows, ends in the rest of its last column", tall(3, 65535).substr(0, at + 150000)},
      {"184 rows, ends one byte short", tall(2, 184).substr(0, at + 367)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    for (auto& row : h.ws.BM) row.fill(99);
    h.ws.BitmapUnsaved = true;
    h.Put("/tall.bm", c.file);
    ReadBm(h, "TALL.BM");
    const FormatResult<BmPicture> whole = DecodeBm(AsBytes(c.file));
    const BmPicture& p = *whole.value;
    // Every one is larger than the table, so the notice follows the note.
    const std::string notice = "TALL.BM: " + std::to_string(p.width) + " x " +
                               std::to_string(p.height) + ", shown " + std::to_string(p.size_x) +
                               " x " + std::to_string(p.size_y) + "; the rest is kept";
    EXPECT_EQ(h.notes, (std::vector<std::string>{kBmNote, notice}));
    EXPECT_EQ(h.messages,
              whole.error ? std::vector<std::string>{kShortBmMessage} : std::vector<std::string>{});
    EXPECT_EQ(h.ws.BmSizeX, p.size_x);
    EXPECT_EQ(h.ws.BmSizeY, p.size_y);
    for (int r = 0; r < kBmRows; ++r) {
      for (int k = 0; k < kBmColumns; ++k) {
        ASSERT_EQ(h.ws.BM[r][k], r < p.rows && k < p.columns ? p.at(r, k) : 99) << r << "," << k;
      }
    }
    EXPECT_EQ(!h.Matched(FileKind::Bitmap), whole.error.has_value());
  }
}

// A read that fails in the part of a column past the table fails the load
// as a failure anywhere in the pixels does, and changes nothing.
TEST(ReadBm, AFailureInTheRowsReadPastChangesNothing) {
  Harness h;
  h.Arm();
  for (auto& row : h.ws.BM) row.fill(99);
  h.Put("/tall.bm", BmFile(4, 50000, PixelPattern(200000)));
  // Read 1 is the header, read 2 the first 64 KiB of the pixels, read 3 the
  // next, in rows of column 1 past the table.
  h.fs.FailCall(FsCall::Read, 3, EIO, "tall");
  ReadBm(h, "TALL.BM");
  EXPECT_EQ(h.guard_code, FailureCodeFor(EIO));
  EXPECT_EQ(h.ws.BM[0][0], 99);
  EXPECT_EQ(h.ws.BmSizeX, 0);
}

TEST(WriteBm, WritesTheHeaderOfTheBitmapFileWithTheNewSizes) {
  Harness h;
  const std::string source = BmFile(64, 32, PixelPattern(64 * 32));
  h.Put("/SEC_CMP.bm", source);
  h.ws.BmSizeX = 10;
  h.ws.BmSizeY = 3;
  for (int k = 0; k < 10; ++k) {
    for (int r = 0; r < 3; ++r) h.ws.BM[r][k] = int16_t(k * 10 + r);
  }
  h.ws.BM[3][0] = 300;  // outside the size: neither written nor checked
  h.ws.BitmapUnsaved = true;
  ASSERT_TRUE(WriteBm(h, "SEC_CMP.bm", "OUT.BM"));
  const std::string got = h.Get("/OUT.BM");
  ASSERT_EQ(got.size(), 62u);
  EXPECT_EQ(got.substr(4, 4), Bytes({0x0A, 0, 0x03, 0}));
  EXPECT_EQ(got.substr(0, 4), source.substr(0, 4));
  EXPECT_EQ(got.substr(8, 24), source.substr(8, 24));
  for (int k = 0; k < 10; ++k) {
    for (int r = 0; r < 3; ++r) ASSERT_EQ(static_cast<uint8_t>(got[32 + k * 3 + r]), k * 10 + r);
  }
  EXPECT_TRUE(SameBytes(source, h.Get("/SEC_CMP.bm"))) << "the header source is only read";
  EXPECT_EQ(h.matched, (std::vector<FileMatch>{{FileKind::Bitmap, "OUT.BM"}}));
}

TEST(WriteBm, KeepsTheOldFilesBytesPastTheNewPixels) {
  Harness h;
  h.Put("/SEC_CMP.bm", BmFile(2, 2, "abcd"));
  const std::string old = PixelPattern(1000);
  h.Put("/old.bm", old);
  h.ws.BmSizeX = 10;
  h.ws.BmSizeY = 3;
  ASSERT_TRUE(WriteBm(h, "SEC_CMP.bm", "OLD.BM"));
  const std::string got = h.Get("/old.bm");
  ASSERT_EQ(got.size(), 1000u);
  EXPECT_TRUE(SameBytes(old.substr(62), got.substr(62)));
  EXPECT_EQ(got.substr(0, 4), "BM \x1E");
  EXPECT_EQ(got.substr(32, 30), std::string(30, '\0'));
}

TEST(WriteBm, ReadingThenWritingReproducesTheFile) {
  for (auto [w, h_] : {std::pair{64, 32}, std::pair{320, 182}, std::pair{1, 1}, std::pair{0, 0}}) {
    Harness h;
    std::string file = BmFile(w, h_, PixelPattern(size_t(w) * h_));
    h.Put("/in.bm", file);
    h.ws.BmFileName = "IN.BM";
    ReadBm(h, "IN.BM");
    ASSERT_TRUE(WriteBm(h, "IN.BM", "COPY.BM"));
    const std::string got = h.Get("/COPY.BM");
    EXPECT_TRUE(SameBytes(file, got)) << w << " x " << h_;
    // Over its own header source as well.
    ASSERT_TRUE(WriteBm(h, "IN.BM", "IN.BM"));
    EXPECT_TRUE(SameBytes(file, h.Get("/in.bm")));
  }
}

TEST(WriteBm, TheHeaderTemplateWhenTheBitmapFileCannotGiveOne) {
  // Whatever the bitmap file is, the written file is one the reader takes.
  struct Case {
    const char* name;
    std::string source;
    std::string header_after_sizes;  // template bytes 8..31
  };
  const std::string plain(24, '\0');
  std::string partial = plain;
  partial[0] = 'x';  // byte 8 came from the short file
  const Case cases[] = {
      {"no bitmap file", "", plain},
      {"an empty bitmap file", "", plain},
      {"a file holding only the magic", "BM \x1E", plain},
      {"a header that ends at byte 9", Bytes({0x42, 0x4D, 0x20, 0x1E, 5, 0, 5, 0, 'x'}), partial},
      {"a palette file", "\x3F\x3F\x3F", plain},
  };
  for (const Case& c : cases) {
    Harness h;
    if (std::string(c.name) != "no bitmap file") h.Put("/src.bm", c.source);
    h.ws.BmSizeX = 2;
    h.ws.BmSizeY = 1;
    h.ws.BM[0][0] = 5;
    h.ws.BM[0][1] = 6;
    ASSERT_TRUE(WriteBm(h, "SRC.BM", "OUT.BM")) << c.name;
    const std::string got = h.Get("/OUT.BM");
    EXPECT_EQ(got.substr(0, 8), Bytes({0x42, 0x4D, 0x20, 0x1E, 2, 0, 1, 0})) << c.name;
    EXPECT_EQ(got.substr(8, 24), c.header_after_sizes) << c.name;
    EXPECT_EQ(got.substr(32), "\x05\x06") << c.name;
    EXPECT_EQ(h.Exists("/SRC.BM") || h.Exists("/src.bm"), std::string(c.name) != "no bitmap file")
        << c.name << ": a missing header source is not created";
  }
}

TEST(WriteBm, TheCompressionFieldOfTheTemplateIsCleared) {
  // The pixels written are never compressed, so the field must say so.
  Harness h;
  h.Put("/c.bm", BmFile(2, 2, "abcd", 2));
  h.ws.BmSizeX = 1;
  h.ws.BmSizeY = 1;
  ASSERT_TRUE(WriteBm(h, "C.BM", "OUT.BM"));
  const std::string got = h.Get("/OUT.BM");
  EXPECT_EQ(got.substr(14, 2), Bytes({0, 0}));
  EXPECT_EQ(got.substr(8, 6), Bytes({1, 2, 3, 4, 5, 6}));
}

TEST(WriteBm, APixelWithoutAByteWritesNothing) {
  Harness h;
  h.Put("/out.bm", "old");
  h.Arm();
  h.ws.BmSizeX = 3;
  h.ws.BmSizeY = 3;
  h.ws.BM[2][1] = -4;
  EXPECT_FALSE(WriteBm(h, "SEC_CMP.bm", "OUT.BM"));
  EXPECT_EQ(h.Get("/out.bm"), "old");
  EXPECT_EQ(h.messages, std::vector<std::string>{"5 Bad Filename or Device!"});
}

// Runs one statement as Enter does, with the messages and notes of its
// outcome shown on the harness.
void Statement(Harness& h, const std::string& line) {
  h.messages.clear();
  h.notes.clear();
  h.ws.CommandLine = line + " ";
  testing_files::RunStatement(h);
}

// A bitmap of every size around the table's edges is loaded whole, said so
// when it is larger, and saved back whole: over its own file every byte but
// the edited cell's stays, bytes after the pixels included, and under a new
// name it is the same header and pixels.
TEST(WholeBitmapFile, LoadEditAndSaveChangeOnlyTheEditedByte) {
  const struct Case {
    int32_t width, height;
    std::string tail;    // bytes after the pixels
    const char* notice;  // nullptr for a bitmap the table holds
  } cases[] = {
      {320, 182, "", nullptr},
      {321, 182, "", "F.BM: 321 x 182, shown 320 x 182; the rest is kept"},
      {320, 183, "", "F.BM: 320 x 183, shown 320 x 182; the rest is kept"},
      {2, 1000, "", "F.BM: 2 x 1000, shown 2 x 182; the rest is kept"},
      {1000, 1, "", "F.BM: 1000 x 1, shown 320 x 1; the rest is kept"},
      {400, 256, "", "F.BM: 400 x 256, shown 320 x 182; the rest is kept"},
      {4096, 4096, "", "F.BM: 4096 x 4096, shown 320 x 182; the rest is kept"},
      {64, 32, "bytes after the pixels", nullptr},
      {400, 256, "bytes after the pixels", "F.BM: 400 x 256, shown 320 x 182; the rest is kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.tail.empty() ? "" : " with a tail"));
    Harness h;
    const std::string pixels =
        BmFile(c.width, c.height, PixelPattern(static_cast<size_t>(c.width) * c.height));
    const std::string file = pixels + c.tail;
    h.Put("/f.bm", file);
    Statement(h, "LOAD BM,F.BM");
    std::vector<std::string> notes{kBmNote};
    if (c.notice) notes.push_back(c.notice);
    EXPECT_EQ(h.notes, notes);
    EXPECT_TRUE(h.messages.empty());
    EXPECT_EQ(h.ws.BmSizeX, std::min(c.width, 320));
    EXPECT_EQ(h.ws.BmSizeY, std::min(c.height, 182));
    EXPECT_EQ(h.ws.BmWhole != nullptr, c.notice != nullptr);
    EXPECT_EQ(BitmapWidth(h.ws), c.width);
    EXPECT_EQ(BitmapHeight(h.ws), c.height);

    Statement(h, "SAVE BM,G.BM");
    EXPECT_TRUE(h.messages.empty());
    EXPECT_TRUE(SameBytes(pixels, h.Get("/G.BM"))) << "a new file holds the header and pixels";

    // The last cell the table shows, at its top-right corner.
    const int32_t r = h.ws.BmSizeY - 1;
    const int32_t k = h.ws.BmSizeX - 1;
    const size_t at = kBmHeaderSize + static_cast<size_t>(k) * c.height + r;
    ASSERT_NE(static_cast<uint8_t>(file[at]), 255);
    Statement(h, "INC BM[" + std::to_string(r) + "][" + std::to_string(k) + "],1");
    Statement(h, "SAVE BM,F.BM");
    EXPECT_TRUE(h.messages.empty());
    std::string edited = file;
    edited[at] = static_cast<char>(file[at] + 1);
    EXPECT_TRUE(SameBytes(edited, h.Get("/f.bm")));
  }
}

// The name in the notice is the one the statement gave, cut at its front as
// a file's message is when it would not leave the rest room on the row.
TEST(WholeBitmapFile, TheNoticeNamesTheFileAsTheStatementDid) {
  const struct {
    const char* name;
    const char* notice;
  } cases[] = {
      {"BIG.BM", "BIG.BM: 400 x 256, shown 320 x 182; the rest is kept"},
      {"./BIG.BM", "./BIG.BM: 400 x 256, shown 320 x 182; the rest is kept"},
      {"./PICTURES/BIG.BM", "...ES/BIG.BM: 400 x 256, shown 320 x 182; the rest is kept"},
  };
  for (const auto& c : cases) {
    Harness h;
    ASSERT_EQ(h.inner->MakeDir("/PICTURES"), 0);
    const std::string file = BmFile(400, 256, PixelPattern(400 * 256));
    h.Put("/big.bm", file);
    h.Put("/PICTURES/big.bm", file);
    Statement(h, std::string("LOAD BM,") + c.name);
    EXPECT_EQ(h.notes, (std::vector<std::string>{kBmNote, c.notice})) << c.name;
  }
}

// A bitmap file that ends early keeps what it holds of the whole picture,
// with 0 for the rest, and says both things; saved, it is whole again.
TEST(WholeBitmapFile, AnIncompleteLargeBitmapIsKeptWithZerosForWhatIsMissing) {
  Harness h;
  const std::string whole = BmFile(400, 256, PixelPattern(400 * 256));
  const std::string cut = whole.substr(0, whole.size() / 2);
  h.Put("/big.bm", cut);
  Statement(h, "LOAD BM,BIG.BM");
  EXPECT_EQ(h.notes, (std::vector<std::string>{
                         kBmNote, "BIG.BM: 400 x 256, shown 320 x 182; the rest is kept"}));
  EXPECT_EQ(h.messages, std::vector<std::string>{kShortBmMessage});
  EXPECT_FALSE(h.Matched(FileKind::Bitmap));
  Statement(h, "SAVE BM,G.BM");
  const std::string saved = h.Get("/G.BM");
  ASSERT_EQ(saved.size(), whole.size());
  EXPECT_TRUE(SameBytes(cut, saved.substr(0, cut.size())));
  EXPECT_EQ(saved.substr(cut.size()), std::string(whole.size() - cut.size(), '\0'));
}

// A file over 64 MB, or a header whose pixels would make one, is refused
// after the note and changes nothing; a width of 1 is still the mark of
// several bitmaps. A header at the limit is read.
TEST(WholeBitmapFile, FilesOverTheLimitAreRefusedAndChangeNothing) {
  const std::string over_by_its_tail =
      BmFile(2, 2, "abcd") + std::string(kMaxForeignFileSize - kBmHeaderSize - 3, 'x');
  const struct {
    const char* name;
    std::string file;
    const char* message;
  } cases[] = {
      {"pixels of 65535 x 65535", BmFile(65535, 65535, "ab"), "F.BM: too large (over 64 MB)"},
      {"pixels one row over 64 MB", BmFile(65535, 1025, ""), "F.BM: too large (over 64 MB)"},
      {"a small bitmap in a file over 64 MB", over_by_its_tail, "F.BM: too large (over 64 MB)"},
      {"a width of 1", BmFile(1, 500, PixelPattern(500)), kMultipleBmMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    for (auto& row : h.ws.BM) row.fill(99);
    h.ws.BmSizeX = 7;
    h.Put("/f.bm", c.file);
    ReadBm(h, "F.BM");
    EXPECT_EQ(h.notes, std::vector<std::string>{kBmNote});
    EXPECT_EQ(h.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(h.ws.BM[0][0], 99);
    EXPECT_EQ(h.ws.BmSizeX, 7);
    EXPECT_EQ(h.ws.BmWhole, nullptr);
    EXPECT_FALSE(h.Matched(FileKind::Bitmap));
  }
  // 65535 x 1024 pixels and the header: 65504 bytes under the limit.
  Harness h;
  h.Put("/f.bm", BmFile(65535, 1024, ""));
  ReadBm(h, "F.BM");
  EXPECT_EQ(h.messages, std::vector<std::string>{kShortBmMessage});
  ASSERT_NE(h.ws.BmWhole, nullptr);
  EXPECT_EQ(h.ws.BmWhole->pixels.size(), size_t{65535} * 1024);
}

// LOAD clears the table before it reads; a refused file takes the old whole
// picture away with it, so that SAVE writes the cleared table alone.
TEST(WholeBitmapFile, ARefusedLoadDropsTheOldWholePicture) {
  Harness h;
  h.Put("/big.bm", BmFile(400, 256, PixelPattern(400 * 256)));
  h.Put("/multi.bm", BmFile(1, 3, "abc"));
  Statement(h, "LOAD BM,BIG.BM");
  ASSERT_NE(h.ws.BmWhole, nullptr);
  Statement(h, "LOAD BM,MULTI.BM");
  EXPECT_EQ(h.messages, std::vector<std::string>{kMultipleBmMessage});
  EXPECT_EQ(h.ws.BmWhole, nullptr);
  Statement(h, "SAVE BM,G.BM");
  const std::string saved = h.Get("/G.BM");
  EXPECT_EQ(saved.substr(4, 4), Bytes({0x40, 0x01, 0xB6, 0}));
  EXPECT_EQ(saved.substr(kBmHeaderSize), std::string(320 * 182, '\0'));
}

}  // namespace
}  // namespace tovik
