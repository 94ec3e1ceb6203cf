#include "platform/headless.h"

#include <cmath>

namespace tovik {
namespace {
constexpr double kSecondsPerDay = 24 * 3600.0;
}

void HeadlessBackend::PushKey(const std::string& key) { script_.push_back(KeyEvent{key}); }

void HeadlessBackend::PushText(const std::string& text) {
  for (const char c : text) PushKey(std::string(1, c));
}

void HeadlessBackend::PushPointer(int x, int y, int buttons) {
  script_.push_back(PointerEvent{PointerReading{buttons, x, y}});
}

void HeadlessBackend::PushClockStep(double seconds) { script_.push_back(ClockEvent{seconds}); }

void HeadlessBackend::PushDrop(const std::string& path) { script_.push_back(DropEvent{path}); }

// The driver's reset puts the pointer top left with no buttons down, and
// hides it until the next ShowPointer.
void HeadlessBackend::ResetPointer() {
  pointer_ = PointerReading{};
  visible_ = false;
}

PointerReading HeadlessBackend::ReadPointer() {
  if (!script_.empty()) {
    if (const auto* p = std::get_if<PointerEvent>(&script_.front())) {
      pointer_ = p->reading;
      script_.pop_front();
    }
  }
  return pointer_;
}

std::string HeadlessBackend::TakeDroppedFile() {
  if (!drops_.empty()) {
    std::string path = std::move(drops_.front());
    drops_.pop_front();
    return path;
  }
  if (script_.empty()) return {};
  const auto* d = std::get_if<DropEvent>(&script_.front());
  if (d == nullptr) return {};
  std::string path = d->path;
  script_.pop_front();
  return path;
}

std::string HeadlessBackend::ReadKey() {
  if (script_.empty()) return {};
  const auto* k = std::get_if<KeyEvent>(&script_.front());
  if (k == nullptr) return {};
  std::string key = k->key;
  script_.pop_front();
  return key;
}

double HeadlessBackend::Seconds() { return now_; }

// Nothing sleeps here: the wait returns at once. One pointer reading or clock
// step is applied per wait, so that a poll sees every reading of a drag and
// every clock step in turn; a key at the front is left for ReadKey, and a
// drop goes to the files that wait for TakeDroppedFile.
bool HeadlessBackend::WaitForInput(double /*deadline*/) {
  ++wait_calls_;
  if (script_.empty()) {
    ++idle_calls_;
    if (on_idle) on_idle(*this);
    if (script_.empty()) return false;
  }
  ApplyNonKey();
  return true;
}

bool HeadlessBackend::ApplyNonKey() {
  if (script_.empty()) return false;
  const Event& e = script_.front();
  if (const auto* p = std::get_if<PointerEvent>(&e)) {
    pointer_ = p->reading;
  } else if (const auto* d = std::get_if<DropEvent>(&e)) {
    drops_.push_back(d->path);
  } else if (const auto* c = std::get_if<ClockEvent>(&e)) {
    // Seconds since midnight start again at 0 at midnight; the monotonic
    // clock never goes back.
    now_ = std::fmod(now_ + c->seconds, kSecondsPerDay);
    if (now_ < 0) now_ += kSecondsPerDay;
    if (c->seconds > 0) monotonic_ += c->seconds;
  } else {
    return false;
  }
  script_.pop_front();
  return true;
}

}  // namespace tovik
