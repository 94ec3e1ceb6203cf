// The file layer: error codes, names, whole reads, safe writes, the seam.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::Harness;
using testing_files::TempFolder;

// Reads through the standard library instead of a FileSystem, so a fault in the layer under test
// cannot hide itself. A file that does not open gives an empty string, just like an empty file.
std::string ReadDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream truncates an old file and is flushed and closed when it goes out of scope, so the
// whole text is in the file on return. Errors are not reported here; a test notices them through
// its later checks.
void WriteDisk(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

TEST(FailureCodes, OperatingSystemErrorsMapToTheTable) {
  struct Case {
    const char* name;
    int error;
    int code;
  };
  // Several errno values share a code. The last two rows stand for the fallback: EISDIR and EBUSY
  // have no code of their own and come out as 75.
  const Case cases[] = {
      {"success stays 0", 0, 0},
      {"missing folder", ENOENT, 76},
      {"a folder of the path is a file", ENOTDIR, 76},
      {"refused access", EACCES, 70},
      {"not permitted", EPERM, 70},
      {"read-only file system", EROFS, 70},
      {"full disk", ENOSPC, 61},
      {"quota exhausted", EDQUOT, 61},
      {"input/output error", EIO, 57},
      {"name too long", ENAMETOOLONG, 64},
      {"name refused", EINVAL, 64},
      {"too many open files", EMFILE, 67},
      {"too many open files in the system", ENFILE, 67},
      {"a file grown too large", EFBIG, 61},
      {"a device, a FIFO or a socket", ENODEV, 68},
      {"a device that is not there", ENXIO, 68},
      {"a read that would wait", EAGAIN, 68},
      {"no medium in the drive", ENOMEDIUM, 71},
      {"anything else: a folder", EISDIR, 75},
      {"anything else: busy", EBUSY, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureCodeFor(c.error), c.code) << c.name;
}

// The lookup goes part by part, from the left, and each part is matched inside the folder found
// for the parts before it. A relative name gives a relative path and an absolute one stays
// absolute.
TEST(ResolveName, MatchesEachPartExactlyThenIgnoringCase) {
  Harness h;
  ASSERT_EQ(h.inner->MakeDir("/Dir"), 0);
  ASSERT_EQ(h.inner->MakeDir("/Dir/Sub"), 0);
  h.Put("/my.pal", "p");
  h.Put("/Dir/Sub/x.cmp", "c");
  // Two pairs that differ in case only. "Ab.Bm" equals neither of the first pair, and "AB.bm" wins
  // because 'A' (65) sorts before 'a' (97). "EXACT.PAL" sorts before "Exact.PAL" too, yet typing
  // the latter must give the latter.
  h.Put("/ab.BM", "1");
  h.Put("/AB.bm", "2");
  h.Put("/Exact.PAL", "3");
  h.Put("/EXACT.PAL", "4");
  struct Case {
    const char* name;
    const char* typed;
    const char* path;
  };
  const Case cases[] = {
      {"exact name", "my.pal", "my.pal"},
      {"upper-cased name finds the file", "MY.PAL", "my.pal"},
      {"backslashes separate like slashes", "DIR\\SUB\\X.CMP", "Dir/Sub/x.cmp"},
      {"slashes", "dir/sub/X.cmp", "Dir/Sub/x.cmp"},
      {"absolute path", "/MY.PAL", "/my.pal"},
      {"several matches: the first in byte order", "Ab.Bm", "AB.bm"},
      {"an exact match wins over the first in byte order", "Exact.PAL", "Exact.PAL"},
      {"a new name stays as typed", "NEW.PAL", "NEW.PAL"},
      {"a missing folder stays as typed", "NODIR\\MY.PAL", "NODIR/MY.PAL"},
      {"below a file nothing matches", "MY.PAL\\X", "my.pal/X"},
      {"dot parts are kept", ".\\DIR\\..\\MY.PAL", "./Dir/../my.pal"},
      {"a trailing separator is kept", "DIR\\", "Dir/"},
      {"the empty name", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveName(h.fs, c.typed), c.path) << c.name;
}

// The same matching on a real folder, once with a slash and once with a backslash before the last
// part. The folder's own path is typed exactly, so only the file name needs the search that
// ignores case.
TEST(ResolveName, FindsALowerCaseFileOnDiskFromAnUpperCasedArgument) {
  TempFolder dir;
  WriteDisk(dir / "my.pal", "x");
  auto fs = MakePosixFileSystem();
  EXPECT_EQ(ResolveName(*fs, dir.path + "/MY.PAL"), dir.path + "/my.pal");
  EXPECT_EQ(ResolveName(*fs, dir.path + "\\My.Pal"), dir.path + "/my.pal");
}

TEST(ReadWholeFile, ReadsOnAfterShortReadsAndReportsAMissingFile) {
  Harness h;
  const std::string data = testing_files::PixelPattern(200000);
  h.Put("/big", data);
  // The first five reads bring at most 7 bytes each, 35 in all, so the reader has to go on from
  // where each one stopped. A reader that took a short read for the end would return 7 bytes of
  // 200000.
  for (int n = 1; n <= 5; ++n) h.fs.ShortRead(n, 7);
  std::string got;
  EXPECT_EQ(ReadWholeFile(h.fs, "/big", &got), 0);
  EXPECT_TRUE(testing_files::SameBytes(data, got));
  // ENOENT alone maps to 76, the missing folder; a whole read turns it into the code for a missing
  // file instead.
  EXPECT_EQ(ReadWholeFile(h.fs, "/missing", &got), kFileNotFound);
}

// A file may shrink while it is being read, so a read of 0 bytes ends the loop with success even
// when fewer bytes came than the file's size promised.
TEST(ReadWholeFile, AReadThatEndsEarlyGivesTheBytesSoFar) {
  Harness h;
  h.Put("/f", std::string(100000, 'a'));
  h.fs.ShortRead(2, 0);  // the second read finds "the end"
  std::string got;
  EXPECT_EQ(ReadWholeFile(h.fs, "/f", &got), 0);
  // One full piece of 65536 bytes arrived before the false end. The number therefore pins the size
  // of the reader's first request and changes with it.
  EXPECT_EQ(got.size(), 65536u);
}

// The file is longer than the limit, and being cut short is no failure: the code is still 0. A
// caller can tell a longer file only from the number of bytes it got.
TEST(ReadFileUpTo, StopsAtTheLimit) {
  Harness h;
  h.Put("/f", std::string(1000, 'a'));
  std::string got;
  EXPECT_EQ(ReadFileUpTo(h.fs, "/f", 769, &got), 0);
  EXPECT_EQ(got.size(), 769u);
}

// An error during a read must not skip the close, or each failed read would use up a handle.
TEST(ReadWholeFile, AFailedReadGivesItsCode) {
  Harness h;
  h.Put("/f", "abc");
  h.fs.FailCall(FsCall::Read, 1, EIO);
  std::string got;
  EXPECT_EQ(ReadWholeFile(h.fs, "/f", &got), kDeviceIo);
  EXPECT_EQ(h.fs.Calls(FsCall::Close), 1) << "the file is closed after the failure";
}

// The three writes create the file, make it longer and make it shorter. Writing the last one over
// the old bytes in place would leave "3econd, longer".
TEST(WriteWholeFile, CreatesAndReplacesWithoutLeavingATemporaryFile) {
  Harness h;
  EXPECT_EQ(WriteWholeFile(h.fs, "/a.pal", "first"), 0);
  EXPECT_EQ(h.Get("/a.pal"), "first");
  EXPECT_EQ(WriteWholeFile(h.fs, "/a.pal", "second, longer"), 0);
  EXPECT_EQ(h.Get("/a.pal"), "second, longer");
  EXPECT_EQ(WriteWholeFile(h.fs, "/a.pal", "3"), 0);
  EXPECT_EQ(h.Get("/a.pal"), "3") << "a shorter new file leaves nothing of the old one";
  EXPECT_EQ(h.List("/"), std::vector<std::string>{"a.pal"});
}

// The order matters when the machine stops in the middle of a save: a rename that reached the
// storage before the data could leave the name on an incomplete file.
TEST(WriteWholeFile, GoesThroughTheSeamWithAFlushBeforeTheRename) {
  Harness h;
  h.Put("/a.pal", "old");
  ASSERT_EQ(WriteWholeFile(h.fs, "/a.pal", "new"), 0);
  std::vector<std::string> kinds;
  // A log entry begins with the name of its call, and the rest follows after a space. An entry
  // without a space is kept whole, since substr accepts npos as a length.
  for (const std::string& entry : h.fs.Log()) kinds.push_back(entry.substr(0, entry.find(' ')));
  const auto flush = std::find(kinds.begin(), kinds.end(), "Flush");
  const auto rename = std::find(kinds.begin(), kinds.end(), "Rename");
  ASSERT_NE(flush, kinds.end());
  // Without this check a save that renamed nothing would pass: `rename` would be the end iterator,
  // and every flush lies before that.
  ASSERT_NE(rename, kinds.end());
  EXPECT_LT(flush, rename);
}

// A file as a killed save leaves it: made and written, nothing else (a
// save would clear the other temporary files).
void PutRaw(FileSystem& fs, const std::string& path, const std::string& data) {
  int handle = -1;
  // A failed ASSERT leaves only this helper, not the test that called it. CreateNew makes a name
  // that is already taken show up as an error here.
  ASSERT_EQ(fs.Open(path, OpenMode::CreateNew, &handle), 0) << path;
  ASSERT_EQ(fs.Write(handle, data.data(), data.size()), 0);
  ASSERT_EQ(fs.Close(handle), 0);
}

TEST(WriteWholeFile, RemovesTheTemporaryFilesOfKilledSavesButNotOfRunningOnes) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "a file system without unnamed files" : "unnamed files");
    Harness h;
    // EOPNOTSUPP at the unnamed open is what sends a save to its other way, a hidden temporary
    // name that is renamed into place.
    if (named) h.fs.FailAlways(FsCall::OpenUnnamed, EOPNOTSUPP);
    h.Put("/a.pal", "old");
    // The gaps in the numbers matter: counting up from 0 to the first free name would stop at 4
    // and miss 7 and 123, so the save has to search the folder.
    for (int n : {0, 1, 2, 7, 123}) PutRaw(*h.inner, TemporaryName("/a.pal", n), "killed");
    // Cleaning covers the folder and not just the name being saved, so this one must go as well.
    // The next two stay, one for having no number after the dash and one for lacking the leading
    // dot.
    PutRaw(*h.inner, TemporaryName("/b.pal", 0), "another name's, left by a killed save");
    PutRaw(*h.inner, "/.a.pal.tovik-x", "not one of ours");
    PutRaw(*h.inner, "/a.pal.tovik-1", "not one of ours either");
    // A save of the same name that is running holds the lock on its file.
    PutRaw(*h.inner, TemporaryName("/a.pal", 3), "being written");
    // The lock lives as long as this handle, so it has to stay open until the save and the checks
    // are done. The save then finds the file locked and must leave it alone.
    int running = -1;
    ASSERT_EQ(h.inner->Open(TemporaryName("/a.pal", 3), OpenMode::Read, &running), 0);
    ASSERT_EQ(h.inner->TryLock(running), 0);

    EXPECT_EQ(WriteWholeFile(h.fs, "/a.pal", "new"), 0);
    EXPECT_EQ(h.Get("/a.pal"), "new");
    EXPECT_EQ(h.List("/"), (std::vector<std::string>{".a.pal.tovik-3", ".a.pal.tovik-x", "a.pal",
                                                     "a.pal.tovik-1"}));
    EXPECT_EQ(h.Get("/.a.pal.tovik-3"), "being written");
    h.inner->Close(running);
  }
}

