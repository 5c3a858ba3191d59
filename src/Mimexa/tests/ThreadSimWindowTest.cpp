// The display window's logic without a widget: the draw request and its
// black fill, the thread's answer to draw requests, and window messages
// filtered and handled on the player thread.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "SimDesignView.h"
#include "SimThread.h"
#include "ThreadSimWindow.h"

namespace {

class FakeContext : public CSimDrawContext {
 public:
  void FillBlack() override { ++fills; }
  int fills = 0;
};

class WindowDesignView : public CSimDesignView {
 public:
  MRect GetInsideRect() const override { return MRect(0, 0, 320, 240); }
  void DrawInto(CSimDrawContext* dc) override { drawnInto.push_back(dc); }
  LBroadcaster* GetBroadcaster() override { return &broadcaster; }
  LBroadcaster broadcaster;
  std::vector<CSimDrawContext*> drawnInto;
};

class WindowThread : public CSimThread {
 public:
  using CSimThread::mPlaying;
  using CSimThread::mStopRequested;

  bool InitInstance() override {
    threadId = std::this_thread::get_id();
    return CSimThread::InitInstance();
  }
  std::thread::id threadId;
};

// Records what the window broadcasts, and handles the listed messages.
class WindowListener : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    std::lock_guard lock(mutex);
    heard.push_back(message);
    threads.push_back(std::this_thread::get_id());
    if (message == kMessageSimWindowDraw && handleDraw)
      static_cast<SSimDrawRequest*>(parameter)->handled = true;
    if (message == kMessageSimWindowFilter) {
      auto* filter = static_cast<SSimMessageFilter*>(parameter);
      if (filter->message->message == filtered) filter->handled = true;
    }
    return true;
  }
  std::mutex mutex;
  std::vector<int32_t> heard;
  std::vector<std::thread::id> threads;
  bool handleDraw = false;
  uint32_t filtered = 0;
};

TEST(ThreadSimWindow, PaintFillsBlackUnlessAListenerHandlesTheRequest) {
  struct Case {
    bool listener;
    bool handles;
    int fills;
  };
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 1}, Case{true, true, 0}}) {
    CThreadSimWindow* window = CThreadSimWindow::CreateSimWindow(nullptr);
    WindowListener listener;
    listener.handleDraw = c.handles;
    if (c.listener) window->AddListener(&listener);
    FakeContext dc;
    window->Paint(&dc);
    EXPECT_EQ(dc.fills, c.fills) << c.listener << c.handles;
    delete window;
  }
}

TEST(ThreadSimWindow, TheThreadDrawsTheDesignViewOnlyForItsOwnWindowWhileStopped) {
  WindowThread thread;
  WindowDesignView view;
  thread.SetDesignView(&view);  // before the start: the window comes at once
  CThreadSimWindow* window = thread.GetSimWindow();
  ASSERT_NE(window, nullptr);
  CThreadSimWindow* stranger = CThreadSimWindow::CreateSimWindow(nullptr);

  struct Case {
    CThreadSimWindow* sender;
    bool playing;
    bool stopPending;
    bool drawn;
    bool handled;
  };
  const Case cases[] = {
      {window, false, false, true, true},    {window, true, false, false, true},
      {window, false, true, false, true},    {stranger, false, false, false, false},
      {nullptr, false, false, false, false},
  };
  for (const Case& c : cases) {
    view.drawnInto.clear();
    thread.mPlaying = c.playing;
    thread.mStopRequested = c.stopPending;
    FakeContext dc;
    SSimDrawRequest request{c.sender, &dc, false};
    EXPECT_TRUE(thread.ListenToMessage(kMessageSimWindowDraw, &request));
    EXPECT_EQ(view.drawnInto.size(), c.drawn ? 1u : 0u) << c.playing << c.stopPending;
    EXPECT_EQ(request.handled, c.handled);
  }
  EXPECT_TRUE(thread.ListenToMessage(kMessageSimWindowDraw, nullptr));

  // Through the window itself: the view draws and the fill stays away.
  thread.mPlaying = false;
  thread.mStopRequested = false;
  view.drawnInto.clear();
  FakeContext dc;
  window->Paint(&dc);
  EXPECT_EQ(view.drawnInto, std::vector<CSimDrawContext*>{&dc});
  EXPECT_EQ(dc.fills, 0);

  // Without a design view the request stays unhandled: black.
  thread.SetDesignView(nullptr);
  window->Paint(&dc);
  EXPECT_EQ(dc.fills, 1);
  delete stranger;
}

TEST(ThreadSimWindow, WindowMessagesReachTheListenersOnThePlayerThread) {
  WindowThread thread;
  WindowDesignView view;
  thread.SetDesignView(&view);
  CThreadSimWindow* window = thread.GetSimWindow();
  ASSERT_NE(window, nullptr);
  WindowListener listener;
  listener.filtered = 0x123;
  window->AddListener(&listener);

  ASSERT_TRUE(thread.CreateThread());
  EXPECT_TRUE(window->PostMessage(CThreadSimWindow::kMsgHighlightArrived, 0, 0));
  EXPECT_TRUE(window->PostMessage(0x123, 0, 0));  // handled by the filter
  EXPECT_TRUE(window->PostMessage(CThreadSimWindow::kMsgStreamEnded, 0, 0));
  EXPECT_TRUE(window->PostMessage(0x200, 0, 0));  // nobody's
  thread.Quit();
  thread.WaitForEnd();

  std::lock_guard lock(listener.mutex);
  EXPECT_EQ(listener.heard,
            (std::vector<int32_t>{kMessageSimWindowFilter, kMessageSimHighlightArrived,
                                  kMessageSimWindowFilter, kMessageSimWindowFilter, kMessageSimStreamEnded,
                                  kMessageSimWindowFilter, kMessageBroadcasterDied}));
  for (const std::thread::id& id : listener.threads) EXPECT_EQ(id, thread.threadId);
  EXPECT_EQ(thread.GetSimWindow(), nullptr);  // destroyed as the thread ended
}

TEST(ThreadSimWindow, WindowMessagesWithoutAnOwnerAreRefused) {
  CThreadSimWindow* window = CThreadSimWindow::CreateSimWindow(nullptr);
  EXPECT_FALSE(window->PostMessage(CThreadSimWindow::kMsgHighlightArrived, 0, 0));
  delete window;
}

}  // namespace
