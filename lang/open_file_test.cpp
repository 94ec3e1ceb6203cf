// Opening by ending, walked over the format table: the file of every row,
// under its ending in either case, lands in the table of its row, whether
// the opener reads it as LOAD does (the editor's own files) or as IMPORT
// does (the others), and an ending that two rows share goes by the file's
// mark.
#include "lang/open_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/file_system.h"
#include "formats/file_formats.h"
#include "formats/file_formats_test_support.h"

namespace tovik {
namespace {

using test::Lower;
using test::SampleFor;

TEST(OpenByEnding, EveryFormatsFileOpensIntoItsRowsTable) {
  for (const FileFormat& f : FileFormats()) {
    for (const std::string& ending : {std::string(f.ending), Lower(f.ending)}) {
      SCOPED_TRACE(ending);
      const FileContent sample = SampleFor(f);
      auto fs = MakeMemoryFileSystem();
      const std::string name = "/Sample" + ending;
      ASSERT_EQ(WriteWholeFile(*fs, name, *f.encode(sample, name).value), 0);
      Workspace ws;
      // A picture keeps its indices when it was made for the palette.
      if (f.kind == FileKind::Bitmap && !sample.palette.empty()) {
        std::copy(sample.palette.begin(), sample.palette.end(), ws.PAL.begin());
      }
      const Outcome out = OpenByEnding(ws, *fs, name);
      for (const Report& r : out.reports) {
        EXPECT_NE(r.kind, Report::Kind::Message) << r.text;
        EXPECT_NE(r.kind, Report::Kind::Failure) << r.code;
      }
      switch (f.kind) {
        case FileKind::Palette:
          EXPECT_TRUE(std::equal(sample.palette.begin(), sample.palette.end(), ws.PAL.begin()));
          EXPECT_TRUE(out.changed.Has(TableId::Pal) || f.native);
          EXPECT_EQ(ws.PalFileName == name, f.native) << "only LOAD takes the file's name";
          break;
        case FileKind::ColourMap:
          EXPECT_TRUE(std::equal(sample.cells.begin(), sample.cells.end(), ws.CMP.begin()));
          EXPECT_EQ(ws.CmpFileName == name, f.native);
          break;
        case FileKind::Bitmap:
          ASSERT_EQ(ws.BmSizeX, static_cast<int32_t>(sample.width));
          ASSERT_EQ(ws.BmSizeY, static_cast<int32_t>(sample.height));
          for (uint32_t y = 0; y < sample.height; ++y) {
            for (uint32_t x = 0; x < sample.width; ++x) {
              // A bitmap file holds the table's rows from row 0; a picture
              // comes in upright, its top row the table's highest.
              const uint32_t row = f.native ? y : sample.height - 1 - y;
              EXPECT_EQ(ws.BM[row][x], sample.cells[y * sample.width + x]) << x << "," << y;
            }
          }
          EXPECT_EQ(ws.BmFileName == name, f.native);
          break;
      }
    }
  }
}

// A path longer than the system opens is refused in words, with the limit,
// for each kind of file, and nothing changes; one of the longest opens.
TEST(OpenByEnding, APathLongerThanTheSystemOpensIsRefusedInWords) {
  auto fs = MakeMemoryFileSystem();
  std::string folder;
  while (folder.size() + 250 < 4095 - 16) {
    folder += "/" + std::string(200, 'd');
    ASSERT_EQ(fs->MakeDir(folder), 0);
  }
  ASSERT_EQ(WriteWholeFile(*fs, folder + "/x.pal", std::string(768, '\1')), 0) << folder.size();
  for (const char* ending : {".pal", ".cmp", ".bm", ".gpl", ".png"}) {
    SCOPED_TRACE(ending);
    Workspace ws;
    const Workspace before = ws;
    const std::string name = "/" + std::string(5042 - 1 - std::string(ending).size(), 'd') + ending;
    const Outcome out = OpenByEnding(ws, *fs, name);
    ASSERT_EQ(out.reports.size(), 1u);
    EXPECT_EQ(out.reports[0].kind, Report::Kind::Message);
    EXPECT_NE(out.reports[0].text.find(": path over 4095 bytes"), std::string::npos)
        << out.reports[0].text;
    EXPECT_EQ(ws.PAL, before.PAL);
    EXPECT_EQ(ws.PalFileName, before.PalFileName);
  }
  Workspace ws;
  const Outcome out = OpenByEnding(ws, *fs, folder + "/x.pal");
  EXPECT_TRUE(out.reports.empty());
  EXPECT_EQ(ws.PAL[0], (std::array<int16_t, 3>{1, 1, 1}));
}

}  // namespace
}  // namespace tovik
