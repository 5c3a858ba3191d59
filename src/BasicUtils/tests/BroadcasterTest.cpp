// Tests of broadcasters, listeners, notifiers, responders and the scope
// locks: delivery order, changes to the lists during delivery, destruction
// from either side, and use from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "Broadcaster.h"
#include "MessageIds.h"
#include "ScopeLocks.h"

namespace {

using Log = std::vector<std::string>;

// Records its name for every message; an optional action runs afterwards.
class Recorder : public LListener {
 public:
  // The recorders of a test share one log by reference, so its entries show the order of delivery
  // across listeners. The log has to outlive them.
  Recorder(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}
  bool ListenToMessage(int32_t message, void* parameter) override {
    // The name is logged before the action runs, so whatever a nested broadcast logs comes after
    // this entry.
    mLog.push_back(mName);
    lastMessage = message;
    lastParameter = parameter;
    // The action comes last because it may delete this recorder, as one test below does; no member
    // may be touched after it.
    if (action) action(message, parameter);
    return true;
  }
  std::function<void(int32_t, void*)> action;
  int32_t lastMessage = 0;
  void* lastParameter = nullptr;

 private:
  std::string mName;
  Log& mLog;
};

TEST(MessageIds, Table) {
  EXPECT_EQ(kMessageBroadcasterDied, 202);
  EXPECT_EQ(kMessageNotification, 99999);
  EXPECT_EQ(kMessageTaskAdded, 29000);
  EXPECT_EQ(kMessageTaskRemoved, 29001);
  EXPECT_EQ(kMessageTaskStatus, 29002);
  EXPECT_EQ(kMessageTaskCleanedUp, 58900);
  EXPECT_EQ(kMessageTaskFinished, 58901);
  // The three flags together fill the low three bits, and the next two are 8 and 16, so status
  // flags can be combined in one number without overlapping.
  EXPECT_EQ(kStatusText | kStatusRange | kStatusPosition, 7);
  EXPECT_EQ(kStatusAdvance, 8);
  EXPECT_EQ(kStatusDescription, 16);
  // Rows: kinds 0..6; columns: targets 1..5.
  const int32_t table[7][5] = {{26000, 26010, 26020, 26030, 26040}, {26001, 26011, 26021, 26031, 26041},
                               {26002, 26012, 26022, 26032, 26042}, {26003, 26013, 26023, 26033, 26043},
                               {26004, 26014, 26024, 26034, 26044}, {26005, 26015, 26025, 26035, 26045},
                               {26006, 26016, 26026, 26036, 26046}};
  // Each target has a block of ten numbers, and the kind is added within it: target 3 with kind 4
  // gives 26000 + 20 + 4 = 26024. Targets count from 1, hence the column target - 1.
  for (int kind = 0; kind < 7; ++kind) {
    for (int target = 1; target <= 5; ++target) {
      EXPECT_EQ(UserMessageId(target, kind), table[kind][target - 1]) << kind << " " << target;
    }
  }
  // A target outside 1..5 or a kind above 6 gives 0 rather than a number from a neighbouring
  // block.
  EXPECT_EQ(UserMessageId(0, 0), 0);
  EXPECT_EQ(UserMessageId(6, 0), 0);
  EXPECT_EQ(UserMessageId(1, 7), 0);
}

TEST(LBroadcaster, OneEntryPerListenerAndListeningFlag) {
  Log log;
  Recorder a("A", log);
  LBroadcaster broadcaster;
  broadcaster.AddListener(&a);
  // Adding the same listener again, or a null one, changes nothing. Both sides keep the count, so
  // both are checked.
  broadcaster.AddListener(&a);
  broadcaster.AddListener(nullptr);
  EXPECT_EQ(broadcaster.GetListenerCount(), 1);
  EXPECT_EQ(a.GetBroadcasterCount(), 1);
  int value = 0;
  broadcaster.BroadcastMessage(7, &value);
  EXPECT_EQ(log, Log{"A"});
  EXPECT_EQ(a.lastMessage, 7);
  EXPECT_EQ(a.lastParameter, &value);

  // The listener's own flag only mutes it: it stays registered and hears messages again after
  // StartListening, without being added anew. StopBroadcasting below does the same from the
  // sender's side.
  a.StopListening();
  broadcaster.BroadcastMessage(8, nullptr);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(broadcaster.HasListener(&a));
  a.StartListening();
  broadcaster.BroadcastMessage(9, nullptr);
  EXPECT_EQ(log.size(), 2u);

  broadcaster.StopBroadcasting();
  broadcaster.BroadcastMessage(10, nullptr);
  EXPECT_EQ(log.size(), 2u);
  broadcaster.StartBroadcasting();

  broadcaster.RemoveListener(&a);
  EXPECT_EQ(a.GetBroadcasterCount(), 0);
  broadcaster.BroadcastMessage(11, nullptr);
  EXPECT_EQ(log.size(), 2u);
}

// Changes made by listener B (or C) while the message is being delivered to
// A, B, C: what the first and the next broadcast reach.
struct ReentryCase {
  const char* name;
  // 'B' selects b, and every other value selects c.
  char actor;
  std::function<void(LBroadcaster&, Recorder& a, Recorder& b, Recorder& c, Recorder& d)> change;
  // What the broadcast during which the change is made logs; second is the log of the one after
  // it.
  Log first;
  Log second;
};

// The list is live during a delivery: a listener added at the end is still reached by the running
// broadcast, one removed before its turn is not called, and removing one already called must not
// make the next be skipped.
TEST(LBroadcaster, ChangesDuringDelivery) {
  const std::vector<ReentryCase> cases = {
      {"B removes itself",
       'B',
       [](auto& br, auto&, auto& b, auto&, auto&) { br.RemoveListener(&b); },
       {"A", "B", "C"},
       {"A", "C"}},
      {"B adds D",
       'B',
       [](auto& br, auto&, auto&, auto&, auto& d) { br.AddListener(&d); },
       {"A", "B", "C", "D"},
       {"A", "B", "C", "D"}},
      {"B removes C before it is reached",
       'B',
       [](auto& br, auto&, auto&, auto& c, auto&) { br.RemoveListener(&c); },
       {"A", "B"},
       {"A", "B"}},
      {"B removes A, already called",
       'B',
       [](auto& br, auto& a, auto&, auto&, auto&) { br.RemoveListener(&a); },
       {"A", "B", "C"},
       {"B", "C"}},
      {"B removes itself and adds D",
       'B',
       [](auto& br, auto&, auto& b, auto&, auto& d) {
         // The list has three entries before and after this pair of calls, so its length does not
         // reveal the change; C must still be called, and D after it.
         br.RemoveListener(&b);
         br.AddListener(&d);
       },
       {"A", "B", "C", "D"},
       {"A", "C", "D"}},
      {"C, the last, removes itself and adds D",
       'C',
       [](auto& br, auto&, auto&, auto& c, auto& d) {
         // With C gone the delivery stands at the end of the list, exactly where D is then added,
         // and it must still go on to D.
         br.RemoveListener(&c);
         br.AddListener(&d);
       },
       {"A", "B", "C", "D"},
       {"A", "B", "D"}},
      {"B adds A again",
       'B',
       [](auto& br, auto& a, auto&, auto&, auto&) { br.AddListener(&a); },
       {"A", "B", "C"},
       {"A", "B", "C"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Log log;
    LBroadcaster broadcaster;
    // Declared after the broadcaster and therefore destroyed before it, so its farewell message
    // finds no listener left.
    Recorder a("A", log), b("B", log), c("C", log), d("D", log);
    broadcaster.AddListener(&a);
    broadcaster.AddListener(&b);
    broadcaster.AddListener(&c);
    Recorder& actor = test.actor == 'B' ? b : c;
    bool done = false;
    actor.action = [&](int32_t, void*) {
      // The change is made once only, so the second broadcast shows its lasting effect and not a
      // repetition of it.
      if (done) return;
      done = true;
      test.change(broadcaster, a, b, c, d);
    };
    broadcaster.BroadcastMessage(1, nullptr);
    EXPECT_EQ(log, test.first);
    log.clear();
    broadcaster.BroadcastMessage(2, nullptr);
    EXPECT_EQ(log, test.second);
  }
}

TEST(LBroadcaster, NestedBroadcastRunsToCompletionInsideTheListener) {
  Log log;
  LBroadcaster broadcaster;
  Recorder a("A", log), b("B", log);
  broadcaster.AddListener(&a);
  broadcaster.AddListener(&b);
  a.action = [&](int32_t message, void*) {
    // Only message 1 starts the inner broadcast; without the condition, A would answer message 2
    // with another one without end. The inner delivery fills the two middle entries of the log,
    // and the last B is message 1 going on.
    if (message == 1) broadcaster.BroadcastMessage(2, nullptr);
  };
  broadcaster.BroadcastMessage(1, nullptr);
  EXPECT_EQ(log, (Log{"A", "A", "B", "B"}));
}

// A listener removed before the place a broadcast has reached moves every
// broadcast of it in progress, on this thread (an outer one too) and on
// others: each goes on with the listener that followed, none skipped and
// none called twice.
// A broadcaster with the listeners A, B and C, in that order.
struct ThreeListeners {
  // The members below are initialised before this body runs, so the three recorders exist when
  // they are added. The log stands first because they refer to it.
  ThreeListeners() {
    for (Recorder* listener : {&a, &b, &c}) broadcaster.AddListener(listener);
  }
  Log log;
  LBroadcaster broadcaster;
  Recorder a{"A", log}, b{"B", log}, c{"C", log};
};

TEST(LBroadcaster, ARemovalMovesEveryBroadcastInProgress) {
  {
    ThreeListeners t;
    t.b.action = [&](int32_t message, void*) {
      if (message == 1) t.broadcaster.BroadcastMessage(2, nullptr);
      // Both broadcasts are inside B when A goes. The list shrinks from A, B, C to B, C, so the
      // place after B moves from 2 to 1 for each of them. The outer one, if left at 2, would end
      // without calling C; with both moved, C is logged twice, once per message.
      if (message == 2) t.broadcaster.RemoveListener(&t.a);
    };
    t.broadcaster.BroadcastMessage(1, nullptr);
    EXPECT_EQ(t.log, (Log{"A", "B", "A", "B", "C", "C"}));
  }
  {
    ThreeListeners t;
    // The first latch tells this thread that the worker is inside B; the second keeps the worker
    // there until the removal is done.
    qm::test::CTestLatch entered(1);
    qm::test::CTestLatch release(1);
    t.b.action = [&](int32_t, void*) {
      entered.CountDown();
      release.WaitOpen();
    };
    std::thread worker([&] { t.broadcaster.BroadcastMessage(1, nullptr); });
    entered.Wait("the delivery to reach B on the worker");
    // The removal has to return while the worker is still inside B, because the latch that lets B
    // go on is opened only afterwards.
    t.broadcaster.RemoveListener(&t.a);
    release.CountDown();
    worker.join();
    EXPECT_EQ(t.log, (Log{"A", "B", "C"}));
  }
}

TEST(LBroadcaster, DestructionFromEitherSide) {
  Log log;
  {
    // 202 only while broadcasting; afterwards the listener refers to nothing.
    Recorder a("A", log);
    auto* on = new LBroadcaster;
    auto* off = new LBroadcaster;
    on->AddListener(&a);
    off->AddListener(&a);
    // A muted broadcaster sends no farewell when destroyed, but it still takes itself off the
    // listener's list, so the count falls from 2 to 1 with the log empty.
    off->StopBroadcasting();
    EXPECT_EQ(a.GetBroadcasterCount(), 2);
    delete off;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a.GetBroadcasterCount(), 1);
    delete on;
    EXPECT_EQ(log, Log{"A"});
    EXPECT_EQ(a.lastMessage, kMessageBroadcasterDied);
    // The farewell carries the address of the dying broadcaster, which tells a listener with
    // several of them which one is gone.
    EXPECT_EQ(a.lastParameter, static_cast<void*>(on));
    EXPECT_EQ(a.GetBroadcasterCount(), 0);
  }
  {
    // A listener registered with two broadcasters leaves both.
    LBroadcaster first, second;
    auto* a = new Recorder("A", log);
    first.AddListener(a);
    second.AddListener(a);
    delete a;
    EXPECT_EQ(first.GetListenerCount(), 0);
    EXPECT_EQ(second.GetListenerCount(), 0);
    first.BroadcastMessage(1, nullptr);
  }
}

TEST(LBroadcaster, DestroyedDuringItsOwnDelivery) {
  Log log;
  Recorder a("A", log), b("B", log), c("C", log);
  auto* broadcaster = new LBroadcaster;
  broadcaster->AddListener(&a);
  broadcaster->AddListener(&b);
  broadcaster->AddListener(&c);
  b.action = [&](int32_t message, void*) {
    // The destructor's farewell calls B again while this delete is running; the check on the
    // message keeps it from deleting a second time.
    if (message == 1) delete broadcaster;  // sends 202 to A, B, C first
  };
  broadcaster->BroadcastMessage(1, nullptr);
  // A, B, then the 202 of the destructor; C never hears message 1.
  EXPECT_EQ(log, (Log{"A", "B", "A", "B", "C"}));
  // This shows that the C in the log came from the farewell and not from message 1: the
  // interrupted delivery ended without going on to C.
  EXPECT_EQ(c.lastMessage, kMessageBroadcasterDied);
  EXPECT_EQ(a.GetBroadcasterCount(), 0);
}

TEST(LBroadcaster, ListenerDestroyedDuringItsOwnDelivery) {
  Log log;
  LBroadcaster broadcaster;
  Recorder a("A", log), c("C", log);
  auto* b = new Recorder("B", log);
  broadcaster.AddListener(&a);
  broadcaster.AddListener(b);
  broadcaster.AddListener(&c);
  // Destroying a listener waits for deliveries in progress, but this one is running on the same
  // thread and could never end while being waited for. The broadcaster must also go on to C
  // without touching B again.
  b->action = [&](int32_t, void*) { delete b; };
  broadcaster.BroadcastMessage(1, nullptr);
  EXPECT_EQ(log, (Log{"A", "B", "C"}));
  EXPECT_EQ(broadcaster.GetListenerCount(), 2);
}

TEST(LBroadcaster, ListenerLeavingDuringItsOwnDeliveryLivesOn) {
  Log log;
  LBroadcaster first, second;
  Recorder a("A", log), b("B", log);
  first.AddListener(&a);
  first.AddListener(&b);
  second.AddListener(&a);
  a.action = [&](int32_t message, void*) {
    // A leaves both broadcasters, including the one that is not delivering, and stays alive. The
    // running broadcast still reaches B, and A can be registered again afterwards.
    if (message == 1) a.LeaveAllBroadcasters();
  };
  first.BroadcastMessage(1, nullptr);
  EXPECT_EQ(log, (Log{"A", "B"}));
  EXPECT_EQ(a.GetBroadcasterCount(), 0);
  EXPECT_EQ(second.GetListenerCount(), 0);
  second.AddListener(&a);
  second.BroadcastMessage(2, nullptr);
  EXPECT_EQ(log.size(), 3u);
  // a's destructor must not wait for the call it left from.
}

TEST(LBroadcaster, CopiesCarryOnlyTheFlag) {
  Log log;
  Recorder a("A", log);
  LBroadcaster original;
  original.AddListener(&a);
  original.StopBroadcasting();
  // A registration belongs to one pair of objects, so a copy starts with no listeners, and only
  // the muted state comes along. Assignment likewise takes the flag alone and leaves the target's
  // own list in place.
  LBroadcaster copy(original);
  EXPECT_FALSE(copy.IsBroadcasting());
  EXPECT_EQ(copy.GetListenerCount(), 0);
  LBroadcaster assigned;
  assigned.AddListener(&a);
  assigned = original;
  EXPECT_FALSE(assigned.IsBroadcasting());
  EXPECT_EQ(assigned.GetListenerCount(), 1);  // keeps its own listeners

  a.StopListening();
  Recorder copied(a);
  EXPECT_FALSE(copied.IsListening());
  EXPECT_EQ(copied.GetBroadcasterCount(), 0);
}

class Notifier : public LNotifier {};

class Responder : public LResponder {
 public:
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override {
    ++calls;
    last = {message, notifier, value1, value2};
    return true;
  }
  int calls = 0;
  SNotification last{};
};

// A responder that is also a broadcaster passes notifications up.
class Relay : public Responder, public LBroadcaster {
 public:
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override {
    // Records the notification first, then passes it on with the notifier it came with, so the
    // next responder sees the first sender and not this relay.
    Responder::Respond(message, notifier, value1, value2);
    PassNotify(message, notifier, value1, value2);
    return true;
  }
};

TEST(LResponder, UnpacksNotificationsOnly) {
  Notifier notifier;
  Responder responder;
  notifier.AddResponder(&responder);

  // The parameter is a well-formed notification, so only the message number can be the reason for
  // turning it down.
  SNotification ignored{1, &notifier, 2, 3};
  EXPECT_FALSE(responder.ListenToMessage(12345, &ignored));
  EXPECT_EQ(responder.calls, 0);

  notifier.Notify(7, -5, 99);
  EXPECT_EQ(responder.calls, 1);
  EXPECT_EQ(responder.last.message, 7);
  EXPECT_EQ(responder.last.notifier, &notifier);
  EXPECT_EQ(responder.last.value1, -5);
  EXPECT_EQ(responder.last.value2, 99);

  const char16_t* text = u"title";
  // This overload sends the pointer itself in value2, with value1 at 0. The receiver has to
  // convert it back, and no characters are copied on the way.
  notifier.Notify(8, text);
  EXPECT_EQ(responder.last.value1, 0);
  EXPECT_EQ(reinterpret_cast<const char16_t*>(responder.last.value2), text);
}

TEST(LResponder, PassNotifyKeepsTheFirstSender) {
  Notifier notifier;
  Relay relay;
  Responder top;
  notifier.AddResponder(&relay);
  // The top responder listens to the relay only, so its single call can have come only through
  // PassNotify.
  relay.AddListener(&top);
  notifier.Notify(42, 1, 2);
  EXPECT_EQ(top.calls, 1);
  EXPECT_EQ(top.last.notifier, &notifier);
  EXPECT_EQ(top.last.message, 42);

  // Not a broadcaster: nothing to pass to, nothing happens.
  Responder plain;
  plain.PassNotify(1, &notifier, 0, 0);
  EXPECT_EQ(plain.calls, 0);
}

// A notifier reached along two paths has one broadcaster part.
class Shared : public Notifier, public virtual LBroadcaster {};

TEST(LNotifier, OneBroadcasterPartAlongSeveralPaths) {
  Shared shared;
  Responder responder;
  shared.AddResponder(&responder);
  // The conversion compiles only while there is a single broadcaster part. The message has the
  // notification number but no parameter, and it must not reach Respond: the one call counted
  // below is that of Notify.
  static_cast<LBroadcaster&>(shared).BroadcastMessage(kMessageNotification, nullptr);
  shared.Notify(1, 0, 0);
  EXPECT_EQ(responder.calls, 1);
  EXPECT_EQ(shared.GetListenerCount(), 1);
}

TEST(ScopeLocks, GlobalLockIsReentrantAndExcludesOtherThreads) {
  StGlobalLock outer;
  {
    StGlobalLock inner;  // same thread: no wait
  }
  bool otherGotIt = true;
  // The attempt needs a thread of its own, since the lock is reentrant and would be granted again
  // to the thread that holds it.
  std::thread([&] {
    otherGotIt = StGlobalLock::sSafe.try_lock();
    if (otherGotIt) StGlobalLock::sSafe.unlock();
  }).join();
  EXPECT_FALSE(otherGotIt);
}

TEST(ScopeLocks, SingleLockHoldsForItsScope) {
  std::mutex mutex;
  {
    StSingleLock lock(mutex);
    EXPECT_FALSE(mutex.try_lock());
  }
  // A successful try_lock takes the mutex, so it has to be unlocked before the mutex is destroyed.
  EXPECT_TRUE(mutex.try_lock());
  mutex.unlock();
}

// Listener whose calls write its own state, so that a call reaching a
// destroyed listener is a use after free.
class Counter : public LListener {
 public:
  // Leaving happens here and not only in the base class: once this destructor has finished, the
  // counter is gone, and a call arriving from another thread would write to it.
  ~Counter() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t, void*) override {
    count.fetch_add(1);
    return true;
  }
  std::atomic<int> count{0};
};

TEST(LBroadcaster, WorkersBroadcastWhileListenersComeAndGo) {
  LBroadcaster broadcaster;
  Counter steady;
  broadcaster.AddListener(&steady);
  constexpr int kWorkers = 4;
  constexpr int kMessages = 2000;
  // One count for each worker and one for this thread, so no worker sends its first message before
  // all of them are running and this thread is ready as well.
  qm::test::CTestLatch ready(kWorkers + 1);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&] {
      ready.CountDown();
      ready.WaitOpen();
      for (int i = 0; i < kMessages; ++i) broadcaster.BroadcastMessage(1, nullptr);
    });
  }
  ready.CountDown();
  ready.Wait("every worker to start");
  for (int round = 0; round < 300; ++round) {
    auto* passing = new Counter;
    broadcaster.AddListener(passing);
    // Odd rounds take the listener off the list first, even rounds destroy it while it is still
    // registered, so both ways out are tried against running deliveries.
    if (round % 2) broadcaster.RemoveListener(passing);
    delete passing;  // waits for a delivery in progress on a worker
  }
  for (auto& worker : workers) worker.join();
  // 4 workers with 2000 messages each make 8000 calls. Fewer would mean that a change of the list
  // made a delivery skip the steady listener, more that it was called twice.
  EXPECT_EQ(steady.count.load(), kWorkers * kMessages);
  EXPECT_EQ(broadcaster.GetListenerCount(), 1);
}

