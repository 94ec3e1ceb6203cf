// Runs the tovik program (or another) as a process, for tests of what a
// shell sees.
#pragma once

#include <string>
#include <vector>

namespace tovik::testing {

struct ProcessResult {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs the built program with `args` in folder `cwd`, with `env` added to
// the environment (entries "NAME=value").
ProcessResult RunTovik(const std::vector<std::string>& args, const std::string& cwd,
                       const std::vector<std::string>& env = {});

// Runs the program at `program_path` in the same way.
ProcessResult RunProgram(const std::string& program_path, const std::vector<std::string>& args,
                         const std::string& cwd, const std::vector<std::string>& env = {});
// The full path of a program on PATH, or "" when there is none.
std::string FindOnPath(const std::string& name);

// A fresh empty folder under the system's temporary folder, removed with
// what it holds when the test process ends.
std::string MakeTempDir();

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);
bool Exists(const std::string& path);

// The bytes of a demo file made by the build (secbase.PAL, ...).
std::string DemoFile(const std::string& name);
// Copies the three demo files into `dir`.
void CopyDemoFiles(const std::string& dir);

}  // namespace tovik::testing
