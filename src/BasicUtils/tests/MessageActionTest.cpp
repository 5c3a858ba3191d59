// Tests of the user-message and progress sinks: message ids, targets, the
// status records, and delivery from worker threads to plain listeners (on
// the worker) and to interface listeners (queued to the user-interface
// thread with copies of the texts).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MessageAction.h"
#include "ThreadDispatcher.h"
#include "ThreadStatus.h"

namespace {

// The text is copied because the sender's buffer may change once the call returns. hasText keeps a
// null text apart from an empty one, which the copied string alone could not show.
struct Received {
  int32_t message;
  const void* sender;
  bool hasText;
  std::u16string text;
  std::thread::id thread;
};

class ActionMessageLog : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    received.push_back({message, info->sender, info->text != nullptr,
                        info->text ? std::u16string(info->text) : std::u16string(),
                        std::this_thread::get_id()});
    return true;
  }
  std::vector<Received> received;
};

class StatusLog : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    EXPECT_EQ(message, kMessageTaskStatus);
    // The whole record is stored by value, so it can be checked after the sender's call has ended.
    received.push_back(*static_cast<const SThreadStatusInfo*>(parameter));
    return true;
  }
  std::vector<SThreadStatusInfo> received;
};

// Attaches a listener to a sink for the scope.
template <typename Listener>
struct Attached : Listener {
  // AddListener runs once the Listener base is complete, so a message sent straight afterwards
  // finds a usable object.
  explicit Attached(LBroadcaster* sink) { sink->AddListener(this); }
};

using Sender = std::function<void(const void*, const char16_t*, int32_t)>;

TEST(CMessageAction, EveryKindAndTarget) {
  Attached<ActionMessageLog> log(CMessageAction::GetMessageAction());
  // The position in this array is the message kind. Slot 3 must stay as a placeholder, or
  // InformWithoutReturn and SimpleOutput would move to the wrong kinds. Calling the empty slot
  // would throw, so the loop handles Clear separately.
  const Sender senders[] = {CMessageAction::Error,
                            CMessageAction::Warning,
                            CMessageAction::Inform,
                            nullptr,  // Clear takes no text
                            CMessageAction::InformWithoutReturn,
                            CMessageAction::SimpleOutput};
  int sender = 0;
  for (int32_t target = 1; target <= 5; ++target) {
    for (int32_t kind = 0; kind <= 6; ++kind) {
      log.received.clear();
      if (kind == kMessageKindClear)
        CMessageAction::Clear(target);
      else if (kind == kMessageKindReturn)
        CMessageAction::Return(target);
      else
        senders[kind](&sender, u"line", target);
      ASSERT_EQ(log.received.size(), 1u);
      // Each target owns a block of ten ids and the kind selects one within it. A warning, kind 1,
      // to target 3 is 26000 + 20 + 1 = 26021.
      EXPECT_EQ(log.received[0].message, 26000 + 10 * (target - 1) + kind);
    }
  }
  log.received.clear();
  CMessageAction::Warning(&sender, u"w", 3);
  CMessageAction::InformWithoutReturn(&sender, u"i", 1);
  ASSERT_EQ(log.received.size(), 2u);
  EXPECT_EQ(log.received[0].message, 26021);
  EXPECT_EQ(log.received[0].sender, &sender);
  EXPECT_EQ(log.received[0].text, u"w");
  EXPECT_EQ(log.received[1].message, 26004);

  // Targets outside 0..5 send nothing.
  log.received.clear();
  CMessageAction::Inform(&sender, u"x", 6);
  CMessageAction::Error(&sender, u"x", -1);
  EXPECT_TRUE(log.received.empty());
}