TEST(WriteWholeFile, ASaveNeverFailsBecauseOfTakenTemporaryNames) {
  // Names held by running saves (or that cannot be removed) are skipped,
  // however many there are.
  Harness h;
  h.fs.FailAlways(FsCall::OpenUnnamed, EOPNOTSUPP);
  // Only paths with the temporary mark refuse removal. With the names 0 to 149 all taken and none
  // removable, the save has to go on to a number past them.
  h.fs.FailAlways(FsCall::Remove, EACCES, ".tovik-");
  for (int n = 0; n < 150; ++n) PutRaw(*h.inner, TemporaryName("/a.pal", n), "stuck");
  EXPECT_EQ(WriteWholeFile(h.fs, "/a.pal", "new"), 0);
  EXPECT_EQ(h.Get("/a.pal"), "new");
  // The 150 stuck files and the saved one. The save's own temporary file adds nothing, because it
  // was renamed to the final name and needed no removal.
  EXPECT_EQ(h.List("/").size(), 151u);
}

// POSIX asks for write access to the folder, not to the file, when one file is renamed over
// another. A save must therefore try the old file itself, or it would replace a file its user may
// not write.
TEST(WriteWholeFile, RefusesAFileThatIsNotWritableAndWritesNothing) {
  Harness h;
  h.Put("/ro.pal", "old");
  h.fs.FailAlways(FsCall::Open, EACCES, "ro.pal");
  EXPECT_EQ(WriteWholeFile(h.fs, "/ro.pal", "new"), kPermissionDenied);
  EXPECT_EQ(h.Get("/ro.pal"), "old");
  EXPECT_EQ(h.List("/"), std::vector<std::string>{"ro.pal"});
}

