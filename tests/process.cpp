/*
 * Runs a program in a child process and hands back its exit status and what it printed, with the
 * file and folder helpers such tests need. Output travels through two files in the working folder:
 * the child opens them as its stdout and stderr, and the parent reads and removes them once the
 * child has ended. Temporary folders are recorded in one static list, whose destructor deletes
 * them at normal process exit.
 */
#include "tests/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tovik::testing {

namespace {

// The folders this process made, removed with everything in them when it
// ends. A child forked by a test inherits the list but is not the process
// that made them, so its exit leaves them to the parent.
class TempDirs {
 public:
  ~TempDirs() {
    if (getpid() != owner_) return;
    for (const std::string& dir : dirs_) {
      std::error_code ignored;
      // A test may have taken the write permission away to make a save fail.
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(dir, ignored);
    }
  }
  void Add(std::string dir) { dirs_.push_back(std::move(dir)); }

 private:
  // Taken when the list is built, at the first MakeTempDir call, so that process is the one that
  // cleans up.
  pid_t owner_ = getpid();
  std::vector<std::string> dirs_;
};

}  // namespace

std::string MakeTempDir() {
  static TempDirs made;
  std::string pattern = "/tmp/tovik-test-XXXXXX";
  // mkdtemp replaces the X's in place and returns a pointer into `pattern`, so the name is copied
  // out before `pattern` goes.
  char* dir = mkdtemp(pattern.data());
  if (dir == nullptr) return std::string();
  made.Add(dir);
  return dir;
}

// A file that can't be opened gives "", the same as an empty one; Exists tells them apart.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat doesn't follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

std::string DemoFile(const std::string& name) {
  return ReadFile(std::string(TOVIK_BINARY_DIR) + "/share/tovik/" + name);
}

void CopyDemoFiles(const std::string& dir) {
  for (const char* n : {"secbase.PAL", "secbase.CMP", "SEC_CMP.bm"}) {
    WriteFile(dir + "/" + n, DemoFile(n));
  }
}

ProcessResult RunTovik(const std::vector<std::string>& args, const std::string& cwd,
                       const std::vector<std::string>& env) {
  return RunProgram(TOVIK_PROGRAM, args, cwd, env);
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry means the current folder: "/bin::/usr/bin" tries "./name" second.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

ProcessResult RunProgram(const std::string& program_path, const std::vector<std::string>& args,
                         const std::string& cwd, const std::vector<std::string>& env) {
  // `cwd` should be absolute: the child opens these paths after its chdir, the parent from its own
  // folder.
  const std::string out_path = cwd + "/.stdout";
  const std::string err_path = cwd + "/.stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The headless runs need no display; keep the window runs from finding one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Applied after the unsetting, so a test can still pass its own DISPLAY. putenv keeps the
    // pointer, and `env` lives until execv.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    std::string program = program_path;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips static destructors and the stdio buffers copied
    // from the parent.
    _exit(127);
  }
  ProcessResult r;
  int status = 0;
  // A program killed by a signal leaves the status at -1. Waiting first means its output is
  // complete when read.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return r;
}

}  // namespace tovik::testing
