// Processes that a window test starts: Xvfb, the editor, xdotool. Each dies
// with the test process (the kernel sends it SIGKILL when its parent goes),
// so a test that is killed on its timeout leaves nothing running.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tovik::e2e {

struct SpawnOptions {
  std::vector<std::string> args;  // args[0] is looked up on PATH
  std::vector<std::string> env;   // "NAME=value", added to the environment
  std::string cwd;                // empty: the test's own
  std::string out_path;           // standard output to this file (empty: /dev/null)
  std::string err_path;           // standard error to this file (empty: /dev/null)
  int pass_fd = -1;               // a descriptor the child keeps under the same number
};

class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(const SpawnOptions& options);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit status once it has ended within `seconds`; -1 for a death by a
  // signal; nothing if it is still running then.
  std::optional<int> WaitExit(double seconds);
  // SIGTERM, then SIGKILL if it has not gone within a second.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a program to its end within `seconds` (killed after that) and
// returns its exit status (-1: killed or failed to start) and output.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     double seconds, const std::string& cwd = {});

std::string ReadWholeFile(const std::string& path);

}  // namespace tovik::e2e
