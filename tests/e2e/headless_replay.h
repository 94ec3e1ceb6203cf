// The same run on the headless backend, in step with the window: every key
// and pointer reading the test gives the window is given to this editor too,
// and whenever it waits for input its picture is what the window must show
// while it waits. It runs on a thread of its own so that it can stop inside
// any wait, a message's key wait as well as a screen's poll.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/session.h"
#include "files/file_system.h"
#include "model/workspace.h"
#include "platform/headless.h"
#include "tests/e2e/picture.h"
#include "tests/headless_editor.h"

namespace tovik::e2e {

class HeadlessReplay {
 public:
  // Starts the editor as the program starts its window run (same seed, same
  // file names, files read from the current folder) and waits for its first
  // wait.
  HeadlessReplay(unsigned seed, const std::string& names);
  ~HeadlessReplay();
  HeadlessReplay(const HeadlessReplay&) = delete;
  HeadlessReplay& operator=(const HeadlessReplay&) = delete;

  // Input, applied at once; returns when the editor waits again or has ended.
  void Key(const std::string& key_text);
  void Pointer(int driver_x, int y, int buttons);
  void Drop(const std::string& path);

  bool Ended() const { return ended_; }
  int ExitStatus() const { return exit_status_; }
  // Only while the editor waits.
  const Workspace& Model() const { return editor_.ws; }
  const Display& Screen() { return editor_.backend.display(); }
  // The messages that waited for a key, in order.
  const std::vector<std::string>& Messages() const { return messages_; }
  // What the headless screenshot shows now, at `scale`, encoded by the same
  // PNG writer as `tovik --screenshot` and read back.
  Picture Shot(int scale);

 private:
  void Feed(const std::function<void(HeadlessBackend&)>& push);
  void OnIdle(HeadlessBackend& backend);

  test::HeadlessEditor editor_{MakePosixFileSystem()};
  std::vector<std::string> messages_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;  // the editor is inside a wait, the test has the turn
  bool finish_ = false;   // no more input: let the run wind down
  bool ended_ = false;
  int exit_status_ = 0;
  std::function<void(HeadlessBackend&)> pending_;
  std::thread thread_;
};

}  // namespace tovik::e2e
