// The software player's video output: the pixel format taken from the
// screen, the back buffer kept for the same size, the pictures handed to
// the window's widget as copies, and the connection failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DXVideo.h"
#include "SimulationErrors.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "MString.h"
#include "ThreadDispatcher.h"
#include "ThreadSimWindow.h"

namespace {

// A widget that records the frames it is given.
class RecordingWidget : public CSimWindowWidget {
 public:
  void Show() override {}
  void Hide() override {}
  void MoveOver(const MRect&) override {}
  void Invalidate() override {}
  void SetFrame(std::shared_ptr<const SSimFrame> frame) override { frames.push_back(std::move(frame)); }
  std::vector<std::shared_ptr<const SSimFrame>> frames;
};

// Installs the recording widget factory and a screen format; restores
// both.
class ScopedSurface {
 public:
  explicit ScopedSurface(const SSimSurfaceFormat& format) {
    CThreadDispatcher::GetThreadDispatcher();  // this thread is the interface thread
    mPreviousFormat = CThreadSimWindow::SetSurfaceFormat(format);
    mPreviousFactory = CThreadSimWindow::SetWidgetFactory(
        [this](CThreadSimWindow*, CSimDesignView*, const SSimWindowCreate&) {
          return widget = new RecordingWidget;
        });
  }
  ~ScopedSurface() {
    CThreadSimWindow::SetWidgetFactory(mPreviousFactory);
    CThreadSimWindow::SetSurfaceFormat(mPreviousFormat);
    Pump();
  }
  static int Pump() { return CThreadDispatcher::GetThreadDispatcher()->GetQueue().Pump(); }
  RecordingWidget* widget = nullptr;

