// The table of file formats, walked row by row: each row's codec gives back
// what it wrote, its content is recognised as that row, its ending finds it,
// and the palette of every format that holds one reads as IMPORT reads it.
#include "formats/file_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/bm.h"
#include "formats/file_formats_test_support.h"

namespace tovik {
namespace {

using test::Lower;
using test::SampleFor;

TEST(FileFormatTable, RowsAreInTheirIdOrderAndEachEndingIsOneKindOfTable) {
  int i = 0;
  for (const FileFormat& f : FileFormats()) {
    SCOPED_TRACE(f.ending);
    EXPECT_EQ(static_cast<int>(f.id), i++);
    EXPECT_EQ(&FileFormatOf(f.id), &f);
    ASSERT_EQ(f.ending[0], '.');
    EXPECT_EQ(NameEnding(f.ending), std::string(f.ending + 1)) << "upper case, one dot";
    const FileFormat* first = FormatOfEnding(f.ending);
    ASSERT_NE(first, nullptr);
    // Rows that share an ending open into one table, and a file of no
    // mark can only be the first.
    EXPECT_EQ(first->kind, f.kind);
    if (first != &f) {
      EXPECT_GT(f.mark_length, 0u);
    }
  }
  // Each of the editor's own tables has exactly one file of its own.
  std::multiset<FileKind> native;
  for (const FileFormat& f : FileFormats()) {
    if (f.native) native.insert(f.kind);
  }
  EXPECT_EQ(native,
            (std::multiset<FileKind>{FileKind::Palette, FileKind::ColourMap, FileKind::Bitmap}));
}

TEST(FileFormatTable, EveryRowRoundTripsAndItsFileIsSniffedAsItsRow) {
  for (const FileFormat& f : FileFormats()) {
    SCOPED_TRACE(f.ending);
    const FileContent sample = SampleFor(f);
    const std::string name = "DIR.X/Sample" + Lower(f.ending);
    const FormatResult<std::string> file = f.encode(sample, name);
    ASSERT_TRUE(file.ok()) << file.error->what;
    const ByteSpan bytes = AsBytes(*file.value);

    const FormatResult<FileContent> back = f.decode(bytes);
    ASSERT_TRUE(back.ok()) << back.error->what;
    EXPECT_EQ(back.value->palette, sample.palette);
    EXPECT_EQ(back.value->cells, sample.cells);
    EXPECT_EQ(back.value->width, sample.width);
    EXPECT_EQ(back.value->height, sample.height);
    EXPECT_FALSE(back.value->colours_chosen);

    EXPECT_TRUE(f.sniff(bytes));
    const FileFormat* sniffed = SniffFormat(bytes);
    ASSERT_NE(sniffed, nullptr);
    EXPECT_EQ(sniffed, &f) << "sniffed as " << sniffed->ending;
    // A mark is whole in its first bytes, which is all the opener reads.
    if (f.mark_length > 0) {
      EXPECT_TRUE(f.sniff(bytes.first(f.mark_length)));
    }

    // A file of a format that holds a palette reads as IMPORT PAL reads it,
    // by its content whatever its name, and by its ending.
    if (f.palette) {
      for (const std::string& as : {name, std::string("NONAME"), std::string("X.CMP")}) {
        const FormatResult<ForeignPalette> read = DecodeAnyPalette(bytes, as);
        ASSERT_TRUE(read.ok()) << as << ": " << read.error->what;
        EXPECT_EQ(read.value->format, *f.palette) << as;
        EXPECT_EQ(read.value->entries, sample.palette) << as;
      }
    }
  }
}

// A mark says more than a name: a file of each marked format under every
// other row's ending is still read as its own format.
TEST(FileFormatTable, AMarkedPaletteIsReadByItsMarkUnderAnyEnding) {
  for (const FileFormat& f : FileFormats()) {
    if (!f.palette || f.mark_length == 0) continue;
    const std::string file = *f.encode(SampleFor(f), "P").value;
    for (const FileFormat& other : FileFormats()) {
      const FormatResult<ForeignPalette> read =
          DecodeAnyPalette(AsBytes(file), std::string("P") + other.ending);
      ASSERT_TRUE(read.ok()) << f.ending << " as " << other.ending;
      EXPECT_EQ(read.value->format, *f.palette) << f.ending << " as " << other.ending;
    }
  }
}

// The bitmap's row carries the whole picture, row by row from the bottom,
// whatever its size against the table.
TEST(FileFormatTable, TheBitmapRowCarriesAWholePictureLargerThanTheTable) {
  const FileFormat& bm = FileFormatOf(FileFormatId::Bm);
  FileContent picture;
  picture.width = 400;
  picture.height = 256;
  picture.cells.resize(400 * 256);
  for (size_t i = 0; i < picture.cells.size(); ++i)
    picture.cells[i] = static_cast<uint8_t>(i % 253);
  const std::string file = *bm.encode(picture, "BIG.BM").value;
  ASSERT_EQ(file.size(), kBmHeaderSize + 400 * 256);
  EXPECT_EQ(static_cast<uint8_t>(file[kBmHeaderSize + 1]), picture.cells[400])
      << "the second byte is row 1 of column 0";
  const FormatResult<FileContent> back = bm.decode(AsBytes(file));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value->width, 400u);
  EXPECT_EQ(back.value->height, 256u);
  EXPECT_EQ(back.value->cells, picture.cells);
}

}  // namespace
}  // namespace tovik
