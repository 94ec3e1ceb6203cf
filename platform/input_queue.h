// The input that a window or a page receives from its events until the
// editor reads it: the keys typed, the files dropped, the mouse buttons, and
// the rule for when a wait wakes. The window (platform/sdl) and the page
// (platform/web) fill it from their own events and read it the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/platform.h"

namespace tovik {

class InputQueue {
 public:
  // As many keys as the PC's keyboard buffer held.
  static constexpr size_t kKeyBufferSize = 15;

  // A key text as ReadKey gives it. A full buffer drops the key, as the
  // PC's did (without its beep).
  void PushKey(std::string key);
  // The oldest key, or "" when none waits. Either way the editor has read
  // keys since the last wake.
  std::string TakeKey();

  // A file dropped (or opened by the page): it waits, as a key does, until
  // a screen takes it; each new one wakes a wait once.
  void PushDrop(std::string path);
  std::string TakeDrop();

  // The mouse buttons as the driver's bits (1 left, 2 right). The driver
  // reports them as they are when it is asked, so a click that came and
  // went between two readings (a quick tap on a touchpad delivers both at
  // once) would be lost: it is reported held once.
  void Press(int bits);
  void Release(int bits);
  // The buttons the event says are held, all others up.
  void Hold(int bits) { held_ = bits; }
  // The buttons released where the backend could not see it (the focus
  // went elsewhere): nothing is held, and no click waits.
  void ReleaseAll();
  int Held() const { return held_; }
  // The buttons as a reading reports them.
  int Buttons() const { return held_ | pressed_unread_; }
  // The editor was given `reading`: a click it reports is no longer unread.
  void PointerRead(const PointerReading& reading);

  // A wait wakes for input that the editor has not seen: a key that arrived
  // since the last wake, or any waiting key once the editor reads keys
  // again; a file dropped since the last wake; a pointer reading other than
  // the one it last read or woke for. A caller that reads only the pointer
  // is therefore not woken again and again by a key it leaves waiting, nor
  // one that reads only keys by the pointer.
  bool InputWaiting(const PointerReading& current) const;
  // The wait woke with the pointer at `current`: what waits counts as seen.
  void Woke(const PointerReading& current);

 private:
  std::deque<std::string> keys_;
  uint64_t keys_arrived_ = 0;
  uint64_t keys_arrived_at_wake_ = 0;
  bool key_read_since_wake_ = false;

  std::deque<std::string> drops_;
  uint64_t drops_arrived_ = 0;
  uint64_t drops_arrived_at_wake_ = 0;

  int held_ = 0;
  int pressed_unread_ = 0;
  PointerReading seen_{};  // at the last reading or wake
};

}  // namespace tovik
