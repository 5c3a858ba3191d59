// Broadcasters, listeners, notifiers and responders.
//
// One process-wide lock guards every listener list, every broadcaster list
// and the counts below; it is held only between calls to listeners, never
// during one. A broadcast walks the live list by position, so that
// listeners added or removed during delivery are seen as they happen:
// listeners are only ever appended, and a removal moves back the position
// of every broadcast in progress (on any thread) that has passed the
// removed listener. Broadcasts are made by the thousand a second (the
// simulator's registers announce every change), removals seldom.
//
// Each thread keeps a stack of the deliveries it is making (a frame per
// broadcast in progress). A broadcaster or listener destroyed during one of
// them marks the frames that refer to it, so the broadcast in progress never
// touches it again; deliveries made by other threads are waited for.
#include "Broadcaster.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "LList.h"
#include "ThreadDispatcher.h"

struct LListenerLife {
  std::shared_ptr<char> alive = std::make_shared<char>(0);
};

namespace {

// The process-wide lock: a word that is 0 (free), 1 (held) or 2 (held,
// and somebody may wait), waited on through the futex behind
// std::atomic::wait. Every broadcast takes it twice a listener, so its
// uncontended way is a single atomic operation each way, without the
// general mutex's calls.
class CMessagingLock {
 public:
  void lock() {
    int free = 0;
    if (!mState.compare_exchange_strong(free, 1, std::memory_order_acquire)) Contend();
  }
  void unlock() {
    if (mState.exchange(0, std::memory_order_release) == 2) mState.notify_one();
  }

 private:
  void Contend() {
    while (mState.exchange(2, std::memory_order_acquire) != 0) mState.wait(2, std::memory_order_relaxed);
  }

  std::atomic<int> mState{0};
};

// Constant-initialised and trivially destroyed: broadcasters that are
// static objects of any library may be destroyed after this file's
// statics.
constinit CMessagingLock gMessagingLock;
CMessagingLock& MessagingLock() { return gMessagingLock; }
// Never freed, for the same reason.
std::condition_variable_any& MessagingChanged() {
  static auto* changed = new std::condition_variable_any;
  return *changed;
}
int gWaiters = 0;  // threads waiting in a destructor; guarded by the lock

struct SDeliveryFrame {
  const LBroadcaster* broadcaster;
  const LListener* listener;  // being called, null between calls
  bool broadcasterGone;
  bool listenerGone;
  SDeliveryFrame* outer;
  int32_t next = 1;  // the list position of the next listener to call
};
// Initial-exec: read and written by every broadcast, and the library is
// loaded with the program, never alone later.
[[gnu::tls_model("initial-exec")]] thread_local SDeliveryFrame* tFrames = nullptr;

// The broadcasts in progress on every thread, guarded by the lock (never
// freed, as the lock).
std::vector<SDeliveryFrame*>& ActiveFrames() {
  static auto* frames = new std::vector<SDeliveryFrame*>;
  return *frames;
}

void LinkActive(SDeliveryFrame* frame) { ActiveFrames().push_back(frame); }

void UnlinkActive(const SDeliveryFrame* frame) {
  std::vector<SDeliveryFrame*>& frames = ActiveFrames();
  // Mostly the last one: nested broadcasts end first.
  for (auto f = frames.end(); f != frames.begin();) {
    if (*--f == frame) {
      frames.erase(f);
      return;
    }
  }
}
[[gnu::tls_model("initial-exec")]] thread_local LMessageCopy* tDeliveredCopy = nullptr;

void WakeWaiters() {
  if (gWaiters > 0) MessagingChanged().notify_all();
}

// Waits (the lock held by lock) until done() holds.
void WaitUntil(std::unique_lock<CMessagingLock>& lock, const std::function<bool()>& done) {
  if (done()) return;
  ++gWaiters;
  MessagingChanged().wait(lock, done);
  --gWaiters;
}

void Append(LList*& list, void* item) {
  if (!list) list = new LList;
  list->InsertItemsAt(1, LArray::kLastIndex, &item);
}

void RemoveFrom(LList* list, const void* item) {
  if (list) list->Remove(&item);
}

// Removes a listener from a broadcaster's list: the broadcasts of it in
// progress that have passed its position step back one, so that each
// calls the listener that followed it next.
void RemoveListenerFrom(const LBroadcaster* broadcaster, LList* list, const LListener* listener) {
  if (!list) return;
  const int32_t index = list->FetchIndexOf(&listener);
  if (index == 0) return;
  list->RemoveItemsAt(1, index);
  for (SDeliveryFrame* f : ActiveFrames()) {
    if (f->broadcaster == broadcaster && !f->broadcasterGone && f->next > index) --f->next;
  }
}

bool Contains(LList* list, const void* item) { return list && list->FetchIndexOf(&item) != 0; }

}  // namespace

