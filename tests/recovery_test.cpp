// Unsaved work of a windowed run survives every way the run can end.
#include "editor/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "app/program.h"
#include "editor/dispatch.h"
#include "editor/edits.h"
#include "editor/messages.h"
#include "editor/startup.h"
#include "editor/statement.h"
#include "files/failure_codes.h"
#include "files/file_system.h"
#include "formats/bm.h"
#include "model/whole_bitmap.h"
#include "platform/headless.h"
#include "tests/demo_folder_editor.h"
#include "tests/headless_editor.h"
#include "tests/process.h"

namespace tovik {
namespace {

using testing::Exists;
using testing::MakeTempDir;
using testing::ReadFile;
using testing::RunTovik;
using testing::WriteFile;

// Reads the build's own file, not the copy in the test's folder, so it stays a fixed reference
// whatever a run does to that folder.
std::string Demo(const char* name) { return testing::DemoFile(name); }

// The tests queue input on the backend or set the workspace directly, let the run end or call a
// recovery function, and then look at what is on disk below `state` and `dir`.
class RecoveryTest : public test::DemoFolderEditor {
 protected:
  // Paints colour 200 into the colour map at level 31, colour 5.
  void PaintColourMap() {
    ws.CurrentColour = 200;
    // A press and a release at the same pixel: the second event lets go of the button, so the
    // stroke is one cell.
    backend.PushPixelPointer(30 + 5, 23, 1);
    backend.PushPixelPointer(30 + 5, 23, 0);
  }
  // An empty recovery folder of a run at a fixed time, with `root` as the
  // state folder from now on.
  std::string MakeRecoveryFolder(const std::string& root) {
    // The variable belongs to the whole test process, so a RecoverCommand called in-process
    // afterwards looks below `root`.
    setenv("XDG_STATE_HOME", root.c_str(), 1);
    const std::string folder = root + "/tovik/recovery/2030-01-02_03-04-05";
    // Listed from the outside in, so that each folder's parent is there when its turn comes.
    for (const std::string& part : {root, root + "/tovik", root + "/tovik/recovery", folder}) {
      fs->MakeDir(part);
    }
    return folder;
  }
  // The one recovery folder's path.
  std::string OnlyFolder() {
    const std::vector<std::string> names = Folders();
    // Gives "" both for no folder and for several, so a caller that goes on to read files from the
    // result also checks that the run left exactly one.
    return names.size() == 1 ? state + "/tovik/recovery/" + names[0] : std::string();
  }
};

TEST_F(RecoveryTest, PaintedColourMapLeftOnEscIsRecoveredByteForByte) {
  PaintColourMap();
  backend.PushKey(keys::Char(keys::kEsc));  // the main screen opens the grid
  backend.PushKey(keys::Char(keys::kEsc));  // the grid ends the run
  EXPECT_EQ(Run(), 0);
  const std::string folder = OnlyFolder();
  ASSERT_FALSE(folder.empty());
  std::string expected = Demo("secbase.CMP");
  // The map is stored level by level, 256 bytes each, so level 31, colour 5 is byte 31 * 256 + 5 =
  // 7941. The comparison below covers the whole file and so also shows that no other byte moved.
  expected[31 * 256 + 5] = static_cast<char>(200);
  EXPECT_EQ(ReadFile(folder + "/secbase.CMP"), expected);
  EXPECT_EQ(ReadFile(dir + "/secbase.CMP"), Demo("secbase.CMP"));  // the user's file
  // Only the changed table is kept.
  EXPECT_FALSE(Exists(folder + "/secbase.PAL"));
  EXPECT_FALSE(Exists(folder + "/SEC_CMP.bm"));
  // A line of the note is the kind, the file's name in the folder and its original name, with tabs
  // between. The search stops at the second tab and leaves the original name open.
  EXPECT_NE(ReadFile(folder + "/RECOVERED.txt").find("colour map\tsecbase.CMP\t"),
            std::string::npos);
}

TEST_F(RecoveryTest, ASavedTableIsNotRecovered) {
  PaintColourMap();
  // The save goes to a new name, not the one the map was loaded from: that is enough for the table
  // to count as saved.
  backend.PushText("SAVE CMP," + dir + "/OUT.CMP");
  backend.PushKey(keys::Char(keys::kEnter));
  backend.PushKey(keys::Char(keys::kEsc));
  backend.PushKey(keys::Char(keys::kEsc));
  EXPECT_EQ(Run(), 0);
  // Shows that the statement really ran. ReadFile gives an empty string for a missing file, so a
  // failed save would have size 0 here.
  EXPECT_EQ(ReadFile(dir + "/OUT.CMP").size(), 8320u);
  EXPECT_EQ(OnlyFolder(), "");
}

// A statement that changes a table and forgets to mark it: its edit makes
// the table unsaved all the same, so the title shows the mark and the run's
// end keeps the table.
TEST_F(RecoveryTest, AChangeThatNobodyMarkedIsUnsavedAllTheSame) {
  std::string title;
  backend.on_idle = [this, &title](HeadlessBackend& b) {
    // A statement as RunStatement runs one, whose work changed the palette
    // without MarkUnsaved and reported nothing.
    BeginEdit(s);
    ws.PAL[7][1] = static_cast<int16_t>(ws.PAL[7][1] ^ 1);
    EXPECT_FALSE(ws.PaletteUnsaved) << "nothing marked the palette";
    FinishStatement(s, Outcome{});
    title = b.Title();
    throw RunEnd{0};
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(title, "tovik - " + dir + "/secbase.PAL* " + dir + "/secbase.CMP " + dir +
                       "/SEC_CMP.bm - F1 help");
  const std::string folder = OnlyFolder();
  ASSERT_FALSE(folder.empty());
  std::string expected = Demo("secbase.PAL");
  expected[7 * 3 + 1] = static_cast<char>(expected[7 * 3 + 1] ^ 1);
  EXPECT_EQ(ReadFile(folder + "/secbase.PAL"), expected);
  EXPECT_FALSE(Exists(folder + "/secbase.CMP"));
  EXPECT_FALSE(Exists(folder + "/SEC_CMP.bm"));
}

TEST_F(RecoveryTest, ClosingTheWindowKeepsTheWork) {
  PaintColourMap();
  // The idle hook runs once the queued paint has been handled, so the map is already changed when
  // RunEnd stops the run from inside a wait.
  backend.on_idle = [](HeadlessBackend&) { throw RunEnd{0}; };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Exists(OnlyFolder() + "/secbase.CMP"));
}

TEST_F(RecoveryTest, TheFatalScreenKeepsTheWorkAndItsStatus) {
  PaintColourMap();
  backend.on_idle = [this](HeadlessBackend& b) {
    b.on_idle = nullptr;
    RunSteps(s, FailureHandler(s, kOverflowCode, OnFailure::EndRun, HandBack));
  };
  EXPECT_EQ(Run(), 3);
  EXPECT_TRUE(Exists(OnlyFolder() + "/secbase.CMP"));
}

TEST_F(RecoveryTest, AnUnexpectedFailureKeepsTheWorkAndEndsWithStatus3) {
  PaintColourMap();
  // An exception that is not a RunEnd takes another way out of the run: it carries no status, so
  // the run has to supply 3 itself and report the exception's own text.
  backend.on_idle = [](HeadlessBackend&) { throw std::bad_alloc(); };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), 3);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("tovik: the run failed: std::bad_alloc"), std::string::npos) << err;
  EXPECT_TRUE(Exists(OnlyFolder() + "/secbase.CMP"));
}

