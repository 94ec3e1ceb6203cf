// The colour-map file: 32 levels of 256 entries, then the 128 of HL.
#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::Harness;
using testing_files::SameBytes;

TEST(ReadCmp, FileOffsetAndTableIndexAreTheSameNumber) {
  Harness h;
  std::string file(8320, '\0');
  file[5 * 256 + 17] = static_cast<char>(200);
  file[8192] = 11;
  file[8319] = 12;
  file[1023] = 13;
  file[1024] = 14;
  h.Put("/a.cmp", file);
  h.ws.CMP[8320] = 99;
  h.ws.ColourMapUnsaved = true;
  ReadCmp(h, "A.CMP");
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(h.ws.CMP[1297], 200) << "level 5, colour 17";
  EXPECT_EQ(h.ws.CMP[kHlBase + 0], 11) << "HL entry 0";
  EXPECT_EQ(h.ws.CMP[kHlBase + 127], 12) << "HL entry 127";
  EXPECT_EQ(h.ws.CMP[1023], 13) << "the last byte of the first piece";
  EXPECT_EQ(h.ws.CMP[1024], 14) << "the first byte of the second piece";
  EXPECT_EQ(h.ws.CMP[8320], 99) << "the spare entry is no part of the file";
  EXPECT_EQ(h.matched, (std::vector<FileMatch>{{FileKind::ColourMap, "A.CMP"}}));
}

TEST(WriteCmp, WritesTheTableByteForByteAndReadsItBack) {
  Harness h;
  for (int i = 0; i < kCmpFileEntries; ++i) h.ws.CMP[i] = int16_t((i * 13 + i / 256) % 256);
  h.ws.CMP[8320] = 1000;  // the spare entry is not written, whatever it holds
  h.ws.ColourMapUnsaved = true;
  ASSERT_TRUE(WriteCmp(h, "OUT.CMP"));
  std::string want;
  for (int i = 0; i < kCmpFileEntries; ++i)
    want.push_back(static_cast<char>((i * 13 + i / 256) % 256));
  const std::string got = h.Get("/OUT.CMP");
  EXPECT_TRUE(SameBytes(want, got));
  EXPECT_EQ(static_cast<uint8_t>(got[1024]), h.ws.CMP[4 * 256]) << "level 4, colour 0";
  EXPECT_EQ(h.matched, (std::vector<FileMatch>{{FileKind::ColourMap, "OUT.CMP"}}));

  const auto table = h.ws.CMP;
  h.ws.CMP = {};
  h.ws.CMP[8320] = 1000;
  ReadCmp(h, "OUT.CMP");
  EXPECT_EQ(h.ws.CMP, table);
}

TEST(WriteCmp, AnEntryWithoutAByteWritesNothing) {
  // Some commands leave entries outside 0..255; such a table is not saved
  // (code 5) rather than saved with those entries changed.
  Harness h;
  h.Put("/a.cmp", "old");
  h.Arm();
  h.ws.CMP[kHlBase + 5] = 300;
  EXPECT_FALSE(WriteCmp(h, "A.CMP"));
  EXPECT_EQ(h.Get("/a.cmp"), "old");
  EXPECT_EQ(h.messages, std::vector<std::string>{"5 Bad Filename or Device!"});
}

}  // namespace
}  // namespace tovik