TEST(CMessageAction, ReturnAndClearTexts) {
  Attached<ActionMessageLog> log(CMessageAction::GetMessageAction());
  CMessageAction::Return(2);
  CMessageAction::Clear(4);
  CMessageAction::Inform(nullptr, nullptr, 1);  // a missing text reads as empty
  ASSERT_EQ(log.received.size(), 3u);
  // Return is kind 6, so target 2 gives 26000 + 10 + 6. It carries an empty text, whereas Clear,
  // at 26000 + 30 + 3 for target 4, carries a null one. Listeners can tell the two apart by the
  // pointer as well.
  EXPECT_EQ(log.received[0].message, 26016);
  EXPECT_TRUE(log.received[0].hasText);
  EXPECT_EQ(log.received[0].text, u"");
  EXPECT_EQ(log.received[0].sender, nullptr);
  EXPECT_EQ(log.received[1].message, 26033);
  EXPECT_FALSE(log.received[1].hasText);
  EXPECT_TRUE(log.received[2].hasText);
}

TEST(CMessageAction, DefaultTarget) {
  Attached<ActionMessageLog> log(CMessageAction::GetMessageAction());
  // Target 0 stands for the current default, which must still be 1 here; other targets come back
  // unchanged.
  EXPECT_EQ(CMessageAction::GetWindowType(0), 1);
  EXPECT_EQ(CMessageAction::GetWindowType(3), 3);
  CMessageAction::SetDefault(5);
  CMessageAction::Error(nullptr, u"e", 0);
  ASSERT_EQ(log.received.size(), 1u);
  EXPECT_EQ(log.received[0].message, 26040);
  // The default is shared by the whole process, so it is put back for the tests that run later.
  CMessageAction::SetDefault(1);
}

TEST(CThreadStatus, RecordsCarryTheFlaggedFields) {
  Attached<StatusLog> log(CThreadStatus::GetThreadStatus());
  CThreadStatus::SetRange(1000, 12345);
  CThreadStatus::AdvancePosition(5);
  CThreadStatus::Status(10, 100, u"reading");
  CThreadStatus::SetStatus(u"step");
  CThreadStatus::SetPosition(77);
  CThreadStatus::SetDescription(u"import");
  ASSERT_EQ(log.received.size(), 6u);
  const auto& r = log.received;
  // The flags are bits naming the fields that count: 1 status, 2 range, 4 position, 8 advance and
  // 16 description. Status sets three fields at once, hence 1 + 2 + 4 = 7 below.
  EXPECT_EQ(r[0].flags, 2);
  EXPECT_EQ(r[0].range, 1000);
  // The second argument of SetRange, 12345, does not turn up as a position.
  EXPECT_EQ(r[0].position, 0);
  EXPECT_EQ(r[1].flags, 8);
  EXPECT_EQ(r[1].position, 5);
  EXPECT_EQ(r[2].flags, 7);
  EXPECT_EQ(r[2].position, 10);
  EXPECT_EQ(r[2].range, 100);
  EXPECT_EQ(r[2].status, u"reading");
  EXPECT_EQ(r[2].description, u"");
  EXPECT_EQ(r[3].flags, 1);
  EXPECT_EQ(r[3].status, u"step");
  EXPECT_EQ(r[4].flags, 4);
  EXPECT_EQ(r[4].position, 77);
  EXPECT_EQ(r[5].flags, 16);
  EXPECT_EQ(r[5].description, u"import");
  // A record holds nothing from earlier calls: the status text set two calls before is empty here.
  EXPECT_EQ(r[5].status, u"");
}

class WorkerDelivery : public ::testing::Test {
 protected:
  // The getter creates the dispatcher on first use. Calling it here, on the test's own thread,
  // makes that thread the interface thread before a worker can send anything.
  void SetUp() override { CThreadDispatcher::GetThreadDispatcher(); }
  // The dispatcher must go after each test, because another test requires that none exists.
  void TearDown() override { CThreadDispatcher::DeleteAll(); }
  CDispatchQueue& Queue() { return CThreadDispatcher::GetThreadDispatcher()->GetQueue(); }
};

