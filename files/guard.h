// The file guard and the two name operations.
#pragma once

#include <cstdint>
#include <string>

#include "files/file_system.h"
#include "files/outcome.h"

namespace tovik {

// The text of a reported failure, after its code.
inline constexpr const char* kBadDeviceMessage = "Bad Filename or Device!";

// Opens the name (creating it empty when missing) and closes it again, so
// that the work that follows knows the name can be used. A failure is
// reported the soft way. Returns -1 when it opened, the failure code when
// not. `created` (when given) tells whether the guard made the file just now.
// A save guards with SaveGuard instead, which makes no file.
int16_t FileGuard(FileSystem& fs, const std::string& name, Outcome& out, bool* created = nullptr);

// The guard of a read (LOAD, start-up, the reload keys): as FileGuard, but
// a name that does not exist is left so, never created, and passes; the
// reader then says "File does Not Exist!". Reports and returns as FileGuard.
int16_t ReadGuard(FileSystem& fs, const std::string& name, Outcome& out);

// The guard of a save, which writes the whole file next: an existing name
// is opened as FileGuard opens it, but a missing one is only tried (the
// folder must take a new file), never created, so that nothing appears
// under the name before the whole new file does. Reports and returns as
// FileGuard does.
int16_t SaveGuard(FileSystem& fs, const std::string& name, Outcome& out);

bool FileExists(FileSystem& fs, const std::string& name);
// The part of a path after its last separator (backslash or slash).
std::string FileNameTail(const std::string& path);

}  // namespace tovik
