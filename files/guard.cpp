// The file guard, the one failure handler, and the two name operations.
#include <cerrno>
#include <iostream>
#include <string>

#include "editor/messages.h"
#include "files/file_system.h"
#include "formats/formats.h"

namespace tovik {

namespace {

bool AccessRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opens without truncating: read and write first, then write only, then
// read only, so that a read-only file still passes; a missing file is made
// empty. Returns an errno value.
int OpenForGuard(FileSystem& fs, const std::string& path, bool* created) {
  int handle = -1;
  int e = fs.Open(path, OpenMode::ReadWrite, &handle);
  if (e == ENOENT) {
    e = fs.Open(path, OpenMode::CreateNew, &handle);
    if (e == 0) *created = true;
    // Someone else made it in between: open theirs.
    if (e == EEXIST) e = fs.Open(path, OpenMode::ReadWrite, &handle);
  }
  if (AccessRefused(e)) {
    e = fs.Open(path, OpenMode::Write, &handle);
    if (AccessRefused(e)) e = fs.Open(path, OpenMode::Read, &handle);
  }
  if (e == 0) fs.Close(handle);  // nothing was written: a close error loses nothing
  return e;
}

}  // namespace

int16_t FileGuard(Session& s, const std::string& name, bool* created) {
  bool made = false;
  s.ws.GuardCode = -1;
  std::string path;
  if (name.empty()) {
    FailureHandler(s, kBadFileName);
  } else if (const int code = ResolvePath(s.files, name, &path)) {
    FailureHandler(s, code);
  } else if (const int e = OpenForGuard(s.files, path, &made)) {
    FailureHandler(s, FailureCodeFor(e));
  }
  if (created) *created = made;
  return s.ws.GuardCode;
}

void FailureHandler(Session& s, int code) {
  Display& d = s.display();
  d.PrintText(NumberText(code));
  if (s.ws.GuardCode == -1) {
    d.PrintText(kBadDeviceMessage, TextEnd::LineEnd);
    ReportShownMessage(s, std::to_string(code) + " " + kBadDeviceMessage);
    s.ws.GuardCode = static_cast<int16_t>(code);
    return;
  }

  const std::string lines[] = {
      std::string(kFatalFirstLine) + NumberText(code), "", "", kFatalPlea, "", kFatalContact};
  d.SetTextMode();
  for (const std::string& line : lines) d.PrintText(line, TextEnd::LineEnd);
  // The screen is gone when the run ends; standard error keeps the lines.
  for (const std::string& line : lines) std::cerr << line << "\n";
  std::cerr.flush();
  // A window would close at once and take the text with it, so it stays
  // until a key is pressed (closing the window ends the run as well).
  if (s.mode == RunMode::Window) WaitForKey(s);
  // The run failed: its exit status says so, for scripts and batch runs.
  throw RunEnd{kFatalExitStatus};
}

bool FileExists(Session& s, const std::string& name) {
  return PathExists(s.files, ResolveName(s.files, name));
}

std::string FileNameTail(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace tovik