LMessageCopy::~LMessageCopy() = default;

// -- LBroadcaster -------------------------------------------------------

LBroadcaster::LBroadcaster() = default;

LBroadcaster::LBroadcaster(const LBroadcaster& other)
    : CMemoryCheck(), mBroadcasting(other.mBroadcasting.load()) {}

LBroadcaster& LBroadcaster::operator=(const LBroadcaster& other) {
  mBroadcasting.store(other.mBroadcasting.load());
  return *this;
}

LBroadcaster::~LBroadcaster() {
  BroadcastMessage(kMessageBroadcasterDied, this);
  std::unique_lock lock(MessagingLock());
  int32_t own = 0;
  for (SDeliveryFrame* f = tFrames; f; f = f->outer) {
    if (f->broadcaster == this && !f->broadcasterGone) ++own;
  }
  WaitUntil(lock, [&] { return mActiveBroadcasts <= own; });
  for (SDeliveryFrame* f = tFrames; f; f = f->outer) {
    if (f->broadcaster == this) f->broadcasterGone = true;
  }
  if (mListeners) {
    LListener* listener = nullptr;
    for (int32_t i = 1; mListeners->FetchItemAt(i, &listener); ++i) {
      RemoveFrom(listener->mBroadcasters, this);
    }
    delete mListeners;
    mListeners = nullptr;
  }
  mListenerCount.store(0, std::memory_order_release);
}

void LBroadcaster::AddListener(LListener* listener) {
  if (!listener) return;
  std::lock_guard lock(MessagingLock());
  if (Contains(mListeners, listener)) return;
  Append(mListeners, listener);
  CountListeners();
  listener->AddBroadcaster(this);
}

void LBroadcaster::RemoveListener(LListener* listener) {
  if (!listener) return;
  std::lock_guard lock(MessagingLock());
  RemoveListenerFrom(this, mListeners, listener);
  CountListeners();
  listener->RemoveBroadcaster(this);
}

bool LBroadcaster::HasListener(const LListener* listener) const {
  std::lock_guard lock(MessagingLock());
  return Contains(mListeners, listener);
}

int32_t LBroadcaster::GetListenerCount() const {
  std::lock_guard lock(MessagingLock());
  return mListeners ? mListeners->GetCount() : 0;
}

LMessageCopy* LBroadcaster::CopyMessage(int32_t message, void* parameter) {
  if (message == kMessageBroadcasterDied) return new LPointerMessageCopy(parameter);
  return nullptr;
}

namespace {

// Queues the message to an interface listener; false when it cannot be
// queued (no copy, or no dispatcher).
bool Queue(const std::shared_ptr<LMessageCopy>& copy, std::weak_ptr<char> alive, LListener* listener,
           int32_t message) {
  if (!copy) return false;
  return CThreadDispatcher::PostCall([copy, alive = std::move(alive), listener, message] {
    // Interface listeners die on this thread, so the check holds for the call.
    if (alive.expired() || !listener->IsListening()) return;
    LMessageCopy* const outer = tDeliveredCopy;
    tDeliveredCopy = copy.get();
    listener->ListenToMessage(message, copy->GetParameter());
    tDeliveredCopy = outer;
  });
}

}  // namespace

void LBroadcaster::CountListeners() {
  mListenerCount.store(mListeners ? mListeners->GetCount() : 0, std::memory_order_release);
}

void LBroadcaster::BroadcastMessage(int32_t message, void* parameter) {
  if (!mBroadcasting.load()) return;
  // Without a listener there is nobody to call and no lock to take (a
  // listener another thread adds at this moment comes after the message,
  // as it would behind the lock).
  if (mListenerCount.load(std::memory_order_acquire) == 0) return;
  std::unique_lock lock(MessagingLock());
  if (!mListeners || mListeners->GetCount() == 0) return;
  ++mActiveBroadcasts;
  SDeliveryFrame frame{this, nullptr, false, false, tFrames};
  tFrames = &frame;
  LinkActive(&frame);
  {
    // Found out at the first interface listener, and copied once for all.
    int offInterfaceThread = -1;
    std::shared_ptr<LMessageCopy> copy;
    // The list is read only while this broadcaster lives (its destructor
    // marks the frame first).
    while (!frame.broadcasterGone && frame.next <= mListeners->GetCount()) {
      LListener* const listener = *static_cast<LListener* const*>(mListeners->GetItemPtr(frame.next));
      ++frame.next;
      if (!listener->mListening.load()) continue;
      std::weak_ptr<char> alive;
      const bool interface = listener->mInterface.load() && listener->mLife;
      if (interface) alive = listener->mLife->alive;
      ++listener->mDeliveries;
      frame.listener = listener;
      frame.listenerGone = false;
      lock.unlock();
      bool queued = false;
      if (interface) {
        if (offInterfaceThread < 0) {
          offInterfaceThread = CThreadDispatcher::NeedsMarshalling() ? 1 : 0;
          if (offInterfaceThread) copy.reset(CopyMessage(message, parameter));
        }
        queued = offInterfaceThread && Queue(copy, std::move(alive), listener, message);
      }
      if (!queued) listener->ListenToMessage(message, parameter);
      lock.lock();
      frame.listener = nullptr;
      if (!frame.listenerGone && --listener->mDeliveries == 0) WakeWaiters();
    }
  }
  UnlinkActive(&frame);
  tFrames = frame.outer;
  if (!frame.broadcasterGone) {
    --mActiveBroadcasts;
    WakeWaiters();
  }
}

