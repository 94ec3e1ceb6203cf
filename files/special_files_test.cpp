// Devices, FIFOs, sockets and folders given where a file belongs: each is
// refused with a clear code before a byte is read, without waiting, and a
// save never puts a file in its place.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/file_harness.h"

namespace tovik {
namespace {

using testing_files::BmFile;
using testing_files::Harness;
using testing_files::TempFolder;

struct Special {
  const char* kind;
  std::string path;
  mode_t type;  // S_IFIFO, S_IFCHR, S_IFSOCK
};

// The special files this user can make in `dir`: FIFOs and sockets always;
// as root, copies of the devices that never end (zero), swallow everything
// (null) and are always full (full). The system's own are never touched.
std::vector<Special> MakeSpecials(const TempFolder& dir) {
  std::vector<Special> made;
  if (mkfifo((dir / "fifo").c_str(), 0666) == 0) made.push_back({"a FIFO", dir / "fifo", S_IFIFO});
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sock_path = dir / "sock";
  if (sock >= 0 && sock_path.size() < sizeof(address.sun_path)) {
    std::strcpy(address.sun_path, sock_path.c_str());
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      made.push_back({"a socket", sock_path, S_IFSOCK});
    }
  }
  if (sock >= 0) close(sock);
  struct Device {
    const char* kind;
    const char* name;
    unsigned minor;
  };
  for (const Device& d : {Device{"a device that never ends", "zero", 5},
                          Device{"a device that takes everything", "null", 3},
                          Device{"a device that is always full", "full", 7}}) {
    if (mknod((dir / d.name).c_str(), S_IFCHR | 0666, makedev(1, d.minor)) == 0) {
      made.push_back({d.kind, dir / d.name, S_IFCHR});
    }
  }
  return made;
}

mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

void Type(Harness& h, const std::string& line) {
  h.ws.CommandLine = line + " ";
  RunStatement(h);
}

TEST(SpecialFiles, LoadAndSaveRefuseThemAtTheGuardWithoutWaiting) {
  TempFolder dir;
  const std::vector<Special> specials = MakeSpecials(dir);
  ASSERT_GE(specials.size(), 2u) << "a FIFO and a socket can always be made";
  for (const Special& sp : specials) {
    for (const char* statement :
         {"LOAD PAL,", "LOAD CMP,", "LOAD BM,", "SAVE PAL,", "SAVE CMP,", "SAVE BM,", "SAVE HL,"}) {
      SCOPED_TRACE(std::string(statement) + " " + sp.kind);
      Harness h(MakePosixFileSystem());
      h.ws.BmSizeX = 2;
      h.ws.BmSizeY = 2;
      const Workspace before = h.ws;
      Type(h, statement + sp.path);
      EXPECT_EQ(h.messages, std::vector<std::string>{"68 Bad Filename or Device!"});
      EXPECT_EQ(h.ws.PAL, before.PAL);
      EXPECT_EQ(h.ws.CMP, before.CMP);
      EXPECT_EQ(h.ws.BM, before.BM);
      EXPECT_EQ(TypeOf(sp.path), sp.type) << "still what it was";
    }
  }
}

TEST(SpecialFiles, ImportAndExportRefuseThemToo) {
  TempFolder dir;
  for (const Special& sp : MakeSpecials(dir)) {
    // The name of a special file has no ending that names a format.
    for (const auto& [statement, format] :
         {std::pair{"IMPORT PAL,", ""}, std::pair{"EXPORT PAL,", ",JASC"}}) {
      SCOPED_TRACE(std::string(statement) + " " + sp.kind);
      Harness h(MakePosixFileSystem());
      const Workspace before = h.ws;
      Type(h, statement + sp.path + format);
      ASSERT_EQ(h.messages.size(), 1u);
      EXPECT_NE(h.messages[0].find(": a device, not a file"), std::string::npos) << h.messages[0];
      EXPECT_EQ(h.ws.PAL, before.PAL);
      EXPECT_EQ(TypeOf(sp.path), sp.type) << "still what it was";
    }
  }
}

TEST(SpecialFiles, TheReadersAndWritersRefuseThemPastTheGuardToo) {
  TempFolder dir;
  for (const Special& sp : MakeSpecials(dir)) {
    SCOPED_TRACE(sp.kind);
    Harness h(MakePosixFileSystem());
    h.Arm();
    const Workspace before = h.ws;
    ReadPal(h, sp.path);
    ReadCmp(h, sp.path);
    ReadBm(h, sp.path);
    EXPECT_EQ(h.ws.PAL, before.PAL);
    EXPECT_EQ(h.ws.CMP, before.CMP);
    EXPECT_EQ(h.ws.BM, before.BM);
    EXPECT_EQ(h.messages, std::vector<std::string>(3, "68 Bad Filename or Device!"));
    h.messages.clear();
    // A bitmap saved over a device once read the device whole first, to
    // keep its bytes past the new pixels: memory grew until the run died.
    h.ws.BmSizeX = 2;
    h.ws.BmSizeY = 2;
    EXPECT_FALSE(WritePal(h, sp.path));
    EXPECT_FALSE(WriteCmp(h, sp.path));
    EXPECT_FALSE(WriteBm(h, dir / "none.bm", sp.path));
    EXPECT_EQ(h.messages, std::vector<std::string>(3, "68 Bad Filename or Device!"));
    EXPECT_EQ(TypeOf(sp.path), sp.type) << "never replaced by a file";
  }
}

TEST(SpecialFiles, TheFileLayerRefusesThemAndFoldersByKind) {
  TempFolder dir;
  auto fs = MakePosixFileSystem();
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(symlink("fifo", (dir / "link").c_str()), 0);
  for (const Special& sp : MakeSpecials(dir)) {
    SCOPED_TRACE(sp.kind);
    for (OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::ReadWrite}) {
      int handle = -1;
      EXPECT_EQ(fs->Open(sp.path, mode, &handle), ENODEV);
    }
    EXPECT_EQ(WriteWholeFile(*fs, sp.path, "x"), kDeviceUnavailable);
    std::string data;
    EXPECT_EQ(ReadFileUpTo(*fs, sp.path, 100, &data), kDeviceUnavailable);
  }
  int handle = -1;
  EXPECT_EQ(fs->Open(dir / "folder", OpenMode::Read, &handle), EISDIR);
  EXPECT_EQ(WriteWholeFile(*fs, dir / "folder", "x"), kPathAccess);
  EXPECT_EQ(WriteWholeFile(*fs, dir / "link", "x"), kDeviceUnavailable)
      << "a link is followed to the FIFO, which stays";
  EXPECT_EQ(TypeOf(dir / "fifo"), static_cast<mode_t>(S_IFIFO));
}