 private:
  SSimSurfaceFormat mPreviousFormat;
  CThreadSimWindow::WidgetFactory mPreviousFactory;
};

struct SFormatCase {
  int32_t bits;
  bool connects;
  int32_t pixelBytes;
  int32_t order[4];
};

TEST(DXVideo, PixelFormatComesFromTheScreen) {
  const SFormatCase cases[] = {
      {32, true, 4, {2, 1, 0, 3}},
      {24, true, 3, {2, 1, 0, -1}},  // alpha stays as it was
      {16, false, 3, {0, 1, 2, -1}},
  };
  for (const SFormatCase& c : cases) {
    SCOPED_TRACE(c.bits);
    ScopedSurface surface({c.bits, 0x00FF0000, 0x0000FF00, 0x000000FF});
    SimulationErrors errors;
    std::unique_ptr<CThreadSimWindow> window(CThreadSimWindow::CreateSimWindow(nullptr));
    CDXVideo video;
    EXPECT_EQ(video.Init(window.get()), c.connects);
    EXPECT_TRUE(errors.Texts().empty());  // a wrong depth is silent
    EXPECT_EQ(video.GetPixelBytes(), c.pixelBytes);
    ASSERT_NE(video.GetPixelOrder(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(video.GetPixelOrder()[i], c.order[i]) << i;
    // Closing keeps the pixel format.
    video.Close();
    EXPECT_EQ(video.GetHwnd(), nullptr);
    EXPECT_EQ(video.GetPixelBytes(), c.pixelBytes);
    EXPECT_EQ(video.GetPixelOrder()[0], c.order[0]);
  }
}

TEST(DXVideo, FreshObjectAndMasks) {
  CDXVideo video;
  EXPECT_EQ(video.GetPixelBytes(), 3);
  const int32_t* order = video.GetPixelOrder();
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[2], 2);
  EXPECT_EQ(order[3], -1);
  EXPECT_FALSE(video.Draw());

  const std::pair<unsigned long, int32_t> masks[] = {{0xFF, 0},       {0xFF00, 1},  {0xFF0000, 2},
                                                     {0xFF000000, 3}, {0xF800, -1}, {0x7F, -1},
                                                     {0, -1},         {0xFFFF, -1}};
  for (const auto& [mask, index] : masks) EXPECT_EQ(CDXVideo::MaskToIndex(mask), index) << std::hex << mask;
}

TEST(DXVideo, AlphaIsTheByteNoColourUses) {
  struct SCase {
    uint32_t red, green, blue;
    int32_t alpha;
  };
  const SCase cases[] = {
      {0x00FF0000, 0x0000FF00, 0x000000FF, 3},  {0xFF000000, 0x00FF0000, 0x0000FF00, 0},
      {0x000000FF, 0xFF000000, 0x00FF0000, 1},  {0x000000FF, 0x0000FF00, 0xFF000000, 2},
      {0x000000FF, 0x000000FF, 0x0000FF00, -1},
  };
  for (const SCase& c : cases) {
    ScopedSurface surface({32, c.red, c.green, c.blue});
    std::unique_ptr<CThreadSimWindow> window(CThreadSimWindow::CreateSimWindow(nullptr));
    CDXVideo video;
    ASSERT_TRUE(video.Init(window.get()));
    EXPECT_EQ(video.GetPixelOrder()[3], c.alpha) << std::hex << c.red << " " << c.green << " " << c.blue;
  }
}

TEST(DXVideo, NoWindowReportsTheStepOnTheSimulationPage) {
  SimulationErrors errors;
  CDXVideo video;
  EXPECT_FALSE(video.Init(nullptr));
  ASSERT_EQ(errors.Texts().size(), 1u);
  EXPECT_EQ(errors.Texts()[0], "DirectDraw Initialization - SetCooperativeLevel");
  video.SetVideoInfo(nullptr, 4, 4);  // not connected: no back buffer
  EXPECT_TRUE(video.GetBackBuffer().empty());
  EXPECT_FALSE(video.Draw());
}

TEST(DXVideo, BackBufferIsKeptForTheSameSizeAndPicturesReachTheWidgetAsCopies) {
  ScopedSurface surface({32, 0x00FF0000, 0x0000FF00, 0x000000FF});
  std::unique_ptr<CThreadSimWindow> window(CThreadSimWindow::CreateSimWindow(nullptr));
  ASSERT_NE(surface.widget, nullptr);
  CDXVideo video;
  ASSERT_TRUE(video.Init(window.get()));
  EXPECT_TRUE(video.Draw() == false);  // no back buffer yet

  // 3 x 2 pixels, bytes blue, green, red, alpha.
  std::vector<uint8_t> picture;
  for (int i = 0; i < 6; ++i)
    picture.insert(picture.end(), {uint8_t(i), uint8_t(10 + i), uint8_t(20 + i), 0xFF});
  video.SetVideoInfo(picture.data(), 3, 2);
  const uint32_t generation = video.GetBackBufferGeneration();
  EXPECT_EQ(video.GetBackBuffer().size(), 24u);
  video.SetVideoInfo(picture.data(), 3, 2);
  EXPECT_EQ(video.GetBackBufferGeneration(), generation);
  EXPECT_FALSE(video.CreateSecondarySurface(0, 2));

  ASSERT_TRUE(video.Draw());
  EXPECT_EQ(video.GetBackBuffer(), picture);
  picture[0] = 99;  // the widget's frame is a copy
  ScopedSurface::Pump();
  ASSERT_EQ(surface.widget->frames.size(), 1u);
  const SSimFrame& frame = *surface.widget->frames[0];
  EXPECT_EQ(frame.width, 3);
  EXPECT_EQ(frame.height, 2);
  const std::vector<uint8_t> rgb = {20, 10, 0, 21, 11, 1, 22, 12, 2, 23, 13, 3, 24, 14, 4, 25, 15, 5};
  EXPECT_EQ(frame.rgb, rgb);

  // A new size replaces the back buffer; a failed one keeps the picture.
  video.SetVideoInfo(picture.data(), 1, 1);
  EXPECT_NE(video.GetBackBufferGeneration(), generation);
  EXPECT_EQ(video.GetBackBuffer().size(), 4u);
  video.SetVideoInfo(nullptr, 0, 0);
  ASSERT_TRUE(video.Draw());
  ScopedSurface::Pump();
  ASSERT_EQ(surface.widget->frames.size(), 2u);
  EXPECT_EQ(surface.widget->frames[1]->width, 1);
  EXPECT_EQ(surface.widget->frames[1]->rgb, (std::vector<uint8_t>{20, 10, 99}));

  // A copy shares the window; closing forgets it but keeps the format.
  CDXVideo copy;
  copy = video;
  EXPECT_EQ(copy.GetHwnd(), window.get());
  EXPECT_EQ(copy.GetPixelBytes(), 4);
  video.Close();
  EXPECT_FALSE(video.Draw());
  EXPECT_EQ(video.GetPixelBytes(), 4);
  EXPECT_TRUE(video.Init(window.get()));
}

TEST(DXVideo, PicturesDrawnFasterThanTheWidgetTakesThemWaitOneAtATimeTheNewest) {
  ScopedSurface surface({32, 0x00FF0000, 0x0000FF00, 0x000000FF});
  std::unique_ptr<CThreadSimWindow> window(CThreadSimWindow::CreateSimWindow(nullptr));
  ASSERT_NE(surface.widget, nullptr);
  CDXVideo video;
  ASSERT_TRUE(video.Init(window.get()));
  // Pictures of one pixel whose red byte counts the draws.
  std::vector<uint8_t> picture = {0, 0, 0, 0xFF};
  video.SetVideoInfo(picture.data(), 1, 1);
  ScopedSurface::Pump();
  for (uint8_t n = 1; n <= 50; ++n) {
    picture[2] = n;
    ASSERT_TRUE(video.Draw());
  }
  EXPECT_EQ(CThreadDispatcher::GetThreadDispatcher()->GetQueue().GetPendingCount(), 1);
  EXPECT_EQ(ScopedSurface::Pump(), 1);
  ASSERT_EQ(surface.widget->frames.size(), 1u);
  EXPECT_EQ(surface.widget->frames[0]->rgb, (std::vector<uint8_t>{50, 0, 0}));
  // The next draw is a request of its own again.
  picture[2] = 51;
  ASSERT_TRUE(video.Draw());
  window->ClearFrame();
  ScopedSurface::Pump();
  ASSERT_EQ(surface.widget->frames.size(), 2u);
  EXPECT_EQ(surface.widget->frames[1], nullptr);
}

}  // namespace
