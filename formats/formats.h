// The file guard, the failure handler and the three file formats.
#pragma once

#include <cstdint>
#include <string>

#include "core/session.h"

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
int16_t FileGuard(Session& s, const std::string& name);

// The soft way (GuardCode -1) reports and returns; otherwise the fatal
// screen, which ends the run by throwing RunEnd.
void FailureHandler(Session& s, int code);

bool FileExists(Session& s, const std::string& name);
// The part of a path after its last separator (backslash or slash).
std::string FileNameTail(const std::string& path);

void ReadPal(Session& s, const std::string& name);
bool WritePal(Session& s, const std::string& name);
void ReadCmp(Session& s, const std::string& name);
bool WriteCmp(Session& s, const std::string& name);
void ReadBm(Session& s, const std::string& name);
bool WriteBm(Session& s, const std::string& header_source, const std::string& destination);

// SAVE (keyword 6) and LOAD (keyword 7).
Next ExecuteSaveLoad(Session& s, int keyword);

}  // namespace tovik