// -- LListener ----------------------------------------------------------

LListener::LListener() = default;

LMessageCopy* LListener::GetDeliveredCopy() { return tDeliveredCopy; }

LListener::LListener(const LListener& other) : mListening(other.mListening.load()), mInterface(false) {
  SetInterfaceListener(other.mInterface.load());
}

LListener& LListener::operator=(const LListener& other) {
  mListening.store(other.mListening.load());
  SetInterfaceListener(other.mInterface.load());
  return *this;
}

LListener::~LListener() {
  LeaveAllBroadcasters();
  std::lock_guard lock(MessagingLock());
  delete mLife;
  mLife = nullptr;
}

void LListener::LeaveAllBroadcasters() {
  std::unique_lock lock(MessagingLock());
  if (mBroadcasters) {
    LBroadcaster* broadcaster = nullptr;
    for (int32_t i = 1; mBroadcasters->FetchItemAt(i, &broadcaster); ++i) {
      RemoveListenerFrom(broadcaster, broadcaster->mListeners, this);
      broadcaster->CountListeners();
    }
    delete mBroadcasters;
    mBroadcasters = nullptr;
  }
  // Calls in progress on this thread (this listener is inside one of them)
  // give up their count: the broadcast will not touch the listener again.
  for (SDeliveryFrame* f = tFrames; f; f = f->outer) {
    if (f->listener == this && !f->listenerGone) {
      f->listenerGone = true;
      --mDeliveries;
    }
  }
  WaitUntil(lock, [&] { return mDeliveries == 0; });
}

bool LListener::ListenToMessage(int32_t, void*) { return false; }

void LListener::SetInterfaceListener(bool on) {
  std::lock_guard lock(MessagingLock());
  if (on && !mLife) mLife = new LListenerLife;
  mInterface.store(on);
}

int32_t LListener::GetBroadcasterCount() const {
  std::lock_guard lock(MessagingLock());
  return mBroadcasters ? mBroadcasters->GetCount() : 0;
}

// Called by the broadcaster with the messaging lock held.
void LListener::AddBroadcaster(LBroadcaster* broadcaster) { Append(mBroadcasters, broadcaster); }

void LListener::RemoveBroadcaster(LBroadcaster* broadcaster) { RemoveFrom(mBroadcasters, broadcaster); }

// -- LNotifier and LResponder ----------------------------------------------

LNotifier::~LNotifier() = default;

void LNotifier::Notify(int32_t message, int32_t value1, intptr_t value2) {
  SNotification notification{message, this, value1, value2};
  BroadcastMessage(kMessageNotification, &notification);
}

void LNotifier::Notify(int32_t message, const char16_t* text) {
  Notify(message, 0, reinterpret_cast<intptr_t>(text));
}

LResponder::~LResponder() = default;

bool LResponder::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageNotification || !parameter) return false;
  const auto* notification = static_cast<const SNotification*>(parameter);
  return Respond(notification->message, notification->notifier, notification->value1, notification->value2);
}

bool LResponder::Respond(int32_t, LNotifier*, int32_t, intptr_t) { return false; }

void LResponder::PassNotify(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  auto* broadcaster = dynamic_cast<LBroadcaster*>(this);
  if (!broadcaster) return;
  SNotification notification{message, notifier, value1, value2};
  broadcaster->BroadcastMessage(kMessageNotification, &notification);
}

// The dispatcher's message 0x523.
long CThreadDispatcher::OnBroadcastMessage(uintptr_t, intptr_t record) {
  const auto* dispatched = reinterpret_cast<const SDispatchedMessage*>(record);
  if (dispatched && dispatched->listener) {
    dispatched->listener->ListenToMessage(dispatched->message, dispatched->parameter);
  }
  return 0;
}
