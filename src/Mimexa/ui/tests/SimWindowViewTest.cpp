// The player's display window offscreen: the black fill and the listener
// that keeps it away, frames, the window laid over the design view's
// inside rectangle by a running player thread, the design view's own
// drawing while stopped, and the user-interface thread check.
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BoundedWait.h"
#include "DXVideo.h"
#include "DragWindow.h"
#include "FacetteUiTestSupport.h"
#include "SimDragView.h"
#include "SimThread.h"
#include "SimUiThread.h"
#include "SimWindowView.h"
#include "ThreadDispatcher.h"

namespace {

using facettetest::Table;

// Installs a factory that remembers the last host it made; restores the
// previous factory.
class ScopedFactory {
 public:
  ScopedFactory() {
    CThreadDispatcher::GetThreadDispatcher();  // this thread is the interface thread
    mPrevious = CThreadSimWindow::SetWidgetFactory(
        [this](CThreadSimWindow* window, CSimDesignView* owner, const SSimWindowCreate& create) {
          host = CSimWindowHost::Create(window, owner, create);
          return host;
        });
  }
  ~ScopedFactory() {
    CThreadSimWindow::SetWidgetFactory(mPrevious);
    Queue().Pump();
  }
  static CDispatchQueue& Queue() { return CThreadDispatcher::GetThreadDispatcher()->GetQueue(); }

  CSimWindowHost* host = nullptr;

 private:
  CThreadSimWindow::WidgetFactory mPrevious;
};

bool AllPixels(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) return false;
  return true;
}

// Handles 32643 by painting red itself.
class RedPainter : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message != kMessageSimWindowDraw) return false;
    auto* request = static_cast<SSimDrawRequest*>(parameter);
    auto* dc = dynamic_cast<CSimPainterContext*>(request->dc);
    dc->GetPainter()->fillRect(dc->GetClientRect(), Qt::red);
    request->handled = true;
    return true;
  }
};

TEST(SimWindowView, PaintIsBlackUnlessAListenerDrawsAndFramesLieAtTheTopLeft) {
  ScopedFactory factory;
  CThreadSimWindow* window = CThreadSimWindow::CreateSimWindow(nullptr);
  ASSERT_NE(factory.host, nullptr);
  CSimWindowView* view = factory.host->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QString("Object Design"));
  EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 600));
  view->resize(40, 30);
  EXPECT_TRUE(AllPixels(view->grab().toImage(), Table(kColorBlack)));

  RedPainter painter;
  window->AddListener(&painter);
  EXPECT_TRUE(AllPixels(view->grab().toImage(), qRgb(255, 0, 0)));
  window->RemoveListener(&painter);

  auto frame = std::make_shared<SSimFrame>();
  frame->width = 60;  // wider than the window: clipped
  frame->height = 2;
  for (int i = 0; i < 120; ++i) frame->rgb.insert(frame->rgb.end(), {0, 0, 255});
  window->PostFrame(frame);
  EXPECT_EQ(view->GetFrame(), nullptr);  // a request, queued
  ScopedFactory::Queue().Pump();
  const QImage image = view->grab().toImage();
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(39, 1) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
  EXPECT_EQ(image.pixel(0, 2) & 0xFFFFFF, Table(kColorBlack) & 0xFFFFFF);
  window->ClearFrame();
  ScopedFactory::Queue().Pump();
  EXPECT_TRUE(AllPixels(view->grab().toImage(), Table(kColorBlack)));
  delete window;  // on this thread the widget goes at once
}

// A design view drawing green.
class GreenDesign : public CDragWindow {
 public:
  using CDragWindow::CDragWindow;
  void OnDraw(QPainter* dc) override {
    ++draws;
    dc->fillRect(QRect(-2000, -2000, 4000, 4000), Qt::green);
  }
  int draws = 0;
};

class PlainSimThread : public CSimThread {
 public:
  using CSimThread::mPlaying;
};

TEST(SimWindowView, RunningThreadLaysTheWindowOverTheDesignViewAndLetsItDraw) {
  ScopedFactory factory;
  QWidget frame;
  frame.resize(400, 300);
  auto* design = new GreenDesign(&frame);
  design->setGeometry(-10, -20, 500, 400);
  frame.show();
  CSimDragView designView(design);
  EXPECT_EQ(designView.GetInsideRect(), MRect(10, 20, 400, 300));

  PlainSimThread thread;
  thread.SetDesignView(&designView);  // before the start: the widget at once
  ASSERT_NE(factory.host, nullptr);
  CSimWindowView* view = factory.host->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), design);
  EXPECT_FALSE(view->isVisible());
  const QPointer<QWidget> watched(view);
  ASSERT_TRUE(thread.CreateThread());

  design->resize(520, 420);  // 7452
  qm::test::PumpUntil(
      ScopedFactory::Queue(),
      [&] { return view->isVisible() && view->geometry() == QRect(10, 20, 400, 300); },
      "the window shown over the design view");
  design->move(-5, -20);  // 7453
  EXPECT_EQ(designView.GetInsideRect(), MRect(5, 20, 400, 300));
  qm::test::PumpUntil(
      ScopedFactory::Queue(), [&] { return view->geometry() == QRect(5, 20, 400, 300); },
      "the window to follow the design view");

  // Stopped: the design view's own drawing shows through the window.
  EXPECT_TRUE(AllPixels(view->grab().toImage(), qRgb(0, 255, 0)));
  // Playing: the thread handles the request without drawing, and the
  // black fill stays away (the player paints).
  thread.mPlaying = true;
  const int draws = design->draws;
  RedPainter painter;
  thread.GetSimWindow()->AddListener(&painter);
  EXPECT_TRUE(AllPixels(view->grab().toImage(), qRgb(255, 0, 0)));
  EXPECT_EQ(design->draws, draws);
  thread.GetSimWindow()->RemoveListener(&painter);
  thread.mPlaying = false;

  thread.Quit();
  thread.WaitForEnd();
  ScopedFactory::Queue().Pump();  // the widget goes with the thread's window
  EXPECT_TRUE(watched.isNull());
}