TEST_F(RecoveryTest, AFailureToWriteIsReportedAndTheRunStillEnds) {
  // A plain file where the state folder should be makes creating anything below it fail, even for
  // a user whom permissions would not stop.
  WriteFile(dir + "/blocker", "not a folder");
  setenv("XDG_STATE_HOME", (dir + "/blocker").c_str(), 1);
  PaintColourMap();
  backend.PushKey(keys::Char(keys::kEsc));
  backend.PushKey(keys::Char(keys::kEsc));
  ::testing::internal::CaptureStderr();
  // The failed recovery is only reported; the status stays that of the normal Esc exit.
  EXPECT_EQ(Run(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not keep the unsaved work"), std::string::npos) << err;
}

TEST_F(RecoveryTest, RecoverListsAndCopiesAndKeepsExistingFiles) {
  PaintColourMap();
  backend.PushKey(keys::Char(keys::kEsc));
  backend.PushKey(keys::Char(keys::kEsc));
  ASSERT_EQ(Run(), 0);
  // Handed to each child explicitly, so that the separate process looks in the folder where the
  // run above left its work.
  const std::string env = "XDG_STATE_HOME=" + state;
  auto list = RunTovik({"--recover"}, dir, {env});
  EXPECT_EQ(list.status, 0);
  // The number in the list is the one the next call passes to choose the folder.
  EXPECT_NE(list.out.find("  1  "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("colour map"), std::string::npos) << list.out;

  const std::string out = dir + "/out";
  fs->MakeDir(out);
  auto copy = RunTovik({"--recover", "1", out}, dir, {env});
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(ReadFile(out + "/secbase.CMP")[31 * 256 + 5], static_cast<char>(200));

  // Contents no recovery would write, so an overwrite is noticed even if the message and the
  // status are right.
  WriteFile(out + "/secbase.CMP", "mine");
  auto again = RunTovik({"--recover", "1", out}, dir, {env});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists and was kept"), std::string::npos) << again.err;
  EXPECT_EQ(ReadFile(out + "/secbase.CMP"), "mine");
  // There is only one folder, so 9 chooses nothing. That gives status 2, apart from the 1 of a
  // copy that was refused.
  EXPECT_EQ(RunTovik({"--recover", "9", out}, dir, {env}).status, 2);
}

// Nothing in a recovery folder is trusted: each way of spoiling one (an edited
// note, a file cut short or grown, a link out of the folder) is refused with
// a message that names the file it is about, and nothing of it is copied.
TEST_F(RecoveryTest, RecoverChecksEveryFileBeforeItCopiesAnything) {
  const std::string pal = Demo("secbase.PAL");
  const std::string cmp = Demo("secbase.CMP");
  // A 3 by 2 bitmap: width and height are two bytes each, low byte first, at offsets 4 and 6, then
  // zeros up to 32 bytes and 6 pixels, 38 bytes in all. The explicit lengths are needed because
  // the text holds zero bytes. Cutting it to 36 leaves the header whole and 4 of the 6 pixels.
  const std::string bm =
      std::string("BM \x1e\x03\x00\x02\x00", 8) + std::string(24, '\0') + std::string(6, '\x07');
  // A valid palette, so the cases that point at it can only be refused for where it lies, not for
  // what it holds.
  const std::string outside = dir + "/outside.PAL";
  WriteFile(outside, pal);
  struct Case {
    const char* name;
    std::string note;                                        // after the first line
    std::vector<std::pair<std::string, std::string>> files;  // in the folder
    std::string message;              // a part of standard error; "" when all is copied
    std::vector<std::string> copied;  // what the destination holds afterwards
  };
  const std::string F = "F/";  // stands for the folder in the messages
  // Some entries are markers for the loop below: a note of "-" writes no note, file data "->"
  // makes a link to `outside`, and "|" makes a FIFO. In the last case ".." cannot serve as a file
  // name, so the copy falls back to the name it has in the recovery folder, p.PAL.
  const Case cases[] = {
      {"all good",
       "palette\tp.PAL\tsecbase.PAL\nbitmap\tb.BM\tSEC_CMP.bm\n",
       {{"p.PAL", pal}, {"b.BM", bm}},
       "",
       {"SEC_CMP.bm", "secbase.PAL"}},
      {"a palette cut short",
       "palette\tp.PAL\tsecbase.PAL\n",
       {{"p.PAL", pal.substr(0, 700)}},
       "the recovered palette F/p.PAL was not copied: Not a Pal-File!",
       {}},
      {"a colour map with bytes added",
       "colour map\tc.CMP\tsecbase.CMP\n",
       {{"c.CMP", cmp + "xx"}},
       "the recovered colour map F/c.CMP was not copied: Not a Cmp-File!",
       {}},
      {"a bitmap cut short",
       "bitmap\tb.BM\tSEC_CMP.bm\n",
       {{"b.BM", bm.substr(0, 36)}},
       "the recovered bitmap F/b.BM was not copied: BM File is incomplete!",
       {}},
      {"a bitmap with bytes added",
       "bitmap\tb.BM\tSEC_CMP.bm\n",
       {{"b.BM", bm + "junk"}},
       "the recovered bitmap F/b.BM was not copied: a bitmap that recovery did not write",
       {}},
      {"a bitmap header cut short",
       "bitmap\tb.BM\tSEC_CMP.bm\n",
       {{"b.BM", "BM \x1e"}},
       "the recovered bitmap F/b.BM was not copied: Not a BM File!",
       {}},
      {"a name that leaves the folder",
       "palette\t../../../outside.PAL\tsecbase.PAL\n",
       {},
       "names ../../../outside.PAL, which is not a file of that folder",
       {}},
      {"an absolute name",
       "palette\t" + outside + "\tsecbase.PAL\n",
       {},
       "names " + outside + ", which is not a file of that folder",
       {}},
      {"a link out of the folder",
       "palette\tlink.PAL\tsecbase.PAL\n",
       {{"link.PAL", "->"}},
       "names link.PAL, which is not a file of that folder",
       {}},
      {"a FIFO",
       "palette\tfifo.PAL\tsecbase.PAL\n",
       {{"fifo.PAL", "|"}},
       "names fifo.PAL, which is not a file of that folder",
       {}},
      {"a missing file is named, not its destination",
       "palette\tgone.PAL\tsecbase.PAL\n",
       {},
       "names gone.PAL, which is not a file of that folder",
       {}},
      {"a kind tovik does not keep",
       "sound\tp.PAL\tsecbase.PAL\n",
       {{"p.PAL", pal}},
       "the recovered sound F/p.PAL was not copied: no kind of table tovik keeps",
       {}},
      {"a note of no files", "", {}, "names no recovered file; nothing was copied", {}},
      {"no note at all",
       "-",
       {{"p.PAL", pal}},
       "F/RECOVERED.txt cannot be read (failure code 53)",
       {}},
      {"an original name of no use", "palette\tp.PAL\t..\n", {{"p.PAL", pal}}, "", {"p.PAL"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Each case has its own state folder, so number 1 is the folder just made and nothing is left
    // over from the case before.
    const std::string folder = MakeRecoveryFolder(dir + "/state" + std::to_string(i));
    // The first line is a heading that names no file; entries start on the second.
    if (c.note != "-") WriteFile(folder + "/RECOVERED.txt", "tovik kept these:\n" + c.note);
    for (const auto& [name, data] : c.files) {
      if (data == "->") {
        ASSERT_EQ(symlink(outside.c_str(), (folder + "/" + name).c_str()), 0);
      } else if (data == "|") {
        // Opening a FIFO for reading waits for a writer, and there is none here. The command must
        // see what kind of file it is before opening it, or this case would hang.
        ASSERT_EQ(mkfifo((folder + "/" + name).c_str(), 0666), 0);
      } else {
        WriteFile(folder + "/" + name, data);
      }
    }
    const std::string out = dir + "/out" + std::to_string(i);
    fs->MakeDir(out);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int status = RecoverCommand(*fs, {"1", out});
    ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    // The temporary folder's name changes from run to run, so its path is shortened until none is
    // left: ".../2030-01-02_03-04-05/p.PAL" becomes "F/p.PAL". The loop ends because "F/" does not
    // contain the text searched for.
    for (size_t at; (at = err.find(folder + "/")) != std::string::npos;) {
      err.replace(at, folder.size() + 1, F);
    }
    if (c.message.empty()) {
      EXPECT_EQ(status, 0) << err;
      // A full copy must be silent on standard error too, not just return 0.
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    std::vector<std::string> names;
    fs->ListDir(out, &names);
    // ListDir's order is not relied on. Sorting is by byte, capitals first, which is why `copied`
    // lists SEC_CMP.bm before secbase.PAL.
    std::sort(names.begin(), names.end());
    // Checked for the refused cases as well, where the list is empty: a file copied before the
    // refusal would show here.
    EXPECT_EQ(names, c.copied);
  }
}

// A name may hold a tab and a line break: the note keeps it on its line with
// backslash escapes, --recover lists it on one line as the note writes it,
// and copies the file back under that very name.
TEST_F(RecoveryTest, ANameWithATabAndALineBreakIsListedAndRestored) {
  const std::string name = "a\tb\nc.pal";
  WriteFile(dir + "/" + name, Demo("secbase.PAL"));
  ws.PalFileName = dir + "/" + name;
  backend.on_idle = [this](HeadlessBackend&) {
    BeginEdit(s);
    ws.PAL[0][0] = 9;
    FinishStatement(s, Outcome{});
    throw RunEnd{143};  // as SIGTERM ends a windowed run
  };
  ASSERT_EQ(Run(), 143);
  std::string edited = Demo("secbase.PAL");
  edited[0] = 9;
  ASSERT_EQ(ReadFile(OnlyFolder() + "/" + name), edited);

  const std::string env = "XDG_STATE_HOME=" + state;
  auto list = RunTovik({"--recover"}, dir, {env});
  EXPECT_EQ(list.status, 0) << list.err;
  const std::string shown = "palette " + dir + "/a\\tb\\nc.pal\n";
  EXPECT_NE(list.out.find(shown), std::string::npos) << list.out;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3) << list.out;

  const std::string out = dir + "/out";
  fs->MakeDir(out);
  auto copy = RunTovik({"--recover", "1", out}, dir, {env});
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(copy.out, "Copied the palette to " + out + "/a\\tb\\nc.pal\n");
  EXPECT_EQ(ReadFile(out + "/" + name), edited);
}

// A note without the line that announces the escapes, as older versions
// wrote every note, is read as it stands: its backslashes are backslashes.
TEST_F(RecoveryTest, ANoteOfAnOlderVersionIsReadAsItStands) {
  const std::string folder = MakeRecoveryFolder(dir + "/state-old");
  WriteFile(folder + "/RECOVERED.txt",
            "tovik kept these unsaved tables:\npalette\tp.PAL\tC:\\GAME\\tx.PAL\n");
  WriteFile(folder + "/p.PAL", Demo("secbase.PAL"));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RecoverCommand(*fs, {}), 0);
  const std::string list = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(list.find(" palette C:\\GAME\\tx.PAL\n"), std::string::npos) << list;
  const std::string out = dir + "/out";
  fs->MakeDir(out);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RecoverCommand(*fs, {"1", out}), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadFile(out + "/tx.PAL"), Demo("secbase.PAL")) << "the name after its last backslash";
}

TEST_F(RecoveryTest, RecoverFindsAnExistingFileAsLoadFindsIt) {
  // The editor knows names upper-cased; the file beside them is lower case.
  const std::string folder = MakeRecoveryFolder(dir + "/state-case");
  WriteFile(folder + "/RECOVERED.txt", "note\npalette\tSECBASE.PAL\tSECBASE.PAL\n");
  // 768 bytes is a palette's full length, so the file passes the format check and the refusal must
  // come from the existing file.
  WriteFile(folder + "/SECBASE.PAL", std::string(768, '\x01'));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RecoverCommand(*fs, {"1", dir}), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(dir + "/secbase.PAL exists and was kept"), std::string::npos) << err;
  // On a file system that tells case apart, a plain check for SECBASE.PAL would find nothing and
  // write a second file.
  EXPECT_FALSE(Exists(dir + "/SECBASE.PAL")) << "no second file beside the first";
  EXPECT_EQ(ReadFile(dir + "/secbase.PAL"), Demo("secbase.PAL"));
}

// The recovered bitmap keeps the header of the file it came from, but always
// says its pixels are uncompressed, as they are: a source marked compressed
// would otherwise give a file that reads back as "Compressed".
TEST_F(RecoveryTest, ARecoveredBitmapReadsBackWhateverItsSourceHeaderSaid) {
  // Pads a header with zero bytes to its full size, as recovery does when the source has fewer
  // bytes to offer.
  const auto header = [](std::string start) {
    start.resize(kBmHeaderSize, '\0');
    return start;
  };
  // Filled with 'k' so that each byte carried over from the source can be told from one that
  // recovery wrote. The source says 9 by 4, unlike the table's 3 by 2.
  std::string compressed(kBmHeaderSize, 'k');
  compressed.replace(0, 8, std::string("BM \x1e\x09\x00\x04\x00", 8));
  compressed[14] = 2;
  std::string compressed_out = compressed;
  // Only two places differ from the source: the size at bytes 4 to 7, now 3 by 2, and the
  // compression at bytes 14 and 15, now zero. All other bytes stay as they were.
  compressed_out.replace(4, 4, std::string("\x03\x00\x02\x00", 4));
  compressed_out.replace(14, 2, std::string(2, '\0'));
  struct Case {
    const char* name;
    std::string source;  // the file BmFileName names
    std::string header;  // the recovered file's header
  };
  const Case cases[] = {
      {"a source marked compressed", compressed + std::string(36, '\x01'), compressed_out},
      // A bitmap's start shorter than a header is used as far as it goes.
      {"a source shorter than a header", std::string("BM \x1e\x09\x00\x04\x00kk", 10),
       header(std::string("BM \x1e\x03\x00\x02\x00kk", 10))},
      {"a source that is not a bitmap", "hello", header(std::string("BM \x1e\x03\x00\x02\x00", 8))},
  };
  ws.BmSizeX = 3;
  ws.BmSizeY = 2;
  // The last pixel, row 1, column 2. Cutting 300 down to a byte would give 44, so 255 shows that
  // the value was limited instead.
  ws.BM[1][2] = 300;  // kept as 255
  // Set by hand because the table is written directly here. It is set once for all the cases, so
  // each round relies on RecoverUnsavedWork leaving it set.
  ws.BitmapUnsaved = true;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // OnlyFolder looks below `state`, so the member and the variable must change together. A new
    // folder for each case keeps the count at one.
    state = dir + "/state" + std::to_string(i);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // The header is taken from this file at the time of recovery, so replacing it between rounds
    // is enough to change the case.
    WriteFile(ws.BmFileName, c.source);
    ::testing::internal::CaptureStderr();
    RecoverUnsavedWork(s);
    ::testing::internal::GetCapturedStderr();
    const std::string folder = OnlyFolder();
    ASSERT_FALSE(folder.empty());
    const std::string data = ReadFile(folder + "/SEC_CMP.bm");
    EXPECT_EQ(data.substr(0, kBmHeaderSize), c.header);
    const FormatResult<BmPicture> read = DecodeBm(AsBytes(data));
    ASSERT_TRUE(read.ok()) << read.error->what;
    EXPECT_EQ(DecodeBmHeader(AsBytes(data)).value->compression, 0);
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 3; ++column) {
        // The workspace still holds 300, so the same limit is applied to the expected value;
        // numbers already in 0 to 255 pass unchanged.
        EXPECT_EQ(read.value->at(row, column), std::clamp<int16_t>(ws.BM[row][column], 0, 255))
            << row << "," << column;
      }
    }
    EXPECT_NE(ReadFile(folder + "/RECOVERED.txt").find("# the bitmap held values outside 0..255"),
              std::string::npos);
  }
}

