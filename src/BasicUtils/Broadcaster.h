// The observer mechanism of the system: an LBroadcaster sends messages (a
// 32-bit id and one untyped pointer) to the LListeners registered with it;
// LNotifier sends change notifications (99999 with an SNotification) that
// LResponder unpacks into Respond calls.
//
// Threads: the lists on both sides are guarded by one process-wide lock
// that is never held while a listener runs, so listeners may add and remove
// listeners, broadcast, or destroy the broadcaster or themselves during
// delivery. A listener (or broadcaster) destroyed on one thread while
// another is delivering to it waits for that delivery to end. Since a
// derived listener's own part is gone before the base destructor runs, a
// listener that other threads may call while it is destroyed calls
// LeaveAllBroadcasters first thing in its own destructor.
//
// Interface listeners (SetInterfaceListener) are the ones that touch the
// user interface: a broadcast made off the user-interface thread reaches
// them queued through the task dispatcher, with a copy of the parameter that
// the broadcaster makes (CopyMessage), so that neither the parameter nor the
// sender needs to live until the delivery. Broadcasters that cannot copy a
// message call interface listeners directly, like plain listeners. An
// interface listener is destroyed on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "MessageIds.h"

class LList;
class LListener;
class LNotifier;
struct LListenerLife;

// An empty base of broadcasters and idle processes.
class CMemoryCheck {
 public:
  explicit CMemoryCheck(bool /*ignored*/ = false) {}
  ~CMemoryCheck() = default;
};

// An owned copy of a message's parameter, for a delivery on another thread.
class LMessageCopy {
 public:
  virtual ~LMessageCopy();
  virtual void* GetParameter() = 0;
};

// A copy that is just the parameter's value (an identity such as a task
// pointer, never dereferenced by the dispatcher).
class LPointerMessageCopy : public LMessageCopy {
 public:
  explicit LPointerMessageCopy(void* parameter) : mParameter(parameter) {}
  void* GetParameter() override { return mParameter; }

 private:
  void* mParameter;
};

class LBroadcaster : public CMemoryCheck {
 public:
  LBroadcaster();
  // Copies only the broadcasting flag; the copy has no listeners.
  LBroadcaster(const LBroadcaster& other);
  LBroadcaster& operator=(const LBroadcaster& other);
  // Sends 202 (when broadcasting), then both sides forget each other.
  virtual ~LBroadcaster();

  // A listener is held once; null is ignored.
  void AddListener(LListener* listener);
  void RemoveListener(LListener* listener);
  bool HasListener(const LListener* listener) const;
  int32_t GetListenerCount() const;
  // Whether any listener is there, without the lock: for a caller that
  // need not even build a message nobody would get.
  bool HasListeners() const { return mListenerCount.load(std::memory_order_acquire) != 0; }

  // Calls ListenToMessage of every listening listener in the order they
  // were added, on the caller's thread (interface listeners: see above).
  void BroadcastMessage(int32_t message, void* parameter);

  void StartBroadcasting() { mBroadcasting.store(true); }
  void StopBroadcasting() { mBroadcasting.store(false); }
  bool IsBroadcasting() const { return mBroadcasting.load(); }

 protected:
  // An owned copy of the message for a queued delivery, or null when this
  // broadcaster cannot copy it (the interface listener is then called
  // directly). The base copies 202 as a pointer value. Runs without locks;
  // must not broadcast.
  virtual LMessageCopy* CopyMessage(int32_t message, void* parameter);

 private:
  friend class LListener;

  // The number of listeners, stored under the process-wide lock and read
  // without it by a broadcast that has nobody to call.
  void CountListeners();

  LList* mListeners = nullptr;  // of LListener*, owned; created on first use
  std::atomic<int32_t> mListenerCount{0};
  std::atomic<bool> mBroadcasting{true};
  int32_t mActiveBroadcasts = 0;  // guarded by the process-wide lock
};

class LListener {
 public:
  LListener();
  // Copies only the listening and interface flags; the copy is registered
  // nowhere.
  LListener(const LListener& other);
  LListener& operator=(const LListener& other);
  // Leaves every broadcaster it is registered with.
  virtual ~LListener();

  // The receiving hook; the base does nothing and returns false.
  virtual bool ListenToMessage(int32_t message, void* parameter);

  void StartListening() { mListening.store(true); }
  void StopListening() { mListening.store(false); }
  bool IsListening() const { return mListening.load(); }

  // Marks a listener that touches the user interface (see above).
  void SetInterfaceListener(bool on);
  bool IsInterfaceListener() const { return mInterface.load(); }
  // The copy whose parameter this thread's listener is being given in a
  // queued delivery (for the duration of that ListenToMessage call); null
  // when the message came directly.
  static LMessageCopy* GetDeliveredCopy();

  int32_t GetBroadcasterCount() const;
  // Leaves every broadcaster and waits until calls made to this listener
  // on other threads have returned. The destructor does it too.
  void LeaveAllBroadcasters();

 protected:
  // Keep this listener's own list (the broadcaster calls them).
  void AddBroadcaster(LBroadcaster* broadcaster);
  void RemoveBroadcaster(LBroadcaster* broadcaster);

 private:
  friend class LBroadcaster;

  LList* mBroadcasters = nullptr;  // of LBroadcaster*, owned; created on first use
  std::atomic<bool> mListening{true};
  std::atomic<bool> mInterface{false};
  int32_t mDeliveries = 0;         // calls in progress; guarded by the lock
  LListenerLife* mLife = nullptr;  // liveness token for queued deliveries
};

// The parameter of message 99999; built by the sender for the call only.
// value2 is pointer-wide because it also carries pointers (such as a text).
struct SNotification {
  int32_t message;
  LNotifier* notifier;
  int32_t value1;
  intptr_t value2;
};

class LNotifier : public virtual LBroadcaster {
 public:
  LNotifier() = default;
  LNotifier(const LNotifier& other) : LBroadcaster(other) {}
  LNotifier& operator=(const LNotifier& other) {
    LBroadcaster::operator=(other);
    return *this;
  }
  ~LNotifier() override;

  // Broadcasts 99999 with {message, this, value1, value2}.
  void Notify(int32_t message, int32_t value1, intptr_t value2);
  // The same with value1 0 and value2 the text pointer.
  void Notify(int32_t message, const char16_t* text);
  void AddResponder(LListener* responder) { AddListener(responder); }
};

class LResponder : public LListener {
 public:
  ~LResponder() override;
  // 99999 is unpacked into Respond; any other message returns false.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The hook for notifications; the base returns false.
  virtual bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2);
  // When this responder is also a broadcaster, forwards the notification
  // unchanged (the first sender stays the notifier) to its own listeners.
  virtual void PassNotify(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2);
};
