// The file guard, the failure handler and the three file formats.
#pragma once

#include <cstdint>
#include <string>

#include "editor/session.h"

namespace tovik {

// Failure codes shown by the soft report and the fatal screen.
enum FailureCode : int {
  kIllegalCall = 5,
  kOverflowCode = 6,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kBadFileName = 52,
  kFileNotFound = 53,
  kDeviceIo = 57,
  kDiskFull = 61,
  kBadFileNameFs = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMedia = 72,
  kPathAccess = 75,
  kPathNotFound = 76,
};

// Arms the soft way, opens the name (creating it empty when missing), closes
// it; returns GuardCode: -1 when it opened, the failure code when not.
// `created` (when given) tells whether the guard made the file just now, so
// that a save that then fails can remove it again.
int16_t FileGuard(Session& s, const std::string& name, bool* created = nullptr);

// The soft way (GuardCode -1) reports and returns; otherwise the fatal
// screen, which ends the run by throwing RunEnd.
void FailureHandler(Session& s, int code);

bool FileExists(Session& s, const std::string& name);
// The part of a path after its last separator (backslash or slash).
std::string FileNameTail(const std::string& path);

// The lines of the fatal screen after its first line.
inline constexpr const char* kFatalFirstLine = "Very Bad Error!!......CODE:";
inline constexpr const char* kFatalPlea = "Let me know what happened and i'll fix it straight away..";
inline constexpr const char* kFatalContact =
    "Report what happened, and the steps that led there, to the tovik issue tracker.";
// The exit status of a run that the fatal screen ends.
inline constexpr int kFatalExitStatus = 3;

// The readers show their own refusals and change nothing when they refuse.
// The writers replace the file only with a complete new one; they return
// false after a failure (reported through FailureHandler) with the file on
// disk and the workspace as they were.
void ReadPal(Session& s, const std::string& name);
bool WritePal(Session& s, const std::string& name);
void ReadCmp(Session& s, const std::string& name);
bool WriteCmp(Session& s, const std::string& name);
void ReadBm(Session& s, const std::string& name);
bool WriteBm(Session& s, const std::string& header_source, const std::string& destination);

// How a guarded save went.
enum class SaveOutcome { Saved, GuardFailed, WriteFailed };

// Guards `name` and writes the table of `kind` to it (a bitmap with
// BmFileName as its header source). When the write fails, a file that the
// guard created for it is removed again, so a failed save leaves no empty
// file behind. SAVE and "Save BM as:" both save this way.
SaveOutcome GuardedSave(Session& s, FileKind kind, const std::string& name);

// The file texts that the readers show.
inline constexpr const char* kNoFileMessage = "File does Not Exist!";
inline constexpr const char* kNotPalMessage = "Not a Pal-File!";
inline constexpr const char* kNotCmpMessage = "Not a Cmp-File!";
inline constexpr const char* kNotBmMessage = "Not a BM File!";
inline constexpr const char* kBmNote = "BM File!";
inline constexpr const char* kMultipleBmMessage = "Multple BM files are not supported!";
inline constexpr const char* kCompressedBmMessage = "Compressed BM files are not supported!";
inline constexpr const char* kShortBmMessage = "BM File is incomplete!";
inline constexpr const char* kBadDeviceMessage = "Bad Filename or Device!";

// SAVE (keyword 6) and LOAD (keyword 7).
Next ExecuteSaveLoad(Session& s, int keyword);

}  // namespace tovik