TEST_F(RecoveryTest, FoldersOlderThanThirtyDaysAreRemoved) {
  const std::string base = state + "/tovik/recovery";
  fs->MakeDir(state);
  fs->MakeDir(state + "/tovik");
  fs->MakeDir(base);
  // The folder is made just now, so its time on disk is recent; only the date in its name makes it
  // old.
  fs->MakeDir(base + "/2001-01-01_00-00-00");
  // A file inside means that pruning has to empty the folder before it can remove it.
  WriteFile(base + "/2001-01-01_00-00-00/secbase.PAL", std::string(768, '\0'));
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char recent[32];
  // The same pattern as the recovery folders' names, such as 2030-01-02_03-04-05: 19 characters
  // and the closing zero, well within `recent`.
  std::strftime(recent, sizeof recent, "%Y-%m-%d_%H-%M-%S", &local);
  fs->MakeDir(base + "/" + recent);
  PruneRecoveryFolders(*fs);
  EXPECT_FALSE(Exists(base + "/2001-01-01_00-00-00"));
  EXPECT_TRUE(Exists(base + "/" + recent));
}

// A run that kept work, then the next start on the same files in the same
// folder: the offer, and what each answer leaves.
class KeptWorkOfferTest : public RecoveryTest {
 protected:
  // A run that paints the colour map and changes the palette, then ends as
  // a run ended by SIGTERM does.
  void KeepWorkByAKilledRun() {
    PaintColourMap();
    backend.PushText("PAL[3][0]=9");
    backend.PushKey(keys::Char(keys::kEnter));
    backend.on_idle = [](HeadlessBackend&) { throw RunEnd{143}; };
    ASSERT_EQ(Run(), 143);
    ASSERT_EQ(Folders().size(), 1u);
    kept = OnlyFolder();
  }

