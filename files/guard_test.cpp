// The file guard, the soft and the fatal way of the failure handler, and the
// two name operations.
#include <cerrno>
#include <fstream>

#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::Harness;
using testing_files::TempFolder;

// The first open finds nothing, the second creates the file, and the handle is closed with nothing
// written. Success is -1, so the failure codes keep their own values.
TEST(FileGuard, ANewNameIsCreatedEmpty) {
  Harness h;
  bool created = false;
  EXPECT_EQ(FileGuard(h, "NEW.PAL", &created), -1);
  EXPECT_TRUE(created);
  EXPECT_EQ(h.guard_code, -1);
  EXPECT_EQ(h.Get("/NEW.PAL"), "");
  EXPECT_TRUE(h.messages.empty());
}

TEST(FileGuard, AnExistingFileIsOpenedAndLeftAsItWas) {
  Harness h;
  h.Put("/old.pal", "contents");
  // It starts out true so that the check below proves the guard writes false and does not merely
  // leave the variable alone.
  bool created = true;
  EXPECT_EQ(FileGuard(h, "OLD.PAL", &created), -1);
  EXPECT_FALSE(created);
  EXPECT_EQ(h.Get("/old.pal"), "contents");
  // The typed name is resolved before the open. Opening "OLD.PAL" as typed would find nothing on
  // this case-sensitive file system and create a second, empty file.
  EXPECT_EQ(h.List("/"), std::vector<std::string>{"old.pal"}) << "no upper-case copy is made";
}

// The guard of a read makes nothing: a missing name passes (its reader says
// it does not exist), a missing folder fails as the create would, and an
// existing file is opened as FileGuard opens it.
TEST(ReadGuard, MakesNoFileAndFailsOnlyWhereTheCreateWould) {
  struct Case {
    const char* name;
    int16_t code;
  };
  // A name without a slash counts as having its folder, so "NEW.PAL" passes. For "nodir/NEW.PAL"
  // the folder is looked up and missing, so ENOENT is kept and becomes 76. The empty name is
  // refused before any path is tried.
  const Case cases[] = {{"NEW.PAL", -1}, {"nodir/NEW.PAL", 76}, {"OLD.PAL", -1}, {"", 52}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.Put("/old.pal", "contents");
    Outcome out;
    EXPECT_EQ(ReadGuard(h.fs, c.name, out), c.code);
    // A report is there exactly when a code is returned; a missing file alone leaves none, because
    // its reader speaks about it.
    EXPECT_EQ(out.reports.empty(), c.code == -1);
    EXPECT_EQ(h.List("/"), std::vector<std::string>{"old.pal"});
    EXPECT_EQ(h.Get("/old.pal"), "contents");
  }
}

// The create fails with ENOENT as well, and that error is returned at once and becomes 76.
TEST(FileGuard, AMissingFolderGives76AndCreatesNothing) {
  Harness h;
  h.backend.PushKey("x");
  EXPECT_EQ(FileGuard(h, "NODIR\\A.PAL"), 76);
  EXPECT_EQ(h.guard_code, 76);
  EXPECT_EQ(h.messages, std::vector<std::string>{"76 Bad Filename or Device!"});
  EXPECT_EQ(h.List("/"), std::vector<std::string>{});
}

TEST(FileGuard, TheSoftReportIsOneLineAtTheTextPositionAndWaitsForAKey) {
  Harness h;
  h.s.display().MoveTextCursor(3, 1);
  // An extended key arrives as two characters. If the report took only the first, the second would
  // be read as the next key press.
  h.backend.PushExtended(keys::kUp);
  FileGuard(h, "NODIR\\A.PAL");
  // The 28 characters are the number with a space on either side, the 23 of the message and one
  // more space. The cursor then stands on the next row, 4.
  EXPECT_EQ(h.s.display().TextRowString(3).substr(0, 28), " 76 Bad Filename or Device! ");
  EXPECT_EQ(h.s.display().TextRow(), 4);
  EXPECT_TRUE(h.backend.ScriptEmpty()) << "the key, both of its characters, was taken";
}

TEST(FileGuard, AReadOnlyFileOpensForReading) {
  // Root may write any file, so the refusals come from the seam.
  struct Case {
    const char* name;
    int error;
  };
  for (const Case& c : {Case{"refused access", EACCES}, Case{"read-only file system", EROFS}}) {
    Harness h;
    h.Put("/ro.pal", "x");
    // The guard tries three ways in turn: both ways, writing only, reading only. With the first
    // two refused, the third opens the file, hence three calls and no message.
    h.fs.FailCall(FsCall::Open, 1, c.error);  // read and write
    h.fs.FailCall(FsCall::Open, 2, c.error);  // write only
    EXPECT_EQ(FileGuard(h, "RO.PAL"), -1) << c.name;
    EXPECT_EQ(h.fs.Calls(FsCall::Open), 3) << c.name;
    EXPECT_TRUE(h.messages.empty()) << c.name;
  }
}

