// The page's own parts, without a browser: the folder and what it records
// of writes, the names it gives opened files, the record of kept work, and
// the files of the download buttons. Built into the web build's unit tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/web/page_folder.h"
#include "app/web/page_work.h"
#include "editor/command_line.h"
#include "editor/dispatch.h"
#include "files/table_io.h"
#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/pal.h"
#include "model/whole_bitmap.h"
#include "tests/headless_editor.h"

namespace tovik {
namespace {

// A headless editor whose file system is a page's folder.
struct PageEditor : test::HeadlessEditor {
  PageEditor() : PageEditor(std::make_unique<PageFolder>()) {}
  explicit PageEditor(std::unique_ptr<PageFolder> f)
      : test::HeadlessEditor(std::move(f)), folder(static_cast<PageFolder&>(*fs)) {}

  // A statement as Enter commits it.
  void Enter(const std::string& line) {
    ws.CommandLine = line + " ";
    ws.CursorPosition = static_cast<int16_t>(ws.CommandLine.size() + 1);
    RunUntilIdle(s, CommitCommandLine(s));
  }

  std::string Read(const std::string& name) {
    std::string data;
    EXPECT_EQ(ReadWholeFile(folder, "/" + name, &data), 0) << name;
    return data;
  }

  PageFolder& folder;
};

std::string Pattern(size_t size, int step) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * step) % 64);
  return data;
}

TEST(PageFolder, RecordsEachFileAStatementWritesAndNotWhatThePagePutsIn) {
  PageEditor e;
  ASSERT_EQ(e.folder.Put("MINE.PAL", Pattern(768, 3)), 0);
  EXPECT_TRUE(e.folder.TakeWritten().empty()) << "an opened file is no file written";
  e.Enter("LOAD PAL,MINE.PAL");
  EXPECT_TRUE(e.folder.TakeWritten().empty()) << "reading writes nothing";

  e.Enter("SAVE PAL,OUT.PAL");
  e.Enter("SAVE CMP,MINE.PAL");  // over a file, through a file beside it
  EXPECT_EQ(e.folder.TakeWritten(), (std::vector<std::string>{"OUT.PAL", "MINE.PAL"}));
  EXPECT_TRUE(e.folder.TakeWritten().empty()) << "each write is handed out once";
  EXPECT_EQ(e.Read("OUT.PAL"), Pattern(768, 3));
  EXPECT_EQ(e.folder.FileNames(), (std::vector<std::string>{"MINE.PAL", "OUT.PAL"}));

  // A save that fails leaves nothing to hand out (no such folder).
  e.Enter("SAVE PAL,NODIR\\X.PAL");
  EXPECT_TRUE(e.folder.TakeWritten().empty());
}

TEST(PageFolder, HoldsOneFileOfANameWhateverItsCase) {
  PageFolder folder;
  ASSERT_EQ(folder.Put("secbase.PAL", "old"), 0);
  ASSERT_EQ(folder.MakeDir("/program", 0755), 0);
  const uint64_t version = folder.Version();
  ASSERT_EQ(folder.Put("SECBASE.pal", "new"), 0);
  EXPECT_GT(folder.Version(), version);
  // Folders are not among its files.
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"SECBASE.pal"});
  std::string data;
  ASSERT_EQ(ReadWholeFile(folder, ResolveName(folder, "SECBASE.PAL"), &data), 0);
  EXPECT_EQ(data, "new");
}