  struct Start : test::HeadlessEditor {
    Start() : HeadlessEditor(MakePosixFileSystem()) {}
    // The rows of the offer, as the screen showed them while it waited;
    // empty when nothing was offered.
    std::vector<std::string> offer;
  };
  // Starts again on the same files. The first wait that finds no key is the
  // offer's, when there is one; `answer` (when not "") answers it. The run
  // goes on to the main screen and ends there, its work not kept.
  std::unique_ptr<Start> StartAgain(const std::string& answer) {
    auto e = std::make_unique<Start>();
    test::NameDemoFiles(*e, dir);
    bool first = true;
    Start& run = *e;
    e->backend.on_idle = [&run, &first, answer](HeadlessBackend& b) {
      if (!std::exchange(first, false)) return;
      for (int row = 1; row < Display::kRows; ++row) {
        const std::string text = run.d().TextRowString(row);
        if (text.find("Work kept") != std::string::npos) {
          run.offer = {text, run.d().TextRowString(row + 1)};
        }
      }
      if (!run.offer.empty() && !answer.empty()) b.PushKey(answer);
    };
    RunUntilIdle(e->s, StartUp(e->s, test::AllThreeNames()));
    e->backend.on_idle = nullptr;
    return e;
  }

  static std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::string kept;  // the recovery folder of the killed run
};

