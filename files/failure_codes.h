// The failure codes that the soft report and the fatal screen show.
#pragma once

namespace tovik {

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

}  // namespace tovik
