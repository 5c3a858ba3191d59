// The player's display window: its broadcasts, the requests to its widget
// on the user-interface thread and its window messages.
#include "ThreadSimWindow.h"

#include <deque>
#include <mutex>
#include <utility>

#include "ThreadDispatcher.h"

// What the window and its widget share; outlives both.
struct SSimWindowLink {
  // Guards window: the widget's paint holds it while it draws.
  std::mutex paintMutex;
  CThreadSimWindow* window = nullptr;
  // User-interface thread only.
  std::unique_ptr<CSimWindowWidget> widget;
  std::mutex messageMutex;
  std::deque<SSimWindowMessage> messages;
  std::function<bool()> wake;
  // The newest frame not yet handed to the widget (under messageMutex):
  // one request carries it, however many frames came meanwhile.
  std::shared_ptr<const SSimFrame> frame;
  bool framePending = false;
};

namespace {

std::mutex gWindowFactoryMutex;
CThreadSimWindow::WidgetFactory gWindowFactory;
SSimSurfaceFormat gSurfaceFormat;

CThreadSimWindow::WidgetFactory GetFactory() {
  std::lock_guard lock(gWindowFactoryMutex);
  return gWindowFactory;
}

}  // namespace

CSimDrawContext::~CSimDrawContext() = default;

CSimWindowWidget::~CSimWindowWidget() = default;

bool CSimWindowWidget::PaintWindow(CSimDrawContext* dc) {
  if (!mLink) return false;
  std::lock_guard lock(mLink->paintMutex);
  if (mLink->window == nullptr) return false;
  mLink->window->Paint(dc);
  return true;
}

CThreadSimWindow::WidgetFactory CThreadSimWindow::SetWidgetFactory(WidgetFactory factory) {
  std::lock_guard lock(gWindowFactoryMutex);
  return std::exchange(gWindowFactory, std::move(factory));
}

SSimSurfaceFormat CThreadSimWindow::SetSurfaceFormat(const SSimSurfaceFormat& format) {
  std::lock_guard lock(gWindowFactoryMutex);
  return std::exchange(gSurfaceFormat, format);
}

SSimSurfaceFormat CThreadSimWindow::GetSurfaceFormat() {
  std::lock_guard lock(gWindowFactoryMutex);
  return gSurfaceFormat;
}

void CThreadSimWindow::MakeWidget(const std::shared_ptr<SSimWindowLink>& link, CSimDesignView* owner) {
  WidgetFactory factory = GetFactory();
  if (!factory) return;
  // Held so that the window cannot go while the factory is given it.
  std::lock_guard lock(link->paintMutex);
  if (link->window == nullptr) return;  // destroyed before its widget came
  const SSimWindowCreate create{kTitle, MRect(0, 0, 800, 600)};
  CSimWindowWidget* widget = factory(link->window, owner, create);
  if (widget == nullptr) return;
  widget->mLink = link;
  link->widget.reset(widget);
}

CThreadSimWindow::CThreadSimWindow() : mLink(std::make_shared<SSimWindowLink>()) { mLink->window = this; }

CThreadSimWindow* CThreadSimWindow::CreateSimWindow(CSimDesignView* owner) {
  auto* window = new CThreadSimWindow;
  std::shared_ptr<SSimWindowLink> link = window->mLink;
  if (CThreadDispatcher::IsInterfaceThread())
    MakeWidget(link, owner);
  else
    CThreadDispatcher::PostCall([link, owner] { MakeWidget(link, owner); });
  return window;
}

CThreadSimWindow::~CThreadSimWindow() {
  {
    std::lock_guard lock(mLink->paintMutex);
    mLink->window = nullptr;
  }
  {
    std::lock_guard lock(mLink->messageMutex);
    mLink->messages.clear();
    mLink->wake = nullptr;
    mLink->frame.reset();
  }
  std::shared_ptr<SSimWindowLink> link = mLink;
  if (CThreadDispatcher::IsInterfaceThread())
    link->widget.reset();
  else
    CThreadDispatcher::PostCall([link] { link->widget.reset(); });
}

void CThreadSimWindow::Request(std::function<void(CSimWindowWidget&)> call) {
  std::shared_ptr<SSimWindowLink> link = mLink;
  CThreadDispatcher::PostCall([link, call = std::move(call)] {
    if (link->widget) call(*link->widget);
  });
}

void CThreadSimWindow::Show() {
  Request([](CSimWindowWidget& widget) { widget.Show(); });
}

void CThreadSimWindow::Hide() {
  Request([](CSimWindowWidget& widget) { widget.Hide(); });
}

void CThreadSimWindow::MoveOver(const MRect& rect) {
  Request([rect](CSimWindowWidget& widget) { widget.MoveOver(rect); });
}

void CThreadSimWindow::Invalidate() {
  Request([](CSimWindowWidget& widget) { widget.Invalidate(); });
}

void CThreadSimWindow::PostFrame(std::shared_ptr<const SSimFrame> frame) {
  // A player draws faster than a busy user-interface thread may show: a
  // frame that was not shown yet gives way to the newer one, so no more
  // than one frame waits.
  {
    std::lock_guard lock(mLink->messageMutex);
    mLink->frame = std::move(frame);
    if (std::exchange(mLink->framePending, true)) return;
  }
  std::shared_ptr<SSimWindowLink> link = mLink;
  CThreadDispatcher::PostCall([link] {
    std::shared_ptr<const SSimFrame> newest;
    {
      std::lock_guard lock(link->messageMutex);
      newest = std::move(link->frame);
      link->frame.reset();
      link->framePending = false;
    }
    if (link->widget) link->widget->SetFrame(std::move(newest));
  });
}

void CThreadSimWindow::OnDraw(CSimDrawContext* dc) {
  SSimDrawRequest request{this, dc, false};
  BroadcastMessage(kMessageSimWindowDraw, &request);
  if (!request.handled && dc != nullptr) dc->FillBlack();
}

void CThreadSimWindow::SetWakeCall(std::function<bool()> wake) {
  std::lock_guard lock(mLink->messageMutex);
  mLink->wake = std::move(wake);
}

bool CThreadSimWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The wake call runs under the lock: the window's owner cannot go
  // while it is called.
  std::lock_guard lock(mLink->messageMutex);
  if (!mLink->wake) return false;
  mLink->messages.push_back({message, wParam, lParam});
  return mLink->wake();
}

void CThreadSimWindow::DispatchMessages() {
  for (;;) {
    SSimWindowMessage message{};
    {
      std::lock_guard lock(mLink->messageMutex);
      if (mLink->messages.empty()) return;
      message = mLink->messages.front();
      mLink->messages.pop_front();
    }
    if (!PreTranslateMessage(message)) WindowProc(message);
  }
}

bool CThreadSimWindow::PreTranslateMessage(const SSimWindowMessage& message) {
  SSimMessageFilter filter{&message, false};
  BroadcastMessage(kMessageSimWindowFilter, &filter);
  return filter.handled;
}

intptr_t CThreadSimWindow::WindowProc(const SSimWindowMessage& message) {
  switch (message.message) {
    case kMsgHighlightArrived:
      BroadcastMessage(kMessageSimHighlightArrived, nullptr);
      return 1;
    case kMsgStreamEnded:
      BroadcastMessage(kMessageSimStreamEnded, nullptr);
      return 1;
    default:
      return 0;
  }
}