TEST_F(KeptWorkOfferTest, TheOfferNamesTheTablesAndTheTimeTheyWereKept) {
  KeepWorkByAKilledRun();
  const std::unique_ptr<Start> e = StartAgain("");
  ASSERT_EQ(e->offer.size(), 2u);
  const std::string first = Trimmed(e->offer[0]);
  // Kept today: the time alone, as the folder's name says it.
  const std::string name = kept.substr(kept.rfind('/') + 1);
  EXPECT_EQ(first, "Work kept " + name.substr(11, 2) + ":" + name.substr(14, 2) + ": PAL CMP");
  EXPECT_TRUE(first.starts_with("Work kept ")) << first;
  EXPECT_TRUE(first.ends_with(":" + std::string(" PAL CMP"))) << first;
  EXPECT_EQ(first.size(), std::string("Work kept 00:00: PAL CMP").size()) << first;
  EXPECT_EQ(Trimmed(e->offer[1]), kKeptWorkKeys);
  EXPECT_LE(std::string(kKeptWorkKeys).size(), 40u);

  // Kept on another day, the date is named too; it still fits the row.
  const std::string older = state + "/tovik/recovery/2020-05-06_07-08-09";
  ASSERT_EQ(std::rename(kept.c_str(), older.c_str()), 0);
  const std::unique_ptr<Start> later = StartAgain("");
  ASSERT_EQ(later->offer.size(), 2u);
  EXPECT_EQ(Trimmed(later->offer[0]), "Work kept 2020-05-06 07:08: PAL CMP");
}

