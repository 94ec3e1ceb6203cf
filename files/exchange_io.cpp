/*
 * Reads and writes whole files by a typed name, and turns a failure into one short message in the
 * caller's Outcome. Both directions resolve the name with ResolvePath, then Stat the path through
 * its links to catch loops and folders, and only then move the contents. Codes from the file layer
 * become words in FailureReason, and FileMessage joins them to the name. Nothing is kept between
 * calls.
 */
#include "files/exchange_io.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "files/failure_codes.h"

namespace tovik {

std::string FileMessage(const std::string& name, const std::string& what) {
  constexpr size_t kShortestName = 12;
  constexpr std::string_view kCut = "...";
  const size_t fixed = what.size() + 2;
  // The comparison keeps the unsigned subtraction from wrapping when `what` is long, and the
  // minimum does the same for the one below. With "no such file" fixed is 14 and room 26, so a
  // 30-character name becomes "..." and its last 23.
  const size_t room = std::max(fixed < kMessageWidth ? kMessageWidth - fixed : 0, kShortestName);
  if (name.size() <= room) return name + ": " + what;
  return std::string(kCut) + name.substr(name.size() - (room - kCut.size())) + ": " + what;
}

std::string FileTooLarge(const std::string& name) {
  return FileMessage(name, "too large (over 64 MB)");
}

std::string PathTooLong(const std::string& name) {
  if (name.size() <= kLongestPath) return "";
  return FileMessage(name, "path over " + std::to_string(kLongestPath) + " bytes");
}

std::string FailureReason(int code) {
  switch (code) {
    case kBadFileName:
      return "empty name";
    case kFileNotFound:
      return "file went away";
    case kDeviceIo:
      return "I/O error";
    case kDiskFull:
      return "disk full";
    case kBadFileNameFs:
      return "name refused";
    case kTooManyFiles:
      return "too many files open";
    case kDeviceUnavailable:
      return "a device, not a file";
    case kDiskNotReady:
      return "no disk in the drive";
    case kPermissionDenied:
      return "permission denied";
    case kPathAccess:
      return "access refused";
    case kPathNotFound:
      return "no such folder";
    default:
      // A code without words here still shows its number: kDiskMedia gives "error 72".
      return "error " + std::to_string(code);
  }
}

bool ReadForeignFile(FileSystem& fs, const std::string& name, Outcome& out, std::string* data) {
  std::string path;
  if (const int code = ResolvePath(fs, name, &path)) {
    out.Message(FileMessage(name, "not read: " + FailureReason(code)));
    return false;
  }
  FileInfo info;
  // ResolvePath accepts an empty name, so it is turned into a missing file here.
  if (const int e = path.empty() ? ENOENT : fs.Stat(path, true, &info)) {
    // PathExists does not follow links, so a link whose target is missing still counts as there.
    out.Message(FileMessage(name, e == ELOOP             ? "link loop"
                                  : PathExists(fs, path) ? "link to nothing"
                                                         : "no such file"));
    return false;
  }
  if (info.type == EntryType::Directory) {
    out.Message(FileMessage(name, "a folder, not a file"));
    return false;
  }
  // A file that says it is larger is refused unread; one byte more than the
  // limit tells a file that grew, or one that gives no size (a kernel's
  // file), without reading it all.
  const auto too_large = [&] {
    out.Message(FileTooLarge(name));
    return false;
  };
  if (info.size > kMaxForeignFileSize) return too_large();
  // Comes after the size check, so a huge stated size is never reserved.
  data->reserve(static_cast<size_t>(info.size) + 1);
  if (const int code = ReadFileUpTo(fs, path, kMaxForeignFileSize + 1, data)) {
    out.Message(FileMessage(name, "not read: " + FailureReason(code)));
    return false;
  }
  // `data` is already filled at this point, so callers may use it only when the result is true.
  if (data->size() > kMaxForeignFileSize) return too_large();
  return true;
}

bool WriteForeignFile(FileSystem& fs, const std::string& name, const std::string& data,
                      Outcome& out) {
  std::string path;
  int code = ResolvePath(fs, name, &path);
  // A link loop and a folder are named, where the save itself would only
  // find its access refused.
  FileInfo info;
  // After a failed resolve `info` stays unfilled, hence the tests of `code`. ENOENT passes, since
  // it may be a new file.
  const int e = code ? 0 : fs.Stat(path, true, &info);
  if (e == ELOOP || (e == 0 && !code && info.type == EntryType::Directory)) {
    out.Message(FileMessage(
        name, e == ELOOP ? "not written: link loop" : "not written: a folder, not a file"));
    return false;
  }
  if (!code) code = WriteWholeFile(fs, path, data);
  if (code) {
    out.Message(FileMessage(name, "not written: " + FailureReason(code)));
    return false;
  }
  return true;
}

}  // namespace tovik
