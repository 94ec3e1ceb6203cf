// The codecs on bytes alone: what each accepts, what it refuses and where.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/pal.h"

namespace tovik {
namespace {

// EncodeBmHeader writes compression 0 whatever it is given, so another value has to be put into
// bytes 14 and 15 afterwards, low byte first.
std::string Header(int width, int height, int compression = 0) {
  std::string h = EncodeBmHeader(width, height);
  h[14] = static_cast<char>(compression & 255);
  h[15] = static_cast<char>(compression >> 8);
  return h;
}

TEST(Codecs, FixedLengthFilesAreRefusedByLengthWithTheLengthFound) {
  // An empty file, and one byte too few and too many for each of the two formats.
  for (const size_t size : {0u, 767u, 769u, 8319u, 8321u}) {
    const std::string data(size, '\x05');
    const auto pal = DecodePal(AsBytes(data));
    const auto cmp = DecodeCmp(AsBytes(data));
    if (size != kPalFileSize) {
      ASSERT_TRUE(pal.error) << size;
      EXPECT_EQ(pal.error->fault, FormatFault::WrongLength);
      // The offset of a wrong length is the length found, the place where the file ends.
      EXPECT_EQ(pal.error->offset, size);
      EXPECT_FALSE(pal.value);
    }
    ASSERT_TRUE(cmp.error) << size;
    EXPECT_EQ(cmp.error->what, "a colour map is 8320 bytes, not " + std::to_string(size));
  }
}

TEST(Codecs, EncodingRefusesTheFirstValueWithoutAByteAndSaysWhere) {
  Palette pal{};
  // Two bad values, to show that the first in file order is reported: entry 2, green, is byte 2 *
  // 3 + 1 = 7, while entry 9, red, would be byte 27.
  pal[2][1] = 256;
  pal[9][0] = -1;
  const auto p = EncodePal(pal);
  ASSERT_TRUE(p.error);
  EXPECT_EQ(p.error->fault, FormatFault::ValueOutsideByte);
  EXPECT_EQ(p.error->offset, 7u);  // entry 2, green
  ColourMap cmp{};
  cmp[kCmpFileEntries] = 999;  // the spare entry is no part of the file
  EXPECT_TRUE(EncodeCmp(cmp).ok());
  // The HL row does belong to the file, so a bad value there is refused, with the table index as
  // its offset.
  cmp[kHlBase + 3] = 300;
  EXPECT_EQ(EncodeCmp(cmp).error->offset, static_cast<size_t>(kHlBase + 3));
}

TEST(Codecs, PalAndCmpRoundTripEveryByte) {
  std::string pal_bytes(kPalFileSize, '\0'), cmp_bytes(kCmpFileSize, '\0');
  // 31 and 7 are odd, so both patterns run through all 256 byte values before they repeat. That
  // includes those from 128 up, which would come back wrong if a codec took them as signed.
  for (size_t i = 0; i < pal_bytes.size(); ++i) pal_bytes[i] = static_cast<char>(i * 31 % 256);
  for (size_t i = 0; i < cmp_bytes.size(); ++i) cmp_bytes[i] = static_cast<char>(i * 7 % 256);
  EXPECT_EQ(*EncodePal(*DecodePal(AsBytes(pal_bytes)).value).value, pal_bytes);
  ColourMap cmp{};
  const CmpFileTable file = *DecodeCmp(AsBytes(cmp_bytes)).value;
  // The decoder returns the entries of the file, the encoder takes the larger table with the spare
  // entry, so they are copied across.
  std::copy(file.begin(), file.end(), cmp.begin());
  EXPECT_EQ(*EncodeCmp(cmp).value, cmp_bytes);
}

TEST(Codecs, BitmapHeadersAreRefusedInTheReadersOrder) {
  struct Case {
    const char* name;
    std::string bytes;
    FormatFault fault;
  };
  // Some cases carry two faults at once and so fix the order of the checks: several bitmaps before
  // compression, and compression before size. The first case differs from a true mark in its last
  // byte alone.
  const Case cases[] = {
      {"no mark", "BM \x1f" + std::string(28, '\0'), FormatFault::NotBm},
      {"too short for a mark", "BM ", FormatFault::NotBm},
      // A file that ends inside the header holds no bitmap, mark or not.
      {"only the mark", "BM \x1e", FormatFault::NotBm},
      {"the file ends in the width", std::string("BM \x1e\x05", 5), FormatFault::NotBm},
      {"one byte short of a header", Header(4, 4).substr(0, 31), FormatFault::NotBm},
      {"several bitmaps", Header(1, 5), FormatFault::MultipleBm},
      {"several and compressed", Header(1, 5, 2), FormatFault::MultipleBm},
      {"compressed", Header(4, 4, 1), FormatFault::CompressedBm},
      // Pixels that would make a file over 64 MB, whatever follows.
      {"65535 x 65535 pixels", Header(65535, 65535), FormatFault::LargeBm},
      {"a row of 65535 over 64 MB", Header(65535, 1025), FormatFault::LargeBm},
      {"compressed and too large", Header(65535, 65535, 1), FormatFault::CompressedBm},
  };
  for (const Case& c : cases) {
    const auto h = DecodeBmHeader(AsBytes(c.bytes));
    ASSERT_TRUE(h.error) << c.name;
    EXPECT_EQ(h.error->fault, c.fault) << c.name;
  }
  // The exception to the rule that a width of 1 marks several bitmaps.
  EXPECT_TRUE(DecodeBmHeader(AsBytes(Header(1, 1))).ok()) << "a one-pixel bitmap";
  EXPECT_TRUE(DecodeBmHeader(AsBytes(Header(0, 0))).ok()) << "an empty bitmap with its header";
  // 65535 * 1024 + 32 is 992 bytes below the limit; the refused case of 1025 rows is the next size
  // up.
  EXPECT_TRUE(DecodeBmHeader(AsBytes(Header(65535, 1024))).ok()) << "64 MB with its header";
}

// The whole picture is kept in file order beside the part the table takes,
// and written back as it came, at any size.
TEST(Codecs, ABitmapLargerThanTheTableIsDecodedWholeAndEncodedBack) {
  // One picture is larger than the table both ways, one just taller and one just wider. The tall
  // one is 2 wide because a width of 1 would be refused as several bitmaps.
  for (const auto& [width, height] :
       {std::pair{400, 256}, std::pair{2, 1000}, std::pair{1000, 1}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::string pixels(static_cast<size_t>(width) * height, '\0');
    // The pattern repeats after 251 bytes, which fits none of the heights, so reading with a wrong
    // step between columns gives other values.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i * 13 % 251);
    const std::string file = Header(width, height) + pixels;
    const auto p = DecodeBm(AsBytes(file));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.value->width, width);
    EXPECT_EQ(p.value->height, height);
    EXPECT_EQ(std::string(p.value->pixels.begin(), p.value->pixels.end()), pixels);
    // The last cell that the table holds, where a mistake in the step between columns shows most.
    // For 400 x 256 it is row 182 of column 320, byte 320 * 256 + 182 = 82102 of the pixels.
    const int last_row = std::min(height, int{kBmRows}) - 1;
    const int last_column = std::min(width, int{kBmColumns}) - 1;
    EXPECT_EQ(p.value->at(last_row, last_column),
              static_cast<uint8_t>(pixels[static_cast<size_t>(last_column) * height + last_row]));
    // Without a template the encoder writes the plain header that Header built, so the files can
    // be compared whole.
    EXPECT_EQ(EncodeWholeBm(width, height, p.value->pixels), file);
  }
}

TEST(Codecs, BitmapPixelsGoColumnByColumnFromTheBottomRow) {
  // 3 columns of 2 rows: bytes 1 2 | 3 4 | 5 6.
  const std::string file = Header(3, 2) + "\x01\x02\x03\x04\x05\x06";
  const auto p = DecodeBm(AsBytes(file));
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.value->at(0, 0), 1);
  EXPECT_EQ(p.value->at(1, 0), 2);
  EXPECT_EQ(p.value->at(0, 2), 5);
  // The decoder gives a packed list of cells and the encoder takes the whole table, so the six
  // cells are set one by one.
  BitmapCells cells{};
  for (int k = 0; k < 3; ++k) {
    for (int r = 0; r < 2; ++r) cells[r][k] = p.value->at(r, k);
  }
  EXPECT_EQ(*EncodeBm(cells, 3, 2).value, file);
}

TEST(Codecs, ABitmapThatEndsEarlyKeepsWhatItHoldsAndSaysWhere) {
  // Two columns of three pixels need 6 bytes and 4 are there: column 0 is 9, 8, 7, and column 1
  // has its 6 and then nothing. The data therefore ends at byte 32 + 4 = 36.
  const std::string file = Header(2, 3) + "\x09\x08\x07\x06";
  const auto p = DecodeBm(AsBytes(file));
  ASSERT_TRUE(p.error);
  EXPECT_EQ(p.error->fault, FormatFault::IncompleteBm);
  EXPECT_EQ(p.error->offset, kBmHeaderSize + 4);
  // The picture comes back beside the error, so a caller can still use the part that was read.
  ASSERT_TRUE(p.value);
  EXPECT_EQ(p.value->at(0, 1), 6);
  EXPECT_EQ(p.value->at(1, 1), 0) << "a cell the file does not reach is 0";
}

TEST(Codecs, ABitmapWiderAndTallerThanTheTableKeepsWhatFits) {
  BmHeader h;
  h.width = 400;
  h.height = 190;
  EXPECT_EQ(BmPixelBytes(h), 400u * 190u) << "every pixel of the whole picture";
  // No pixel bytes are needed to look at the sizes. The result carries an IncompleteBm error, but
  // its value is filled in all the same.
  const auto p = DecodeBmPixels(h, {});
  EXPECT_EQ(p.value->columns, kBmColumns);
  EXPECT_EQ(p.value->rows, kBmRows);
  EXPECT_EQ(p.value->size_x, kBmMaxSizeX);
  EXPECT_EQ(p.value->size_y, kBmMaxSizeY);
}

TEST(Codecs, TheHeaderTemplateKeepsItsBytesButNeverItsSizesOrCompression) {
  std::string source = Header(9, 9, 3);
  // Gives bytes 16 to 31 the values 0xB0 to 0xBF, which a plain header would not have there.
  for (size_t i = 16; i < kBmHeaderSize; ++i) source[i] = static_cast<char>(0xA0 + i);
  const std::string h = EncodeBmHeader(2, 300, AsBytes(source));
  EXPECT_EQ(h.substr(16), source.substr(16));
  // Width 2 and height 300 = 256 + 44, low byte first. The explicit length is needed because the
  // text contains a zero byte.
  EXPECT_EQ(h.substr(4, 4), std::string("\x02\x00\x2c\x01", 4));
  EXPECT_EQ(h.substr(14, 2), std::string(2, '\0'));
  EXPECT_EQ(EncodeBmHeader(2, 3, AsBytes(std::string("hello"))), EncodeBmHeader(2, 3))
      << "a template without the mark gives the plain header";
  // Clamping, for the recovery of values that no byte holds.
  BitmapCells cells{};
  // One value too low and one too high: under Clamp they become 0 and 255.
  cells[0][0] = -4;
  cells[0][1] = 300;
  bool clamped = false;
  const auto clamp = EncodeBm(cells, 2, 1, {}, CellRule::Clamp, &clamped);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(clamp.value->substr(kBmHeaderSize), std::string("\x00\xff", 2));
  // The same cells without a rule are refused, since Refuse is the default.
  EXPECT_EQ(EncodeBm(cells, 2, 1).error->fault, FormatFault::ValueOutsideByte);
}

}  // namespace
}  // namespace tovik