// Each answer, and what it leaves: the tables, their marks, the key, and
// whether the next start offers the work again. The folder always stays for
// --recover.
TEST_F(KeptWorkOfferTest, EachAnswerRestoresForgetsOrPutsOff) {
  struct Case {
    std::string key;
    bool restored;
    bool offered_again;
  };
  const Case cases[] = {
      {"R", true, false},
      {"r", true, false},
      {keys::Char(keys::kEsc), false, false},
      {"x", false, true},
      {keys::Char(keys::kEnter), false, true},
  };
  // The command line of a start that offers nothing.
  const std::string blank_line = StartAgain("")->ws.CommandLine;
  KeepWorkByAKilledRun();
  const Palette kept_palette = ws.PAL;
  const ColourMap kept_map = ws.CMP;
  const std::string env = "XDG_STATE_HOME=" + state;
  for (const Case& c : cases) {
    SCOPED_TRACE("answer " + std::to_string(static_cast<unsigned char>(c.key[0])));
    std::remove((kept + "/ANSWERED.txt").c_str());
    const std::unique_ptr<Start> e = StartAgain(c.key);
    ASSERT_EQ(e->offer.size(), 2u);
    // The key answered the offer and went no further.
    EXPECT_EQ(e->ws.CommandLine, blank_line);
    EXPECT_EQ(e->ws.PAL == kept_palette, c.restored);
    EXPECT_EQ(e->ws.CMP == kept_map, c.restored);
    EXPECT_EQ(e->ws.PaletteUnsaved, c.restored);
    EXPECT_EQ(e->ws.ColourMapUnsaved, c.restored);
    EXPECT_FALSE(e->ws.BitmapUnsaved);
    if (c.restored) {
      EXPECT_EQ(e->backend.Title(), "tovik - " + dir + "/secbase.PAL* " + dir + "/secbase.CMP* " +
                                        dir + "/SEC_CMP.bm - F1 help");
      // One step, which takes the tables back to their files.
      EXPECT_EQ(MoveThroughHistory(e->s, HistoryMove::Undo),
                std::string("Undone: ") + kRestoreLabel);
      EXPECT_NE(e->ws.PAL, kept_palette);
      EXPECT_NE(e->ws.CMP, kept_map);
      EXPECT_FALSE(e->ws.PaletteUnsaved);
      EXPECT_EQ(MoveThroughHistory(e->s, HistoryMove::Undo), "Nothing to undo");
    }
    EXPECT_EQ(StartAgain("")->offer.size(), c.offered_again ? 2u : 0u);
    // The user's files are as they were.
    EXPECT_EQ(ReadFile(dir + "/secbase.CMP"), Demo("secbase.CMP"));
    EXPECT_EQ(ReadFile(dir + "/secbase.PAL"), Demo("secbase.PAL"));
    auto list = RunTovik({"--recover"}, dir, {env});
    EXPECT_NE(list.out.find("  1  "), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("colour map"), std::string::npos) << list.out;
  }
}