// No error is injected here: the mode itself refuses both opens that ask for writing, and the one
// for reading gets through.
TEST(FileGuard, AReadOnlyFileOfTheMemoryFileSystemOpens) {
  Harness h;
  h.Put("/ro.pal", "x");
  ASSERT_EQ(h.inner->SetMode("/ro.pal", 0444), 0);
  EXPECT_EQ(FileGuard(h, "ro.pal"), -1);
}

TEST(FileGuard, NamesThatCannotBeOpenedGiveTheirCodes) {
  struct Case {
    const char* name;
    const char* typed;
    int error;  // injected at every open, 0 for none
    int code;
  };
  // The table below keeps a pointer into this string, so it has to live as long as the cases do.
  const std::string too_long(300, 'A');
  const Case cases[] = {
      {"the empty name", "", 0, 52},
      {"a folder", "DIR", 0, 75},
      {"a name the file system refuses", too_long.c_str(), 0, 64},
      {"every access refused", "ANY.PAL", EACCES, 70},
      {"a full disk", "ANY.PAL", ENOSPC, 61},
      {"an input/output error", "ANY.PAL", EIO, 57},
      {"too many open files", "ANY.PAL", EMFILE, 67},
  };
  for (const Case& c : cases) {
    Harness h;
    ASSERT_EQ(h.inner->MakeDir("/dir"), 0);
    // The injected error hits the very first open, so it does not matter that "ANY.PAL" is
    // missing. EACCES is met three times, once for each way of opening; the other errors end the
    // attempt at once.
    if (c.error) h.fs.FailAlways(FsCall::Open, c.error);
    EXPECT_EQ(FileGuard(h, c.typed), c.code) << c.name;
    EXPECT_EQ(h.messages,
              std::vector<std::string>{std::to_string(c.code) + " Bad Filename or Device!"})
        << c.name;
    EXPECT_EQ(h.List("/"), std::vector<std::string>{"dir"}) << c.name;
  }
}

TEST(FileGuard, ANewNameThatCannotBeMadeGivesItsCauseNotAMissingFolder) {
  // The open for writing and the one for reading that follow a refused
  // create only find the file missing; the create's own refusal says why.
  struct Case {
    const char* name;
    int error;  // of the create, 0: the folder's mode refuses it
    int code;
  };
  const Case cases[] = {
      {"a read-only folder", 0, 70},
      {"a read-only file system", EROFS, 70},
      {"refused access", EACCES, 70},
      {"no room for a new file", ENOSPC, 61},
      {"a name the file system refuses", EINVAL, 64},
  };
  for (const Case& c : cases) {
    Harness h;
    ASSERT_EQ(h.inner->MakeDir("/ro"), 0);
    if (c.error) {
      // EROFS and EACCES would normally lead on to the weaker ways of opening, but after a failed
      // create the guard returns straight away. Going on would end in ENOENT and a misleading 76.
      h.fs.FailCall(FsCall::Open, 2,
                    c.error);  // the create, after the open for reading and writing
    } else {
      // The folder lacks the owner's write bit, so the memory file system itself refuses the new
      // file with EACCES.
      ASSERT_EQ(h.inner->SetMode("/ro", 0555), 0);
    }
    EXPECT_EQ(FileGuard(h, "RO\\NEW.PAL"), c.code) << c.name;
    EXPECT_EQ(h.messages,
              std::vector<std::string>{std::to_string(c.code) + " Bad Filename or Device!"})
        << c.name;
    EXPECT_EQ(h.List("/ro"), std::vector<std::string>{}) << c.name;
  }
}

// SaveGuard only records a failure in the Outcome. Showing it here fills h.messages, so a test can
// check it as it does for FileGuard.
int16_t ShownSaveGuard(Harness& h, const std::string& name) {
  Outcome out;
  const int16_t code = SaveGuard(h.fs, name, out);
  h.Show(out);
  return code;
}

// A missing name goes to CheckCreatable, which has to find out whether the folder takes a new file
// by either way of making one, and must leave no trace of the attempt.
TEST(SaveGuard, ANewNameIsTriedButNothingAppearsUnderIt) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "a file system without unnamed files" : "unnamed files");
    Harness h;
    if (named) h.fs.FailAlways(FsCall::OpenUnnamed, EOPNOTSUPP);
    EXPECT_EQ(ShownSaveGuard(h, "NEW.PAL"), -1);
    EXPECT_TRUE(h.messages.empty());
    EXPECT_EQ(h.List("/"), std::vector<std::string>{});
  }
}

