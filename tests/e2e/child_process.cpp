/*
 * Starts a program with fork and exec, polls it with non-blocking waitpid calls and stops it when
 * its owner goes. An object owns at most one child: pid_ names it, and status_ is set once it has
 * been reaped, after which it is neither waited for nor signalled. WaitExit and Stop both go
 * through Running, and RunProgram builds on them, collecting output through temporary files.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tovik::e2e {

namespace {

int StatusOf(int wait_status) { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }

// The copy dup2 makes has no close-on-exec flag, so fd survives the exec while target does not. If
// the open fails, fd stays as inherited.
void RedirectTo(int fd, const std::string& path) {
  const int target = open(path.empty() ? "/dev/null" : path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (target >= 0) {
    dup2(target, fd);
    close(target);
  }
}

}  // namespace

ChildProcess::ChildProcess(const SpawnOptions& options) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  for (const std::string& extra : options.env) {
    // The name keeps its '=', so "HOME=/x" replaces "HOME=/root" but leaves "HOMEDIR=/y" alone.
    const std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(env_strings, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env_strings.push_back(extra);
  }
  std::vector<char*> argv;
  for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers lead into env_strings, which must not change after this.
  for (const std::string& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();

  pid_ = fork();
  if (pid_ != 0) return;
  // The child: it must not outlive the test, whatever ends the test.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before prctl took effect sends no signal; the changed parent pid shows it.
  if (getppid() != parent) _exit(127);
  setpgid(0, 0);  // keys typed at a terminal (Ctrl+C) go to the test, not here
  RedirectTo(STDIN_FILENO, "");
  RedirectTo(STDOUT_FILENO, options.out_path);
  RedirectTo(STDERR_FILENO, options.err_path);
  if (options.pass_fd >= 0) {
    const int flags = fcntl(options.pass_fd, F_GETFD);
    // Cleared in the child only: descriptor flags belong to each process, so the test's own copy
    // keeps close-on-exec.
    fcntl(options.pass_fd, F_SETFD, flags & ~FD_CLOEXEC);
  }
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
  execvpe(argv[0], argv.data(), envp.data());
  // Reached only when the exec fails. _exit skips the exit handlers and unflushed streams copied
  // from the test.
  _exit(127);
}

ChildProcess::~ChildProcess() { Stop(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), status_(other.status_) {
  other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Stop();
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || status_) return false;
  int ws = 0;
  if (waitpid(pid_, &ws, WNOHANG) == pid_) {
    // Kept because a child can be reaped only once; later calls answer from status_.
    status_ = StatusOf(ws);
    return false;
  }
  return true;
}

// Polls at least once, even for zero seconds. A process that never started also gives nothing.
std::optional<int> ChildProcess::WaitExit(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Running()) {
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

void ChildProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  if (WaitExit(1.0)) return;
  kill(pid_, SIGKILL);
  int ws = 0;
  // SIGKILL cannot be caught, so this blocking wait ends, and it leaves no zombie.
  waitpid(pid_, &ws, 0);
  status_ = -1;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     double seconds, const std::string& cwd) {
  char out_name[] = "/tmp/tovik-e2e-out-XXXXXX";
  char err_name[] = "/tmp/tovik-e2e-err-XXXXXX";
  // mkstemp reserves a unique name; the child opens the file again by its path.
  const int out_fd = mkstemp(out_name);
  const int err_fd = mkstemp(err_name);
  if (out_fd >= 0) close(out_fd);
  if (err_fd >= 0) close(err_fd);
  RunResult r;
  {
    SpawnOptions o;
    o.args = args;
    o.env = env;
    o.cwd = cwd;
    o.out_path = out_name;
    o.err_path = err_name;
    ChildProcess child(o);
    const std::optional<int> status = child.WaitExit(seconds);
    r.status = status ? *status : -1;
  }  // a program still running is stopped here
  r.out = ReadWholeFile(out_name);
  r.err = ReadWholeFile(err_name);
  std::remove(out_name);
  std::remove(err_name);
  return r;
}

}  // namespace tovik::e2e