// Only the newest folder kept by a run in this folder is offered; work
// kept by a run elsewhere is not.
TEST_F(KeptWorkOfferTest, OnlyTheNewestWorkKeptHereIsOffered) {
  KeepWorkByAKilledRun();
  // An older folder, answered long ago, and a newer one of another folder.
  const std::string base = state + "/tovik/recovery/";
  const std::string note = ReadFile(kept + "/RECOVERED.txt");
  const std::string here = note.substr(0, note.find(" ended on "));
  fs->MakeDir(base + "2020-01-01_00-00-00");
  WriteFile(base + "2020-01-01_00-00-00/RECOVERED.txt", note);
  fs->MakeDir(base + "2999-01-01_00-00-00");
  std::string elsewhere = note;
  elsewhere.replace(0, here.size(), "tovik kept these unsaved tables when a run in /elsewhere");
  WriteFile(base + "2999-01-01_00-00-00/RECOVERED.txt", elsewhere);
  ASSERT_EQ(StartAgain(keys::Char(keys::kEsc))->offer.size(), 2u);
  EXPECT_TRUE(Exists(kept + "/ANSWERED.txt"));
  EXPECT_FALSE(Exists(base + "2020-01-01_00-00-00/ANSWERED.txt"));
  // The newest here is answered: the older one is not offered in its place.
  EXPECT_EQ(StartAgain("")->offer.size(), 0u);
}