TEST(KeptWork, BringsBackTheTablesNamesMarksAndFiles) {
  PageEditor e;
  e.folder.Put("MINE.PAL", Pattern(768, 5));
  e.ws.PAL[3] = {1, 2, 300};  // no byte holds it; the record keeps it as it is
  e.ws.CMP[kHlBase + 5] = -4;
  e.ws.LRows[2][7] = 99;
  e.ws.BM[4][6] = 250;
  e.ws.BmSizeX = 40;
  e.ws.BmSizeY = 30;
  e.ws.CurrentColour = 17;
  e.ws.PalFileName = "MINE.PAL";
  e.ws.BmFileName = "PIC.BM";
  e.ws.PaletteUnsaved = true;
  e.ws.BitmapUnsaved = true;
  const std::string record = KeepWork(e.ws, e.folder);

  PageEditor fresh;
  fresh.folder.Put("OTHER.CMP", "stays");
  KeptWork kept;
  ASSERT_TRUE(RestoreWork(record, fresh.ws, fresh.folder, &kept));
  EXPECT_EQ(fresh.ws.PAL, e.ws.PAL);
  EXPECT_EQ(fresh.ws.CMP, e.ws.CMP);
  EXPECT_EQ(fresh.ws.LRows, e.ws.LRows);
  EXPECT_EQ(fresh.ws.BM, e.ws.BM);
  EXPECT_EQ(fresh.ws.BmSizeX, 40);
  EXPECT_EQ(fresh.ws.BmSizeY, 30);
  EXPECT_EQ(fresh.ws.CurrentColour, 17);
  EXPECT_EQ(fresh.ws.PalFileName, "MINE.PAL");
  EXPECT_EQ(fresh.ws.CmpFileName, e.ws.CmpFileName);
  EXPECT_EQ(fresh.ws.BmFileName, "PIC.BM");
  EXPECT_TRUE(fresh.ws.PaletteUnsaved);
  EXPECT_FALSE(fresh.ws.ColourMapUnsaved);
  EXPECT_TRUE(fresh.ws.BitmapUnsaved);
  const auto unsaved = [&kept](FileKind kind) { return kept.unsaved[static_cast<size_t>(kind)]; };
  EXPECT_TRUE(unsaved(FileKind::Palette) && unsaved(FileKind::Bitmap) &&
              !unsaved(FileKind::ColourMap));
  EXPECT_EQ(kept.restored.matched,
            (std::vector<FileMatch>{{FileKind::ColourMap, e.ws.CmpFileName}}))
      << "the restoring edit takes the table kept as saved as its file's";
  EXPECT_EQ(kept.files, std::vector<std::string>{"MINE.PAL"});
  EXPECT_EQ(fresh.Read("MINE.PAL"), Pattern(768, 5));
  EXPECT_EQ(fresh.Read("OTHER.CMP"), "stays");
}

TEST(KeptWork, ARecordThatIsNotOneChangesNothing) {
  PageEditor e;
  e.folder.Put("A.PAL", Pattern(768, 1));
  e.ws.PAL[0] = {9, 9, 9};
  const std::string record = KeepWork(e.ws, e.folder);
  const std::vector<std::string> damaged = {
      "",
      "something else",
      record.substr(0, record.size() - 1),  // cut short
      record + "x",                         // too long
      "tovik page work 2\n" + record.substr(18),
  };
  for (const std::string& bad : damaged) {
    PageEditor fresh;
    const Palette before = fresh.ws.PAL;
    EXPECT_FALSE(RestoreWork(bad, fresh.ws, fresh.folder)) << bad.size();
    EXPECT_EQ(fresh.ws.PAL, before);
    EXPECT_TRUE(fresh.folder.FileNames().empty());
  }
}

std::vector<uint8_t> PicturePixels(int32_t width, int32_t height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13 % 241);
  return pixels;
}

// A bitmap larger than the table comes back whole, and a record without a
// picture (an earlier page's, which ends after the files) takes away the
// picture the page held.
TEST(KeptWork, BringsBackTheWholePictureOfALargeBitmap) {
  PageEditor e;
  PutWholeBitmap(e.ws, 400, 256, PicturePixels(400, 256));
  e.ws.BM[0][0] = 7;
  e.ws.BitmapUnsaved = true;
  const std::string record = KeepWork(e.ws, e.folder);

  PageEditor fresh;
  ASSERT_TRUE(RestoreWork(record, fresh.ws, fresh.folder));
  ASSERT_TRUE(fresh.ws.BmWhole);
  EXPECT_EQ(fresh.ws.BmWhole->width, 400);
  EXPECT_EQ(fresh.ws.BmWhole->height, 256);
  EXPECT_TRUE(fresh.ws.BmWhole->pixels == e.ws.BmWhole->pixels);
  EXPECT_EQ(fresh.ws.BM, e.ws.BM);
  EXPECT_EQ(ComposeWholeBitmap(fresh.ws), ComposeWholeBitmap(e.ws));

  PageEditor small;
  small.ws.PAL[1] = {4, 5, 6};
  const std::string without = KeepWork(small.ws, small.folder);
  // The picture's part of a record without one: its width and height, 0.
  const std::string earlier = without.substr(0, without.size() - 8);
  for (const std::string& r : {without, earlier}) {
    ASSERT_TRUE(RestoreWork(r, fresh.ws, fresh.folder)) << r.size();
    EXPECT_FALSE(fresh.ws.BmWhole);
    EXPECT_EQ(fresh.ws.PAL[1], small.ws.PAL[1]);
    PutWholeBitmap(fresh.ws, 400, 256, PicturePixels(400, 256));
  }
}

