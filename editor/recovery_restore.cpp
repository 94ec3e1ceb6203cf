// `tovik --recover`: the list of folders, or the copy of one folder's files
// back under the names they came from.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "editor/recovery.h"
#include "editor/recovery_internal.h"
#include "files/file_system.h"
#include "files/guard.h"

namespace tovik {

int RecoverCommand(FileSystem& fs, const std::vector<std::string>& args) {
  using namespace recovery;
  const std::string base = RecoveryBase();
  const std::vector<std::string> folders = RecoveryFolders(fs, base);
  if (args.empty()) return ListRecoveredWork(fs, base, folders);
  char* end = nullptr;
  const long n = std::strtol(args[0].c_str(), &end, 10);
  if (*end != '\0' || n < 1 || static_cast<size_t>(n) > folders.size()) {
    std::cerr << "tovik: there is no recovery folder " << args[0] << " (tovik --recover lists "
              << folders.size() << ")\n";
    return 2;
  }
  const std::string folder = base + "/" + folders[static_cast<size_t>(n) - 1];
  const std::string& dir = args[1];
  int status = 0;
  for (const NoteLine& line : ReadNote(fs, folder)) {
    std::string name = FileNameTail(line.original);
    if (name.empty()) name = line.file;
    const std::string destination = dir + "/" + name;
    if (PathExists(fs, destination)) {
      std::cerr << "tovik: " << destination << " exists and was kept; the recovered " << line.kind
                << " stays in " << folder << "/" << line.file << "\n";
      status = 1;
      continue;
    }
    std::string data;
    int e = ReadWholeFile(fs, folder + "/" + line.file, &data);
    if (e == 0) e = WriteWholeFile(fs, destination, data);
    if (e != 0) {
      std::cerr << "tovik: could not copy the recovered " << line.kind << " to " << destination
                << " (failure code " << e << ")\n";
      status = 1;
      continue;
    }
    std::cout << "Copied the " << line.kind << " to " << destination << "\n";
  }
  return status;
}

}  // namespace tovik