TEST(WriteWholeFile, RefusesAReadOnlyFileOfTheMemoryFileSystem) {
  Harness h;
  h.Put("/ro.pal", "old");
  // The mode is set on the inner file system, so here the refusal comes from the missing owner's
  // write bit and not from an injected error.
  ASSERT_EQ(h.inner->SetMode("/ro.pal", 0444), 0);
  EXPECT_EQ(WriteWholeFile(h.fs, "/ro.pal", "new"), kPermissionDenied);
  EXPECT_EQ(h.Get("/ro.pal"), "old");
}

TEST(WriteWholeFile, RefusesAFolderThatDoesNotAllowTheTemporaryFile) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "a file system without unnamed files" : "unnamed files");
    Harness h;
    ASSERT_EQ(h.inner->MakeDir("/locked"), 0);
    h.Put("/locked/a.pal", "old");
    if (named) {
      h.fs.FailAlways(FsCall::OpenUnnamed, EOPNOTSUPP);
      // The filter leaves the old file itself writable, so the refusal can come only from making
      // the temporary file.
      h.fs.FailAlways(FsCall::Open, EACCES, ".tovik-");
    } else {
      // EACCES is a refusal, unlike EOPNOTSUPP, so the save must give up. Falling back to a
      // temporary name would succeed here and return 0.
      h.fs.FailAlways(FsCall::OpenUnnamed, EACCES);
    }
    EXPECT_EQ(WriteWholeFile(h.fs, "/locked/a.pal", "new"), kPermissionDenied);
    EXPECT_EQ(h.Get("/locked/a.pal"), "old");
    EXPECT_EQ(h.List("/locked"), std::vector<std::string>{"a.pal"});
  }
}

