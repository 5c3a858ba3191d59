// The information view under load: four worker tasks at a time send
// messages and status reports while tasks start and end, half of them
// deleted automatically once cleaned up, half deleted by their owner as
// soon as they finished, often before the page has heard of their end;
// every message appears once, in its sender's order, and the task page is
// left with no tab. Run under ThreadSanitizer and AddressSanitizer as well.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextEdit>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FacetteUiTestSupport.h"
#include "InfoView.h"
#include "MessageAction.h"
#include "MessagePage.h"
#include "MessageView.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ThreadPage.h"
#include "ThreadStatus.h"
#include "ThreadStatusView.h"

namespace {

constexpr int kWorkers = 4;
constexpr int kRounds = 5;
constexpr int kMessages = 40;

// Sends its numbered messages and a status report after each, then ends.
class ChattyTask : public CQuillmarkThread {
 public:
  ChattyTask(int worker, int round, std::atomic<int>& finished, bool autoDelete)
      : CQuillmarkThread(autoDelete), mWorker(worker), mRound(round), mFinished(finished) {
    SetWorkerThread(true);
    SetDescription(u"Chatty");
    mVisible = true;
  }
  void RunSelf() override {
    const std::string tag = "w" + std::to_string(mWorker) + " r" + std::to_string(mRound) + " ";
    CThreadStatus::SetRange(kMessages);
    for (int i = 0; i < kMessages; ++i) {
      const std::string text = tag + std::to_string(i);
      const std::u16string wide(text.begin(), text.end());
      CMessageAction::Inform(nullptr, wide.c_str(), 1 + mWorker % 2);
      CThreadStatus::Status(i + 1, kMessages, u"working");
    }
    ++mFinished;
  }

 private:
  int mWorker;
  int mRound;
  std::atomic<int>& mFinished;
};

TEST(InfoViewStress, WorkersMessagesArriveOnceInOrderWhileTasksComeAndGo) {
  ASSERT_EQ(CThreadDispatcher::PeekThreadDispatcher(), nullptr);
  CThreadDispatcher* dispatcher = CThreadDispatcher::GetThreadDispatcher();
  {
    CInfoView view;
    view.resize(400, 300);
    std::atomic<int> finished{0};
    auto serve = [&] {
      dispatcher->GetQueue().Pump();
      QCoreApplication::processEvents();
      std::this_thread::yield();
    };
    for (int round = 0; round < kRounds; ++round) {
      // Odd workers' tasks belong to the test.
      std::vector<std::pair<ChattyTask*, std::unique_ptr<facettetest::FinishWatch>>> owned;
      for (int w = 0; w < kWorkers; ++w) {
        auto* task = new ChattyTask(w, round, finished, w % 2 == 0);
        if (w % 2 == 1) {
          owned.emplace_back(task, std::make_unique<facettetest::FinishWatch>());
          task->AddListener(owned.back().second.get());
        }
        ASSERT_TRUE(task->Execute());
      }
      for (auto& [task, end] : owned) {
        end->Wait();
        delete task;
      }
      qm::test::PollUntil(
          [&] {
            serve();
            return finished.load() >= kWorkers * (round + 1);
          },
          "every worker of the round to finish");
    }
    qm::test::PollUntil(
        [&] {
          serve();
          return CThreadAction::GetThreadAction()->GetThreadCount() == 0;
        },
        "every task to end");
    serve();

    std::map<std::pair<int, int>, int> next;  // (worker, round) -> next number
    int total = 0;
    const QRegularExpression pattern(QStringLiteral("w(\\d+) r(\\d+) (\\d+)$"));
    for (int tab = 0; tab < CMessagePage::kViewCount; ++tab) {
      const QStringList lines = view.GetMessagePage()->GetView(tab)->GetEdit()->toPlainText().split('\n');
      for (const QString& line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch()) continue;
        const std::pair<int, int> sender{match.captured(1).toInt(), match.captured(2).toInt()};
        EXPECT_EQ(match.captured(3).toInt(), next[sender]++) << line.toStdString();
        ++total;
      }
    }
    EXPECT_EQ(total, kWorkers * kRounds * kMessages);
    EXPECT_EQ(view.GetThreadPage()->count(), 0);
    EXPECT_EQ(view.GetThreadPage()->GetStatusView()->GetThread(), nullptr);
  }
  CThreadDispatcher::DeleteAll();
}

}  // namespace