// A batch run says that the work is there, in one line, and ends as it would.
TEST_F(KeptWorkOfferTest, ABatchRunSaysWorkIsKept) {
  KeepWorkByAKilledRun();
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  const std::string env = "XDG_STATE_HOME=" + state;
  auto run = RunTovik({"-e", "PAL[0][0]=1"}, here, {env});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string folder_name = kept.substr(kept.rfind('/') + 1);
  const std::string line = "tovik: work kept at " + folder_name.substr(11, 2) + ":" +
                           folder_name.substr(14, 2) + " in " + kept +
                           "; tovik --recover lists it\n";
  EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
  // Elsewhere it says nothing.
  EXPECT_EQ(RunTovik({"-e", "PAL[0][0]=1"}, dir, {env}).err.find("work kept"), std::string::npos);
}

// A bitmap larger than the table is kept whole, its edited cell in its
// place, and comes back whole: copied by --recover byte for byte, and read
// back into the tables by the offer with every pixel.
TEST_F(KeptWorkOfferTest, ALargeBitmapIsKeptAndRestoredWhole) {
  constexpr int32_t kWidth = 400, kHeight = 256;
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
  const std::string file = EncodeWholeBm(kWidth, kHeight, pixels);
  const std::string big = dir + "/BIG.BM";
  WriteFile(big, file);
  PutWholeBitmap(ws, kWidth, kHeight, pixels);
  ws.BmFileName = big;
  ws.BM[100][300] = 7;
  ws.BitmapUnsaved = true;
  ::testing::internal::CaptureStderr();
  RecoverUnsavedWork(s);
  ::testing::internal::GetCapturedStderr();
  kept = OnlyFolder();
  ASSERT_FALSE(kept.empty());
  std::string expected = file;
  expected[kBmHeaderSize + 300 * kHeight + 100] = 7;
  EXPECT_EQ(ReadFile(kept + "/BIG.BM"), expected);

  const std::string out = dir + "/out";
  fs->MakeDir(out);
  auto copy = RunTovik({"--recover", "1", out}, dir, {"XDG_STATE_HOME=" + state});
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(ReadFile(out + "/BIG.BM"), expected);

  const std::unique_ptr<Start> e = StartAgain("R");
  ASSERT_EQ(e->offer.size(), 2u);
  EXPECT_EQ(e->ws.BmFileName, big);
  EXPECT_TRUE(e->ws.BitmapUnsaved);
  ASSERT_NE(e->ws.BmWhole, nullptr);
  EXPECT_EQ(e->ws.BmWhole->width, kWidth);
  EXPECT_EQ(e->ws.BmWhole->height, kHeight);
  EXPECT_EQ(ComposeWholeBitmap(e->ws),
            std::vector<uint8_t>(expected.begin() + kBmHeaderSize, expected.end()));
  EXPECT_EQ(e->ws.BM[100][300], 7);
  EXPECT_EQ(ReadFile(big), file) << "the user's file is as it was";
}

// A start on the installed demo files offers the work kept in this folder
// too, once it has said where its tables came from.
TEST(KeptWorkOffer, AStartOnTheDemoFilesOffersItToo) {
  test::HeadlessEditor e;
  setenv("XDG_STATE_HOME", "/state", 1);
  for (const char* folder : {"/opt", "/opt/bin", "/opt/share", "/opt/share/tovik"}) {
    ASSERT_EQ(e.fs->MakeDir(folder), 0);
  }
  for (const char* name : {"secbase.PAL", "secbase.CMP", "SEC_CMP.bm"}) {
    e.WriteFile(std::string("/opt/share/tovik/") + name, testing::DemoFile(name));
  }
  e.s.mode = RunMode::Window;
  e.s.program_dir = "/opt/bin";
  InitialiseWorkspace(e.ws, 1);
  e.ws.PAL[3][0] = 9;
  e.ws.PaletteUnsaved = true;
  RecoverUnsavedWork(e.s);

  InitialiseWorkspace(e.ws, 1);
  std::vector<std::string> shown;
  e.s.on_message = [&](const std::string& m) { shown.push_back(m); };
  e.s.on_note = [&](const std::string& m) { shown.push_back(m); };
  e.backend.PushKey(" ");  // the demo files' message
  e.backend.PushKey("R");  // the offer
  RunUntilIdle(e.s, StartUp(e.s, TakeFileNames(e.ws, "")));
  unsetenv("XDG_STATE_HOME");
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[2], kDemoFilesMessage);
  EXPECT_TRUE(shown[3].starts_with("Work kept ") && shown[3].ends_with(": PAL")) << shown[3];
  EXPECT_EQ(shown[4], kKeptWorkKeys);
  EXPECT_EQ(e.ws.PAL[3][0], 9);
  EXPECT_TRUE(e.ws.PaletteUnsaved);
  EXPECT_FALSE(e.ws.ColourMapUnsaved);
  EXPECT_EQ(e.ws.PalFileName, "secbase.PAL");
}

}  // namespace
}  // namespace tovik