TEST(WriteWholeFile, AMissingFolderIsPathNotFound) {
  Harness h;
  EXPECT_EQ(WriteWholeFile(h.fs, "/nodir/a.pal", "x"), kPathNotFound);
  EXPECT_EQ(WriteWholeFile(h.fs, "", "x"), kBadFileName);
  EXPECT_EQ(h.List("/"), std::vector<std::string>{});
}

TEST(WriteWholeFile, AFailureAtAnyCallLeavesTheOldFileWholeAndNoTemporaryFile) {
  // Count the calls of one good write, then fail each of them in turn; on a
  // file system with unnamed files and on one without.
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "a file system without unnamed files" : "unnamed files");
    // The counting run and each failing run start from this same state; otherwise call number n of
    // one would not be call number n of the other.
    const auto prepare = [named](Harness& h) {
      h.Put("/a.pal", "old contents");
      if (named) h.fs.FailAlways(FsCall::OpenUnnamed, EOPNOTSUPP);
    };
    const auto calls_of = [&](FsCall call) {
      Harness h;
      prepare(h);
      EXPECT_EQ(WriteWholeFile(h.fs, "/a.pal", "new contents"), 0);
      return h.fs.Calls(call);
    };
    const FsCall kinds[] = {FsCall::Stat,  FsCall::Open,    FsCall::Write,  FsCall::Flush,
                            FsCall::Close, FsCall::SetMode, FsCall::Rename, FsCall::ListDir,
                            FsCall::Link,  FsCall::Lock,    FsCall::Remove};
    for (FsCall kind : kinds) {
      const int count = calls_of(kind);
      // What a save may meet failing and still finish: a close after the
      // file was flushed, the search for stale temporary files, a lock.
      const bool harmless = kind == FsCall::Close || kind == FsCall::Stat ||
                            kind == FsCall::ListDir || kind == FsCall::Lock ||
                            kind == FsCall::Remove;
      // A kind with no calls would make the loop below pass without testing anything. Link is
      // exempt in the named way, which renames its file into place.
      if (!harmless && !(named && kind == FsCall::Link)) {
        EXPECT_GT(count, 0) << FsCallName(kind);
      }
      for (int n = 1; n <= count; ++n) {
        // Two errors with different codes, 57 and 61, show that the save passes on the cause it
        // met and not one fixed code.
        for (int error : {EIO, ENOSPC}) {
          Harness h;
          prepare(h);
          h.fs.FailCall(kind, n, error);
          const int code = WriteWholeFile(h.fs, "/a.pal", "new contents");
          SCOPED_TRACE(std::string(FsCallName(kind)) + " call " + std::to_string(n));
          if (!harmless) {
            EXPECT_NE(code, 0);
          }
          // A harmless kind may end either way, but the result must fit the code: success means
          // the new contents, failure the old ones, with nothing in between.
          if (code == 0) {
            EXPECT_EQ(h.Get("/a.pal"), "new contents");
          } else {
            EXPECT_EQ(code, FailureCodeFor(error));
            EXPECT_EQ(h.Get("/a.pal"), "old contents");
          }
          EXPECT_EQ(h.List("/"), std::vector<std::string>{"a.pal"});
        }
      }
    }
  }
}

