// The event and record of an overlapped transfer (MFileUniv's sector I/O,
// the read-ahead buffer, multi-part reads).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A manual-reset event: set by the I/O thread when a transfer completes,
// reset by whoever waits for it.
class CTransferEvent {
 public:
  CTransferEvent() = default;
  CTransferEvent(const CTransferEvent&) = delete;
  CTransferEvent& operator=(const CTransferEvent&) = delete;

  // Sets the event. A given counter is counted down first, under the same
  // lock, so that a waiter woken by the event also sees the new count. The
  // event is not touched after a waiter can see it set.
  void Set(std::atomic<int32_t>* countDown = nullptr);
  void Reset();
  bool IsSet() const;
  // True when the event is set within the time (negative: no limit). The
  // time is read from the clock in use (Clock.h).
  bool Wait(int64_t milliseconds) const;

 private:
  mutable std::mutex mMutex;
  mutable std::condition_variable mChanged;
  bool mSet = false;
};

// The record of one overlapped transfer, owned by its caller until the
// wait has seen the transfer complete. The I/O thread fills the result
// fields before it sets the event.
struct STransferRecord {
  int64_t offset = 0;               // file offset of the transfer
  CTransferEvent* event = nullptr;  // set on completion
  int32_t error = 0;                // errno of the completed transfer, 0 when it worked
  int64_t transferred = 0;          // bytes moved (fewer than asked at the end of a file)
};