std::vector<std::string> gFaults;
void RecordFault(const char* operation) { gFaults.push_back(operation); }

TEST(SimWindowView, WidgetsRefuseCallsOffTheInterfaceThread) {
  ScopedFactory factory;
  CThreadSimWindow* window = CThreadSimWindow::CreateSimWindow(nullptr);
  ASSERT_NE(factory.host, nullptr);
  gFaults.clear();
  const SimUiThreadFault previous = SimSetUiThreadFault(&RecordFault);
  std::thread other([&] {
    factory.host->Show();
    factory.host->MoveOver(MRect(1, 2, 3, 4));
  });
  other.join();
  SimSetUiThreadFault(previous);
  EXPECT_EQ(gFaults, (std::vector<std::string>{"CSimWindowHost::Show", "CSimWindowHost::MoveOver"}));
  EXPECT_FALSE(factory.host->GetView()->isVisible());
  EXPECT_EQ(factory.host->GetView()->geometry(), QRect(0, 0, 800, 600));

  // The same calls as requests from another thread reach the widget here.
  std::thread poster([&] {
    window->MoveOver(MRect(1, 2, 30, 40));
    window->Show();
  });
  poster.join();
  ScopedFactory::Queue().Pump();
  EXPECT_TRUE(factory.host->GetView()->isVisible());
  EXPECT_EQ(factory.host->GetView()->geometry(), QRect(1, 2, 30, 40));
  delete window;
}

// Sets the screen's pixel format for one test and restores the previous
// one, also when the test stops early.
class ScopedSurfaceFormat {
 public:
  explicit ScopedSurfaceFormat(const SSimSurfaceFormat& format)
      : mPrevious(CThreadSimWindow::SetSurfaceFormat(format)) {}
  ~ScopedSurfaceFormat() { CThreadSimWindow::SetSurfaceFormat(mPrevious); }
  ScopedSurfaceFormat(const ScopedSurfaceFormat&) = delete;
  ScopedSurfaceFormat& operator=(const ScopedSurfaceFormat&) = delete;

 private:
  SSimSurfaceFormat mPrevious;
};

TEST(SimWindowView, VideoOutputPictureLiesUnscaledAtTheTopLeftAndIsClipped) {
  // The screen's own 32-bit format and a 24-bit one (3-byte pixels).
  const std::pair<SSimSurfaceFormat, int32_t> formats[] = {
      {SSimSurfaceFormat{}, 4}, {SSimSurfaceFormat{24, 0x00FF0000, 0x0000FF00, 0x000000FF}, 3}};
  for (const auto& [format, pixelBytes] : formats) {
    SCOPED_TRACE(format.bitsPerPixel);
    ScopedFactory factory;
    const ScopedSurfaceFormat screenFormat(format);
    CThreadSimWindow* window = CThreadSimWindow::CreateSimWindow(nullptr);
    ASSERT_NE(factory.host, nullptr);
    CSimWindowView* view = factory.host->GetView();
    view->resize(20, 10);
    CDXVideo video;
    ASSERT_TRUE(video.Init(window));
    ASSERT_EQ(video.GetPixelBytes(), pixelBytes);
    // 30 x 4 pixels in the screen's format: red on the left third, blue
    // on the rest, wider than the window.
    const int32_t* order = video.GetPixelOrder();
    const size_t bytes = size_t(pixelBytes);
    std::vector<uint8_t> picture(30 * 4 * bytes, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 30; ++x) picture[size_t(y * 30 + x) * bytes + size_t(order[x < 10 ? 0 : 2])] = 0xFF;
    video.SetVideoInfo(picture.data(), 30, 4);
    ASSERT_TRUE(video.Draw());
    ScopedFactory::Queue().Pump();
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.size(), QSize(20, 10));
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(9, 3) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(10, 0) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(19, 3) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(image.pixel(0, 4) & 0xFFFFFF, Table(kColorBlack) & 0xFFFFFF);  // unscaled
    video.Close();
    delete window;
  }
}

}  // namespace