TEST(WriteKeepingTail, KeepsTheOldBytesPastTheNewEndPieceByPiece) {
  struct Case {
    const char* name;
    size_t old_size, new_size;
  };
  const Case cases[] = {
      {"a tail of many pieces", 300000, 70000},
      {"a tail within the first piece", 1000, 62},
      {"an old file shorter than the new one", 10, 62},
      {"an old file as long as the new one", 62, 62},
      {"no old file", 0, 62},
  };
  for (const Case& c : cases) {
    Harness h;
    const std::string old = testing_files::PixelPattern(c.old_size);
    // A size of 0 stands for no file at all, so the last case goes through the creating of a new
    // one.
    if (c.old_size) h.Put("/a.bm", old);
    // The limits differ from read to read (1001 to 1006 bytes), so the copy has to advance by what
    // it got and not by what it asked for.
    for (int n = 1; n <= 6; ++n) h.fs.ShortRead(n, 1000 + n, "a.bm");
    const std::string data(c.new_size, 'n');
    ASSERT_EQ(WriteKeepingTail(h.fs, "/a.bm", data), 0) << c.name;
    // With 1000 old and 62 new bytes the result is the 62 new ones and then the old bytes from
    // offset 62 on, 938 of them. With equal lengths nothing is added.
    const std::string want = old.size() > data.size() ? data + old.substr(data.size()) : data;
    EXPECT_TRUE(testing_files::SameBytes(want, h.Get("/a.bm"))) << c.name;
    EXPECT_EQ(h.List("/"), std::vector<std::string>{"a.bm"}) << c.name;
  }
}

// Three new bytes would need 4997 old ones behind them. When those cannot be read the save must
// fail, since finishing without them would lose them for good.
TEST(WriteKeepingTail, AnOldFileThatCannotBeReadIsNotReplaced) {
  for (int error : {EACCES, EIO}) {
    Harness h;
    h.Put("/a.bm", std::string(5000, 'o'));
    h.fs.FailAlways(FsCall::Read, error, "a.bm");
    EXPECT_EQ(WriteKeepingTail(h.fs, "/a.bm", "new"), FailureCodeFor(error));
    EXPECT_EQ(h.Get("/a.bm"), std::string(5000, 'o'));
    EXPECT_EQ(h.List("/"), std::vector<std::string>{"a.bm"});
  }
}

TEST(WriteWholeFile, KeepsThePermissionsOfTheOldFile) {
  TempFolder dir;
  const std::string path = dir / "a.pal";
  WriteDisk(path, "old");
  // Under the common umask 022 a file created with 0666 gets 0644, so 0640 can only come from the
  // old file. The mask in the check below drops the file type bits.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  auto fs = MakePosixFileSystem();
  ASSERT_EQ(WriteWholeFile(*fs, path, "new"), 0);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadDisk(path), "new");
}