TEST_F(WorkerDelivery, InterfaceListenersGetCopiesOnTheInterfaceThread) {
  Attached<ActionMessageLog> plain(CMessageAction::GetMessageAction());
  Attached<ActionMessageLog> window(CMessageAction::GetMessageAction());
  window.SetInterfaceListener(true);
  Attached<StatusLog> page(CThreadStatus::GetThreadStatus());
  page.SetInterfaceListener(true);
  int sender = 0;
  std::thread::id workerId;
  std::thread worker([&] {
    workerId = std::this_thread::get_id();
    std::u16string text = u"disc full";
    CMessageAction::Error(&sender, text.c_str(), 5);
    // The new text has the same length as "disc full" and so fits the same storage. A queued
    // message that kept only the pointer would deliver the X characters.
    text.assign(u"XXXXXXXXX");  // the sender's text is gone after the call
    CMessageAction::Clear(5);
    CMessageAction::Return(5);
    CThreadStatus::Status(3, 9, u"writing");
  });
  // The worker fills plain.received without a lock, so the join has to come before the lists are
  // read.
  worker.join();

  // Plain listeners were called on the worker, at once.
  ASSERT_EQ(plain.received.size(), 3u);
  EXPECT_EQ(plain.received[0].thread, workerId);
  // Interface listeners hear nothing until the queue is pumped.
  EXPECT_TRUE(window.received.empty());
  EXPECT_TRUE(page.received.empty());
  // Four deliveries are waiting: three action messages for the window and one status record for
  // the page. The plain listener was served directly and queues nothing.
  EXPECT_EQ(Queue().Pump(), 4);

  ASSERT_EQ(window.received.size(), 3u);
  for (const auto& r : window.received) EXPECT_EQ(r.thread, std::this_thread::get_id());
  EXPECT_EQ(window.received[0].message, 26040);
  EXPECT_EQ(window.received[0].sender, &sender);
  EXPECT_EQ(window.received[0].text, u"disc full");
  EXPECT_EQ(window.received[1].message, 26043);
  // The difference between a null and an empty text has to survive the copying into the queue.
  EXPECT_FALSE(window.received[1].hasText);
  EXPECT_EQ(window.received[2].message, 26046);
  EXPECT_TRUE(window.received[2].hasText);
  EXPECT_EQ(window.received[2].text, u"");
  ASSERT_EQ(page.received.size(), 1u);
  EXPECT_EQ(page.received[0].flags, 7);
  EXPECT_EQ(page.received[0].status, u"writing");

  // On the interface thread itself the call is direct.
  CMessageAction::Inform(nullptr, u"here", 1);
  // The fourth message arrives without another Pump, because sender and listener are on the same
  // thread.
  EXPECT_EQ(window.received.size(), 4u);
}

TEST_F(WorkerDelivery, QueuedMessagesSkipListenersThatLeftOrStopped) {
  // This listener lives on the heap so that it can be destroyed between the sending and the
  // pumping.
  auto* gone = new Attached<ActionMessageLog>(CMessageAction::GetMessageAction());
  gone->SetInterfaceListener(true);
  Attached<ActionMessageLog> stopped(CMessageAction::GetMessageAction());
  stopped.SetInterfaceListener(true);
  std::thread([] { CMessageAction::Inform(nullptr, u"late", 1); }).join();
  delete gone;
  stopped.StopListening();
  // Pump counts the queued entries, one per interface listener, even though neither reaches its
  // listener. The entry for the deleted object must be dropped without touching it.
  EXPECT_EQ(Queue().Pump(), 2);
  EXPECT_TRUE(stopped.received.empty());
}

TEST(CMessageAction, WithoutDispatcherInterfaceListenersAreCalledDirectly) {
  ASSERT_EQ(CThreadDispatcher::PeekThreadDispatcher(), nullptr);
  Attached<ActionMessageLog> window(CMessageAction::GetMessageAction());
  window.SetInterfaceListener(true);
  // With no dispatcher there is no queue, so the call runs on the worker itself, and the join
  // makes the result visible here.
  std::thread([] { CMessageAction::Warning(nullptr, u"tool", 2); }).join();
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].text, u"tool");
}

TEST(CMessageAction, DefaultTargetFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int32_t t = 1; t <= 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 1000; ++i) {
        CMessageAction::SetDefault(t);
        const int32_t type = CMessageAction::GetWindowType(0);
        // Another thread may change the default between the two calls, so the test can only ask
        // for one of the four values set, not for its own.
        EXPECT_TRUE(type >= 1 && type <= 4);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  CMessageAction::SetDefault(1);
}

}  // namespace