TEST(SaveGuard, AnExistingFileIsOpenedAsTheFileGuardOpensIt) {
  Harness h;
  h.Put("/ro.pal", "x");
  h.fs.FailCall(FsCall::Open, 1, EACCES);  // read and write
  h.fs.FailCall(FsCall::Open, 2, EACCES);  // write only
  EXPECT_EQ(ShownSaveGuard(h, "RO.PAL"), -1);
  // Three opens in all, so finding out that the name exists costs none; the count would otherwise
  // be higher.
  EXPECT_EQ(h.fs.Calls(FsCall::Open), 3);
  EXPECT_EQ(h.Get("/ro.pal"), "x");
}

TEST(SaveGuard, NamesThatCannotBeUsedGiveTheCodesOfTheFileGuard) {
  struct Case {
    const char* name;
    const char* typed;
    int code;
  };
  const std::string too_long(300, 'A');
  // "DIR" exists and is opened, which gives 75. The other names, apart from the empty one, do not
  // exist, so for SaveGuard their codes come from CheckCreatable and must equal what a real create
  // meets.
  const Case cases[] = {
      {"the empty name", "", 52},
      {"a folder", "DIR", 75},
      {"a name that ends in a separator", "NEWDIR\\", 75},
      {"a name the file system refuses", too_long.c_str(), 64},
      {"a missing folder", "NODIR\\A.PAL", 76},
      {"a folder of the path is a file", "FILE\\A.PAL", 76},
      {"a read-only folder", "RO\\A.PAL", 70},
  };
  for (bool named : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (named ? ", without unnamed files" : ""));
      // Each guard gets a fresh file system, so a file made by one could not change the answer of
      // the other.
      for (bool save : {false, true}) {
        Harness h;
        ASSERT_EQ(h.inner->MakeDir("/dir"), 0);
        ASSERT_EQ(h.inner->MakeDir("/ro"), 0);
        ASSERT_EQ(h.inner->SetMode("/ro", 0555), 0);
        h.Put("/file", "");
        if (named) h.fs.FailAlways(FsCall::OpenUnnamed, EOPNOTSUPP);
        EXPECT_EQ(save ? ShownSaveGuard(h, c.typed) : FileGuard(h, c.typed), c.code)
            << (save ? "SaveGuard" : "FileGuard");
        EXPECT_EQ(h.List("/"), (std::vector<std::string>{"dir", "file", "ro"}));
      }
    }
  }
}

// The same two outcomes against the operating system, whose errno values come from real calls here
// and not from the memory file system.
TEST(FileGuard, WorksOnTheDisk) {
  TempFolder dir;
  Harness h(MakePosixFileSystem());
  bool created = false;
  EXPECT_EQ(FileGuard(h, dir / "NEW.PAL", &created), -1);
  EXPECT_TRUE(created);
  EXPECT_TRUE(h.Exists(dir / "NEW.PAL"));
  EXPECT_EQ(FileGuard(h, dir / "NODIR/A.PAL"), 76);
}