TEST(WriteWholeFile, WritesThroughASymbolicLinkToItsTarget) {
  TempFolder dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  WriteDisk(dir / "real/a.pal", "old");
  // The link's target is relative to the link's own folder, not to the working folder, so the save
  // has to join the two before it opens anything.
  ASSERT_EQ(symlink("real/a.pal", (dir / "link.pal").c_str()), 0);
  auto fs = MakePosixFileSystem();
  ASSERT_EQ(WriteWholeFile(*fs, dir / "link.pal", "new"), 0);
  // is_symlink looks at the link itself. A rename onto the link's path would have put a regular
  // file in its place and left the target old.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.pal"));
  EXPECT_EQ(ReadDisk(dir / "real/a.pal"), "new");
  // The temporary file was made beside the target, and is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST(MemoryFileSystem, BehavesLikeTheDiskForTheEditorsCalls) {
  auto fs = MakeMemoryFileSystem();
  int handle = -1;
  EXPECT_EQ(fs->Open("/none", OpenMode::Read, &handle), ENOENT);
  EXPECT_EQ(fs->Open("/nodir/f", OpenMode::CreateNew, &handle), ENOENT);
  // The name has no leading slash and lands in the root folder, which the EEXIST for "/f" below
  // confirms.
  ASSERT_EQ(fs->Open("f", OpenMode::CreateNew, &handle), 0);
  EXPECT_EQ(fs->Write(handle, "hello", 5), 0);
  EXPECT_EQ(fs->Close(handle), 0);
  EXPECT_EQ(fs->Open("/f", OpenMode::CreateNew, &handle), EEXIST);
  EXPECT_EQ(fs->Open("/f/x", OpenMode::CreateNew, &handle), ENOTDIR);
  ASSERT_EQ(fs->Open("/f", OpenMode::ReadWrite, &handle), 0);
  char buffer[8];
  size_t got = 0;
  EXPECT_EQ(fs->Read(handle, buffer, 3, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "hel");
  // Reading and writing share one position in the handle: after three bytes were read, "LP"
  // replaces the last two of "hello".
  EXPECT_EQ(fs->Write(handle, "LP", 2), 0);
  EXPECT_EQ(fs->Close(handle), 0);
  std::string data;
  EXPECT_EQ(ReadWholeFile(*fs, "/f", &data), 0);
  EXPECT_EQ(data, "helLP") << "nothing is truncated";
  EXPECT_EQ(fs->MakeDir("/d"), 0);
  EXPECT_EQ(fs->Rename("/f", "/d/g"), 0);
  std::vector<std::string> names;
  EXPECT_EQ(fs->ListDir("/d", &names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"g"});
  EXPECT_EQ(fs->RemoveDir("/d"), ENOTEMPTY);
  EXPECT_EQ(fs->Remove("/d/g"), 0);
  EXPECT_EQ(fs->RemoveDir("/d"), 0);
  // `names` still holds "g" from the earlier listing, so ListDir must replace the contents of the
  // vector and not append to them.
  EXPECT_EQ(fs->ListDir("/", &names), 0);
  EXPECT_TRUE(names.empty());
}

TEST(FaultyFileSystem, FailsTheChosenCallOnlyAndCountsEveryCall) {
  Harness h;
  h.Put("/a", "1");
  h.Put("/b", "2");
  // With a path given, only the calls on that path are counted. The open of "/a" in between does
  // not use up a turn, so it is the third read below that fails, and the failure happens once.
  h.fs.FailCall(FsCall::Open, 2, EMFILE, "/b");
  std::string data;
  EXPECT_EQ(ReadWholeFile(h.fs, "/b", &data), 0);
  EXPECT_EQ(ReadWholeFile(h.fs, "/a", &data), 0);
  EXPECT_EQ(ReadWholeFile(h.fs, "/b", &data), kTooManyFiles);
  EXPECT_EQ(ReadWholeFile(h.fs, "/b", &data), 0);
  // The total covers all paths and includes the open that was made to fail.
  EXPECT_EQ(h.fs.Calls(FsCall::Open), 4);
  EXPECT_EQ(h.fs.InjectedFailures(), 1);
}

}  // namespace
}  // namespace tovik
