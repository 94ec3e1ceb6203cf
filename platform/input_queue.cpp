/*
 * Holds keys, dropped files and button bits from the events that bring them until a read takes
 * them. InputWaiting changes nothing: it compares the arrival counts and the pointer with what
 * Woke last recorded, so a wait that ends needs a call to Woke, or the same input would end the
 * next one too.
 */
#include "platform/input_queue.h"

#include <utility>

namespace tovik {

void InputQueue::PushKey(std::string key) {
  // A key refused here leaves keys_arrived_ as it was, so it wakes no wait.
  if (keys_.size() >= kKeyBufferSize) return;
  keys_.push_back(std::move(key));
  ++keys_arrived_;
}

std::string InputQueue::TakeKey() {
  key_read_since_wake_ = true;
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void InputQueue::PushDrop(std::string path) {
  drops_.push_back(std::move(path));
  ++drops_arrived_;
}

std::string InputQueue::TakeDrop() {
  if (drops_.empty()) return {};
  std::string path = std::move(drops_.front());
  drops_.pop_front();
  return path;
}

void InputQueue::Press(int bits) {
  held_ |= bits;
  pressed_unread_ |= bits;
}

void InputQueue::Release(int bits) { held_ &= ~bits; }

void InputQueue::ReleaseAll() {
  held_ = 0;
  pressed_unread_ = 0;
}

void InputQueue::PointerRead(const PointerReading& reading) {
  seen_ = reading;
  pressed_unread_ = 0;
}

bool InputQueue::InputWaiting(const PointerReading& current) const {
  if (!keys_.empty() && (key_read_since_wake_ || keys_arrived_ != keys_arrived_at_wake_)) {
    return true;
  }
  if (drops_arrived_ != drops_arrived_at_wake_) return true;
  return current != seen_;
}

void InputQueue::Woke(const PointerReading& current) {
  keys_arrived_at_wake_ = keys_arrived_;
  drops_arrived_at_wake_ = drops_arrived_;
  key_read_since_wake_ = false;
  seen_ = current;
}

}  // namespace tovik
