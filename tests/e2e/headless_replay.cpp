#include "tests/e2e/headless_replay.h"

#include "editor/dispatch.h"
#include "editor/startup.h"
#include "platform/png.h"

namespace tovik::e2e {

HeadlessReplay::HeadlessReplay(unsigned seed, const std::string& names) {
  editor_.s.mode = RunMode::Window;
  editor_.s.on_message = [this](const std::string& text) { messages_.push_back(text); };
  editor_.backend.on_idle = [this](HeadlessBackend& b) { OnIdle(b); };
  InitialiseWorkspace(editor_.ws, seed);
  const TakenNames taken = TakeFileNames(editor_.ws, names);
  std::unique_lock lock(mutex_);
  thread_ = std::thread([this, taken] {
    int status = 0;
    try {
      Next next = RunUntilIdle(editor_.s, StartUp(editor_.s, taken));
      // A poll that found no input hands back; it picks up again as long as
      // the test has more to give.
      while (next == Next::Idle && !finish_) next = RunUntilIdle(editor_.s, editor_.s.resume);
      status = editor_.s.exit_status;
    } catch (const RunEnd& end) {
      status = end.status;
    }
    std::lock_guard done(mutex_);
    ended_ = true;
    exit_status_ = status;
    changed_.notify_all();
  });
  changed_.wait(lock, [this] { return waiting_ || ended_; });
}

HeadlessReplay::~HeadlessReplay() {
  {
    std::lock_guard lock(mutex_);
    finish_ = true;
    waiting_ = false;
    changed_.notify_all();
  }
  thread_.join();
}

// Called on the editor's thread by every wait that finds no input: hands the
// turn to the test and sleeps until it gives input or says it is done.
void HeadlessReplay::OnIdle(HeadlessBackend& backend) {
  std::unique_lock lock(mutex_);
  // Once the test is done every wait finds nothing, and the run winds down.
  if (finish_) return;
  waiting_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !waiting_ || finish_; });
  if (pending_) {
    pending_(backend);
    pending_ = nullptr;
  }
}

void HeadlessReplay::Feed(const std::function<void(HeadlessBackend&)>& push) {
  std::unique_lock lock(mutex_);
  if (ended_) return;
  pending_ = push;
  waiting_ = false;
  changed_.notify_all();
  // The editor first leaves the wait (waiting_ stays false until the next
  // one), so this cannot mistake the old wait for the new.
  changed_.wait(lock, [this] { return waiting_ || ended_; });
}

void HeadlessReplay::Key(const std::string& key_text) {
  Feed([key_text](HeadlessBackend& b) { b.PushKey(key_text); });
}

void HeadlessReplay::Pointer(int driver_x, int y, int buttons) {
  Feed([=](HeadlessBackend& b) { b.PushPointer(driver_x, y, buttons); });
}

void HeadlessReplay::Drop(const std::string& path) {
  Feed([path](HeadlessBackend& b) { b.PushDrop(path); });
}

Picture HeadlessReplay::Shot(int scale) {
  std::string error;
  std::string png;
  if (!EncodePng(editor_.backend.display(), scale, &png, &error)) return {};
  std::optional<Picture> read = DecodePicturePng(png, &error);
  return read ? *read : Picture{};
}

}  // namespace tovik::e2e
