// Tests of threads with a message queue: messages are handled in order on
// the thread, Quit ends the loop through 0x4C3, and a quitting thread drops
// its own messages.
#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "QuillmarkWinThread.h"

namespace {

struct Handled {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
  bool onThread;
};

// Records what it handles; message 1 makes it post message 2 to itself,
// message 3 makes it quit and then try to post message 4.
class CRecordingThread : public CQuillmarkWinThread {
public:
  static CQuillmarkWinThread* CreateObject() { return new CRecordingThread; }

  std::vector<Handled> Handled_() {
    std::lock_guard lock(mMutex);
    return mHandled;
  }
  bool selfMessageAfterQuit = true;
  // The loop starts once the test has posted its messages.
  std::latch posted{1};

protected:
  bool InitInstance() override {
    mThread = std::this_thread::get_id();
    posted.wait();
    return true;
  }
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override {
    {
      std::lock_guard lock(mMutex);
      mHandled.push_back({message, first, second, std::this_thread::get_id() == mThread});
    }
    if (message == 1) SelfMessage(2, first + 1, second);
    if (message == 3) {
      Quit();
      selfMessageAfterQuit = SelfMessage(4, 0, 0);
    }
    CQuillmarkWinThread::OnThreadMessage(message, first, second);
  }

private:
  std::mutex mMutex;
  std::vector<Handled> mHandled;
  std::thread::id mThread;
};

TEST(CQuillmarkWinThread, MessagesInOrderThenQuit) {
  CQuillmarkUIThread holder;
  auto* thread = static_cast<CRecordingThread*>(holder.BeginUIThread(&CRecordingThread::CreateObject));
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(thread->CreateThread());  // begun already
  EXPECT_TRUE(thread->PostThreadMessage(1, 10, -1));
  EXPECT_TRUE(thread->PostThreadMessage(7, 0, 0));
  EXPECT_TRUE(thread->PostThreadMessage(3, 0, 0));
  thread->posted.count_down();
  EXPECT_EQ(thread->WaitForEnd(), 0);
  EXPECT_FALSE(thread->PostThreadMessage(9, 0, 0));  // the loop has ended

  const auto handled = thread->Handled_();
  // 2 was posted by 1 while 7 and 3 already waited; 4 was dropped.
  ASSERT_EQ(handled.size(), 5u);
  const uint32_t order[] = {1, 7, 3, 2, CQuillmarkWinThread::kMessageQuit};
  for (size_t i = 0; i < handled.size(); ++i) {
    EXPECT_EQ(handled[i].message, order[i]);
    EXPECT_TRUE(handled[i].onThread);
  }
  EXPECT_EQ(handled[3].first, 11u);
  EXPECT_FALSE(thread->selfMessageAfterQuit);
  EXPECT_TRUE(thread->IsQuitting());
}

TEST(CQuillmarkWinThread, QuitFromOutsideAndHolderCleanUp) {
  CQuillmarkUIThread holder;
  CQuillmarkWinThread* thread = holder.BeginUIThread(&CQuillmarkWinThread::CreateObject);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(thread->GetThreadId(), 0u);
  thread->Quit();
  EXPECT_FALSE(thread->SelfMessage(5, 0, 0));
  EXPECT_EQ(thread->WaitForEnd(), 0);
  // A second thread replaces the first; the holder ends it when it goes.
  auto* second =
      static_cast<CRecordingThread*>(holder.BeginUIThread(&CRecordingThread::CreateObject));
  ASSERT_NE(second, nullptr);
  second->posted.count_down();
  EXPECT_EQ(holder.BeginUIThread(nullptr), nullptr);
}

}  // namespace