TEST(LListener, DestructionWaitsForADeliveryOnAnotherThread) {
  LBroadcaster broadcaster;
  qm::test::CTestLatch entered(1);
  qm::test::CTestLatch release(1);
  std::atomic<bool> callEnded{false};
  class Blocking : public LListener {
   public:
    Blocking(qm::test::CTestLatch& e, qm::test::CTestLatch& r, std::atomic<bool>& ended)
        : mEntered(e), mRelease(r), mEnded(ended) {}
    // The call on the worker still uses the members of this class, so the wait for it must take
    // place before they are destroyed.
    ~Blocking() override { LeaveAllBroadcasters(); }
    bool ListenToMessage(int32_t, void*) override {
      mEntered.CountDown();
      mRelease.WaitOpen();
      // Set only after the latch has opened, as the last act before returning, so a true value
      // means the call had passed its blocking part.
      mEnded.store(true);
      return true;
    }

   private:
    qm::test::CTestLatch& mEntered;
    qm::test::CTestLatch& mRelease;
    std::atomic<bool>& mEnded;
  };
  auto* listener = new Blocking(entered, release, callEnded);
  broadcaster.AddListener(listener);
  std::thread worker([&] { broadcaster.BroadcastMessage(1, nullptr); });
  entered.Wait("the delivery to begin on the worker");
  // The delete runs on its own thread because it blocks until the worker's call ends, and this
  // thread must stay free to open the latch that ends it.
  std::thread destroyer([&] {
    delete listener;
    // Only possible once the call on the worker has ended.
    EXPECT_TRUE(callEnded.load());
  });
  // The latch may open before the destroyer has reached its delete; the check there holds in
  // either order, since the call had begun before that thread was started.
  release.CountDown();
  destroyer.join();
  worker.join();
  EXPECT_EQ(broadcaster.GetListenerCount(), 0);
}

}  // namespace