TEST(KeptWork, ARecordOfADamagedPictureChangesNothing) {
  PageEditor e;
  PutWholeBitmap(e.ws, 321, 182, PicturePixels(321, 182));
  const std::string record = KeepWork(e.ws, e.folder);
  const size_t at = record.size() - 321 * 182 - 8;  // the picture's width
  const auto with_size = [&](int32_t width, int32_t height) {
    std::string r = record;
    std::memcpy(r.data() + at, &width, 4);
    std::memcpy(r.data() + at + 4, &height, 4);
    return r;
  };
  const std::vector<std::string> damaged = {
      record.substr(0, record.size() - 1),  // a pixel short
      with_size(322, 182),                  // more pixels than the record holds
      with_size(182, 321),                  // the same pixels, another size: fine
      with_size(2, 100),                    // a picture that fits the table
      with_size(-321, -182),
      with_size(1 << 30, 1 << 30),
  };
  const std::vector<bool> restores = {false, false, true, false, false, false};
  for (size_t i = 0; i < damaged.size(); ++i) {
    PageEditor fresh;
    EXPECT_EQ(RestoreWork(damaged[i], fresh.ws, fresh.folder), restores[i]) << i;
    if (!restores[i]) EXPECT_FALSE(fresh.ws.BmWhole) << i;
  }
}

TEST(CurrentTableFile, IsWhatSaveWritesUnderTheTablesName) {
  PageEditor e;
  e.folder.Put("MINE.PAL", Pattern(768, 7));
  e.Enter("LOAD PAL,MINE.PAL");
  e.Enter("PAL[2][1]=40");
  e.ws.PaletteUnsaved = true;
  const TableFile pal = CurrentTableFile(e.ws, e.folder, FileKind::Palette);
  EXPECT_EQ(pal.name, "MINE.PAL");
  EXPECT_EQ(pal.error, "");
  EXPECT_EQ(pal.data, *EncodePal(e.ws.PAL).value);
  EXPECT_TRUE(e.ws.PaletteUnsaved) << "a download is no save";
  EXPECT_TRUE(e.folder.TakeWritten().empty()) << "and writes nothing into the folder";
  EXPECT_EQ(e.Read("MINE.PAL"), Pattern(768, 7));

  // A bitmap keeps its file's header and the bytes past its pixels, as SAVE
  // BM over its own file does.
  std::string bm = *EncodeBm(e.ws.BM, 8, 4).value;
  bm[20] = 'h';
  bm += "tail";
  e.folder.Put("PIC.BM", bm);
  e.Enter("LOAD BM,PIC.BM");
  e.Enter("BM[0][0]=5");
  const TableFile file = CurrentTableFile(e.ws, e.folder, FileKind::Bitmap);
  e.Enter("SAVE BM,PIC.BM");
  EXPECT_EQ(file.name, "PIC.BM");
  EXPECT_EQ(file.data, e.Read("PIC.BM"));
  EXPECT_EQ(file.data.substr(file.data.size() - 4), "tail");

  // A bitmap larger than the table downloads as SAVE writes it.
  PutWholeBitmap(e.ws, 400, 256, PicturePixels(400, 256));
  e.Enter("BM[1][1]=9");
  const TableFile large = CurrentTableFile(e.ws, e.folder, FileKind::Bitmap);
  e.Enter("SAVE BM,PIC.BM");
  EXPECT_EQ(large.name, "PIC.BM");
  EXPECT_EQ(large.data, e.Read("PIC.BM"));
  const FormatResult<BmPicture> downloaded = DecodeBm(AsBytes(large.data));
  ASSERT_TRUE(downloaded.ok());
  EXPECT_EQ(downloaded.value->width, 400) << "the download holds the whole picture";
  EXPECT_EQ(downloaded.value->height, 256);
  std::vector<uint8_t> expected = PicturePixels(400, 256);
  expected[1 * 256 + 1] = 9;
  EXPECT_EQ(downloaded.value->pixels, expected);

  // A table no file can hold is refused, as SAVE refuses it.
  e.ws.CMP[0] = 256;
  const TableFile cmp = CurrentTableFile(e.ws, e.folder, FileKind::ColourMap);
  EXPECT_TRUE(cmp.data.empty());
  EXPECT_NE(cmp.error.find("outside 0..255"), std::string::npos) << cmp.error;
}

TEST(CurrentTableFile, NamesATableWithoutAFileAfterItsKind) {
  PageEditor e;
  e.ws.CmpFileName = "";
  const TableFile cmp = CurrentTableFile(e.ws, e.folder, FileKind::ColourMap);
  EXPECT_EQ(cmp.name, "colourmap.CMP");
  EXPECT_EQ(cmp.data, *EncodeCmp(e.ws.CMP).value);
}

}  // namespace
}  // namespace tovik