TEST(FailureHandler, AReportedFailureGoesOnAndOneThatEndsTheRunShowsTheFatalScreen) {
  Harness h;
  // This policy returns to the caller, so the display must still be in graphics afterwards. The
  // fatal one below switches to text and leaves by an exception.
  RunSteps(h.s, FailureHandler(h.s, 6, OnFailure::Report, HandBack));  // returns: the soft way
  EXPECT_EQ(h.messages, std::vector<std::string>{"6 Bad Filename or Device!"});
  EXPECT_EQ(h.s.display().Mode(), DisplayMode::Graphics);
  ::testing::internal::CaptureStderr();
  try {
    RunSteps(h.s, FailureHandler(h.s, 11, OnFailure::EndRun, HandBack));
    // Reached only if no exception came; without it a fatal failure that simply returned would go
    // unnoticed.
    ADD_FAILURE() << "the fatal way returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 3) << "a failed run does not report success";
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
#ifndef __EMSCRIPTEN__
  // GoogleTest cannot capture the web build's standard error, which goes
  // to node's own; the desktop build checks the lines.
  EXPECT_EQ(err,
            "Very Bad Error!!......CODE: 11 \n\n\n"
            "Let me know what happened and i'll fix it straight away..\n\n" +
                std::string(kFatalContact) + "\n");
#endif
  EXPECT_EQ(h.s.display().Mode(), DisplayMode::Text);
}

TEST(FailureHandler, ACallAskedToEndTheRunOnFailureDoesSoAndChangesNothing) {
  for (const OnFailure policy : {OnFailure::Report, OnFailure::EndRun}) {
    Harness h;
    h.Put("/a.pal", std::string(768, '\x01'));
    h.fs.FailAlways(FsCall::Read, EIO, "a.pal");
    // A copy taken before the read: a failed one must leave the palette in the workspace exactly
    // as it was.
    const auto before = h.ws.PAL;
    Outcome out;
    ReadPal(h.ws, h.fs, "A.PAL", policy, out);
    EXPECT_EQ(h.ws.PAL, before);
    ASSERT_EQ(out.reports.size(), 1u);
    // The read does not end the run itself. It stores the policy with the failure, and only
    // showing the outcome acts on it, so ReadPal returns normally under both policies.
    EXPECT_EQ(out.reports[0], (Report{Report::Kind::Failure, {}, kDeviceIo, policy}));
    ::testing::internal::CaptureStderr();
    if (policy == OnFailure::EndRun) {
      EXPECT_THROW(RunSteps(h.s, ShowOutcome(h.s, out, HandBack)), RunEnd);
    } else {
      EXPECT_NO_THROW(RunSteps(h.s, ShowOutcome(h.s, out, HandBack)));
    }
    ::testing::internal::GetCapturedStderr();
  }
}

TEST(FailureHandler, TheFatalScreenShowsItsLinesInTheTextMode) {
  Harness h;
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(FailureHandler(h, 6), RunEnd);
  ::testing::internal::GetCapturedStderr();
  const Display& d = h.s.display();
  EXPECT_EQ(d.Columns(), 80);
  const auto row = [&](int r) {
    std::string text = d.TextRowString(r);
    // Trailing blanks are cut off. For a blank row find_last_not_of gives npos, and adding 1 wraps
    // it to 0, so the result is the empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(d.TextRowString(1).substr(0, 31), "Very Bad Error!!......CODE: 6  ");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(4), "Let me know what happened and i'll fix it straight away..");
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), kFatalContact);
  // The text mode has 80 columns; a longer line would not fit on row 6.
  EXPECT_LE(std::string(kFatalContact).size(), 80u);
}

TEST(FailureHandler, InAWindowTheFatalScreenWaitsForAKey) {
  for (RunMode mode : {RunMode::Window, RunMode::Headless}) {
    Harness h;
    h.s.mode = mode;
    h.backend.PushKey("q");
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(FailureHandler(h, 6), RunEnd);
    ::testing::internal::GetCapturedStderr();
    // The key is taken in a window, where the screen would otherwise vanish before it is read. A
    // headless run must leave "q" in the script, since nobody is there to press a key.
    EXPECT_EQ(h.backend.ScriptEmpty(), mode == RunMode::Window);
  }
}

// Existence is looked up without opening anything, so folders and read-only files count, and
// asking about a missing name must not create it.
TEST(FileExists, FindsEntriesOfEveryKindInAnyCase) {
  Harness h;
  ASSERT_EQ(h.inner->MakeDir("/Folder"), 0);
  h.Put("/Folder/a.pal", "");
  h.Put("/ro.cmp", "");
  ASSERT_EQ(h.inner->SetMode("/ro.cmp", 0444), 0);
  EXPECT_TRUE(FileExists(h, "FOLDER")) << "a folder counts";
  EXPECT_TRUE(FileExists(h, "FOLDER\\A.PAL"));
  EXPECT_TRUE(FileExists(h, "RO.CMP")) << "a read-only file counts";
  EXPECT_FALSE(FileExists(h, "B.PAL"));
  EXPECT_FALSE(FileExists(h, ""));
  EXPECT_EQ(h.List("/"), (std::vector<std::string>{"Folder", "ro.cmp"})) << "nothing created";
}

TEST(FileNameTail, IsThePartAfterTheLastSeparator) {
  struct Case {
    const char* path;
    const char* tail;
  };
  // The later of the two kinds of separator decides: in "dir\sub/x.bm" they stand at 3 and 7, so
  // the tail starts at 8. A separator at the very end leaves an empty tail, and a name without one
  // is returned whole.
  const Case cases[] = {
      {"C:\\GAME\\LEVEL2.CMP", "LEVEL2.CMP"},
      {"A.PAL", "A.PAL"},
      {"C:A.PAL", "C:A.PAL"},  // a drive prefix without a backslash is part of the tail
      {"DIR\\", ""},
      {"dir/sub/x.bm", "x.bm"},  // a slash separates as well on this file system
      {"dir\\sub/x.bm", "x.bm"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameTail(c.path), c.tail) << c.path;
}

}  // namespace
}  // namespace tovik