// A kernel's file that stats as a regular file of no size but waits for
// what it gives (/proc/kmsg) reads without blocking: a descriptor opened
// for reading keeps O_NONBLOCK, which changes nothing for a real file.
TEST(SpecialFiles, AFileOpenedForReadingNeverWaits) {
  TempFolder dir;
  auto fs = MakePosixFileSystem();
  ASSERT_EQ(WriteWholeFile(*fs, dir / "a.pal", "abc"), 0);
  int handle = -1;
  ASSERT_EQ(fs->Open(dir / "a.pal", OpenMode::Read, &handle), 0);
  EXPECT_NE(fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
  char buffer[8];
  size_t got = 0;
  EXPECT_EQ(fs->Read(handle, buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "abc");
  fs->Close(handle);
  ASSERT_EQ(fs->Open(dir / "a.pal", OpenMode::Write, &handle), 0);
  EXPECT_EQ(fcntl(handle, F_GETFL) & O_NONBLOCK, 0) << "writes block as they always did";
  fs->Close(handle);
}

// A read that would wait (EAGAIN) is refused as a device is, by every reader.
TEST(SpecialFiles, AReadThatWouldWaitIsRefusedAsADevice) {
  for (const char* statement : {"LOAD PAL,", "IMPORT PAL,"}) {
    SCOPED_TRACE(statement);
    Harness h;
    h.Put("/kmsg", std::string(768, '\1'));
    h.fs.FailAlways(FsCall::Read, EAGAIN, "kmsg");
    const Workspace before = h.ws;
    Type(h, std::string(statement) + "/kmsg");
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_TRUE(h.messages[0] == "68 Bad Filename or Device!" ||
                h.messages[0] == "/kmsg: not read: a device, not a file")
        << h.messages[0];
    EXPECT_EQ(h.ws.PAL, before.PAL);
  }
}

// As root, the kernel's log: each statement ends (in a child given ten
// seconds) and the palette stays. The log's pending messages, if any, are
// what the reads take: they are refused as a palette, and the read after
// them would wait.
TEST(SpecialFiles, TheKernelLogIsReadWithoutWaiting) {
  if (geteuid() != 0 || access("/proc/kmsg", R_OK) != 0) GTEST_SKIP() << "needs root";
  TempFolder dir;
  ASSERT_EQ(symlink("/proc/kmsg", (dir / "link").c_str()), 0);
  for (const std::string& name : {std::string("/proc/kmsg"), dir / "link"}) {
    for (const char* statement : {"LOAD PAL,", "IMPORT PAL,"}) {
      SCOPED_TRACE(statement + name);
      const pid_t child = fork();
      if (child == 0) {
        alarm(10);
        Harness h(MakePosixFileSystem());
        const Workspace before = h.ws;
        Type(h, statement + name);
        _exit(h.messages.size() == 1 && h.ws.PAL == before.PAL ? 0 : 1);
      }
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
  }
}

// A link loop is named as one by IMPORT and EXPORT alike, and a folder
// given to EXPORT as a folder; nothing changes.
TEST(SpecialFiles, ALinkLoopAndAFolderAreNamedByImportAndExport) {
  TempFolder dir;
  ASSERT_EQ(symlink("LOOP2.GPL", (dir / "LOOP1.GPL").c_str()), 0);
  ASSERT_EQ(symlink("LOOP1.GPL", (dir / "LOOP2.GPL").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "FOLDER.GPL").c_str(), 0755), 0);
  struct Case {
    std::string line;
    const char* said;
  };
  const Case cases[] = {
      {"IMPORT PAL," + dir / "LOOP1.GPL", ": link loop"},
      {"EXPORT PAL," + dir / "LOOP1.GPL", ": not written: link loop"},
      {"IMPORT PAL," + dir / "FOLDER.GPL", ": a folder, not a file"},
      {"EXPORT PAL," + dir / "FOLDER.GPL", ": not written: a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h(MakePosixFileSystem());
    const Workspace before = h.ws;
    Type(h, c.line);
    ASSERT_EQ(h.messages.size(), 1u);
    const std::string& m = h.messages[0];
    EXPECT_EQ(m.substr(m.size() - std::string(c.said).size()), c.said) << m;
    EXPECT_EQ(h.ws.PAL, before.PAL);
  }
  EXPECT_EQ(TypeOf(dir / "LOOP1.GPL"), static_cast<mode_t>(S_IFLNK));
  EXPECT_EQ(TypeOf(dir / "FOLDER.GPL"), static_cast<mode_t>(S_IFDIR));
}

TEST(SpecialFiles, AHeaderSourceThatIsNoFileGivesThePlainHeader) {
  TempFolder dir;
  ASSERT_EQ(mkfifo((dir / "fifo.bm").c_str(), 0666), 0);
  Harness h(MakePosixFileSystem());
  h.Arm();
  h.ws.BmSizeX = 2;
  h.ws.BmSizeY = 1;
  h.ws.BM[0][0] = 1;
  h.ws.BM[0][1] = 2;
  ASSERT_TRUE(WriteBm(h, dir / "fifo.bm", dir / "out.bm"));
  std::string want = BmFile(2, 1, "\x01\x02");
  want.replace(8, 24, std::string(24, '\0'));
  EXPECT_TRUE(testing_files::SameBytes(want, h.Get(dir / "out.bm")));
}

}  // namespace
}  // namespace tovik
