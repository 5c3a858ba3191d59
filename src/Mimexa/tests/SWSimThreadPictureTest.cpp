// The software player's pictures, pumped frame by frame on the test clock
// with the real video and sub-picture decoders: each picture equals
// ffmpeg's decode of the same frame shaped by the test's own letterbox and
// pan-scan rules; the sub-picture made by our encoder is drawn with the
// frame number counted from the sub-picture's start, pixel for pixel as
// the sub-picture decoder draws it alone; a selected and an activated
// button show their colours inside the button rectangle only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DecoderTestSupport.h"
#include "GlossenTestSupport.h"
#include "OverlexTestSupport.h"
#include "NullSimWidget.h"
#include "AppSPUDecoder.h"
#include "ButtonHighlight.h"
#include "Clock.h"
#include "DXVideo.h"
#include "MString.h"
#include "MStringList.h"
#include "Mpeg2Decoder.h"
#include "OutsideJudge.h"
#include "SWSimThread.h"
#include "SpuEncoder.h"
#include "ThreadDispatcher.h"
#include "ThreadSimWindow.h"

namespace {

using decodertest::Picture;

class PictureThread : public CQuillmarkSWSimThread {
 public:
  using CQuillmarkSWSimThread::mButtonsActive;
  using CQuillmarkSWSimThread::mCurrentFrame;
  using CQuillmarkSWSimThread::mDecodeBuffer;
  using CQuillmarkSWSimThread::mDisplayBuffer;
  using CQuillmarkSWSimThread::mPlaying;
  using CQuillmarkSWSimThread::mSubPicDecoder;
  using CQuillmarkSWSimThread::mVideoDecoder;
  using CQuillmarkSWSimThread::mVideoOutput;
  using CQuillmarkSWSimThread::OnSetHalfSize;
  bool Pump() { return CQuillmarkSWSimThread::OnIdle(0); }
  void SetStartTick(uint32_t tick) { mPlayStartTick.store(tick); }
};

using filetest::TempFolder;

// A unit made by our encoder: a 100 x 50 block of pattern pixels at
// (100, 100), shown from frame 10 to frame 20 of an NTSC sub-picture.
std::string EncodeUnit(const TempFolder& folder) {
  const std::string picture = folder.File("block.bmp");
  const std::string unit = folder.File("block.sup");
  if (!overlextest::WriteBmp(picture, overlextest::FromCodes(100, 50, std::vector<int>(100 * 50, 1))))
    return "";
  MStringList script;
  overlextest::FillScript(
      script, {"TV_standard = NTSC", "input_file = \"" + picture + "\"", "output_file = \"" + unit + "\"",
               "cmd_exe_time = 00:00:00:10", "set_color = 9,6,2,12", "set_contr = 15,15,15,15",
               "set_darea = 100,100,199,149", "set_dspxa = 0", "sta_dsp", "cmd_end",
               "cmd_exe_time = 00:00:00:20", "stp_dsp", "cmd_end"});
  return subpic_cmp(&script) == 0 ? unit : "";
}

// The test's own shapes of a width x height RGB picture.
Picture Shape(decoder_tv_shape_t mode, const Picture& source, int width, int height) {
  if (mode != kTvShapeLetterbox && mode != kTvShapePanScan) return source;
  Picture out(source.size(), 0);
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    uint8_t* to = &out[static_cast<size_t>(y) * row];
    if (mode == kTvShapeLetterbox) {
      // Three of every four lines, between bars of an eighth of the height.
      const int bar = height / 8;
      if (y < bar || y >= height - bar) continue;
      const int k = y - bar;
      std::copy_n(&source[static_cast<size_t>(4 * (k / 3) + k % 3) * row], row, to);
    } else {
      // The middle three quarters, each group of three pixels widened to
      // four by showing its last pixel twice.
      const uint8_t* from = &source[static_cast<size_t>(y) * row];
      for (int x = 0; x < width; ++x)
        std::copy_n(from + static_cast<size_t>(width / 8 + (x / 4) * 3 + std::min(x % 4, 2)) * 3, 3,
                    to + x * 3);
    }
  }
  return out;
}

// The software player set up as its thread sets itself up, without the
// thread: a window, the video output, both decoders and the buffers.
class SWSimThreadPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    mFile = mpegprobe::FixturePath(decodertest::FixtureNamed("ntsc-interlaced.m2v"));
    CThreadDispatcher::GetThreadDispatcher();
    mPreviousFactory = CThreadSimWindow::SetWidgetFactory(
        [](CThreadSimWindow*, CSimDesignView*, const SSimWindowCreate&) { return new CNullSimWidget; });
    mWindow.reset(CThreadSimWindow::CreateSimWindow(nullptr));
    mThread.mVideoOutput = std::make_unique<CDXVideo>();
    ASSERT_TRUE(mThread.mVideoOutput->Init(mWindow.get()));
    mThread.mVideoDecoder = std::make_unique<CMPeg2Decoder>();
    mThread.mSubPicDecoder = NewSubPicDecoder();
    mThread.mDecodeBuffer.reset(new uint8_t[CQuillmarkSWSimThread::kFrameBufferBytes]());
    mThread.mDisplayBuffer.reset(new uint8_t[CQuillmarkSWSimThread::kFrameBufferBytes]());
  }
  void TearDown() override {
    mThread.mVideoOutput.reset();
    mWindow.reset();
    CThreadSimWindow::SetWidgetFactory(mPreviousFactory);
    Drain();
  }
  std::unique_ptr<CAppSPUDecoder> NewSubPicDecoder() const {
    auto decoder = std::make_unique<CAppSPUDecoder>();
    decoder->SetPixelFormat(PixelBytes(), Order());
    decoder->SetPGCColorPalette(glossentest::TestPalette());
    return decoder;
  }
  static void Drain() { CThreadDispatcher::GetThreadDispatcher()->GetQueue().Pump(); }
  int32_t PixelBytes() const { return mThread.mVideoOutput->GetPixelBytes(); }
  const int32_t* Order() const { return mThread.mVideoOutput->GetPixelOrder(); }
  size_t BufferBytes() const {
    return static_cast<size_t>(mThread.GetCodedPictureWidth()) * mThread.GetCodedPictureHeight() *
           PixelBytes();
  }

  // Starts a play of the fixture from the in-point now.
  bool StartPlay(long inPoint) {
    mStart = mClock.NowMilliseconds();
    const MFileSpecWin file(MString::FromUtf8(mFile.c_str()));
    if (!mThread.PlayVideoFile(file, inPoint, 44)) return false;
    mThread.SetStartTick(static_cast<uint32_t>(mStart));
    mThread.mPlaying.store(true);
    return true;
  }
  // Moves the clock to frame k of the play and runs one pass.
  void PumpFrame(int k) {
    mClock.Advance(mStart + (k * 1000 + 29) / 30 - mClock.NowMilliseconds());
    const bool more = mThread.Pump();
    // Passes are wanted until the play's last frame (44) is shown.
    EXPECT_EQ(more, mThread.mCurrentFrame < 44);
    Drain();
  }
  // A picture in the surface's format as RGB (the pixel size and order
  // read once: this runs over every pixel of every frame checked).
  Picture Rgb(const uint8_t* pixels) const {
    const int32_t* order = Order();
    const size_t step = static_cast<size_t>(PixelBytes());
    const size_t count = BufferBytes() / step;
    const int32_t red = order[0], green = order[1], blue = order[2];
    Picture out(count * 3);
    uint8_t* to = out.data();
    for (size_t i = 0; i < count; ++i, pixels += step, to += 3) {
      to[0] = pixels[red];
      to[1] = pixels[green];
      to[2] = pixels[blue];
    }
    return out;
  }

  std::string mFile;
  CFakeClock mClock;
  int64_t mStart = 0;
  CScopedClock mInstalled{mClock};
  CThreadSimWindow::WidgetFactory mPreviousFactory;
  std::unique_ptr<CThreadSimWindow> mWindow;
  PictureThread mThread;
};

TEST_F(SWSimThreadPicture, EachFrameIsFfmpegsFrameInItsShape) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  constexpr long kInPoint = 5;
  struct SCase {
    decoder_tv_shape_t mode;
    bool half;
  };
  const SCase cases[] = {{kTvShapeNormal, false},
                         {kTvShapeLetterbox, false},
                         {kTvShapePanScan, false},
                         {kTvShapeLetterbox, true},
                         {kTvShapePanScan, true}};
  std::map<std::pair<int, int>, std::vector<Picture>> references;
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.half ? " half size" : ""));
    mThread.OnSetHalfSize(0, c.half ? 1 : 0);
    mThread.SetDisplayMode(c.mode);
    const int width = mThread.GetCodedPictureWidth();
    const int height = mThread.GetCodedPictureHeight();
    // ffmpeg's frames at this size, decoded once for the cases sharing it.
    std::vector<Picture>& reference = references[{width, height}];
    if (reference.empty()) reference = decodertest::FfmpegPictures(mFile, width, height);
    ASSERT_EQ(reference.size(), 45u);
    ASSERT_TRUE(StartPlay(kInPoint));
    for (int k = 0; k < 40; k += c.half ? 7 : 1) {
      SCOPED_TRACE(k);
      PumpFrame(k);
      ASSERT_EQ(mThread.mCurrentFrame, kInPoint + k);
      const Picture expected = Shape(c.mode, reference[static_cast<size_t>(kInPoint + k)], width, height);
      EXPECT_GE(decodertest::Psnr(Rgb(mThread.mDisplayBuffer.get()), expected), 45.0);
    }
  }
}

// Pumps a play with the unit started at frame 3 and checks every picture
// against the decoded picture, shaped, with the sub-picture decoder's own
// overlay at the frame counted from the unit's start; with a button
// shown from then on, when given.
struct SHighlightCase {
  CSimThread::button_state_t state;
  int colour;  // the colour number the button shows
};

TEST_F(SWSimThreadPicture, OverlayFollowsTheSubPictureFrameAndButtonsShowInTheirRectangle) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TempFolder folder;
  const std::string unit = EncodeUnit(folder);
  ASSERT_FALSE(unit.empty());
  constexpr int kLeft = 120, kTop = 110, kWidth = 20, kHeight = 10;
  const CColorArray palette = glossentest::TestPalette();
  struct SCase {
    decoder_tv_shape_t mode;
    std::optional<SHighlightCase> highlight;
  };
  const SCase cases[] = {
      {kTvShapeNormal, std::nullopt},
      {kTvShapeLetterbox, std::nullopt},
      {kTvShapeNormal, SHighlightCase{CSimThread::kButtonSelected, 12}},
      {kTvShapeNormal, SHighlightCase{CSimThread::kButtonActivated, 5}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " state "
                                    << (c.highlight ? int(c.highlight->state) : -1));
    mThread.SetDisplayMode(c.mode);
    mThread.mButtonsActive = false;
    // Fresh decoders: one keeps the area of a unit for the next.
    mThread.mSubPicDecoder = NewSubPicDecoder();
    // The sub-picture decoder alone, given the frame numbers from the
    // unit's start.
    const std::unique_ptr<CAppSPUDecoder> alone = NewSubPicDecoder();
    ASSERT_TRUE(StartPlay(0));
    constexpr int kUnitStart = 3;
    PumpFrame(0);
    PumpFrame(kUnitStart);
    ASSERT_TRUE(mThread.PlaySubPicFile(MFileSpecWin(MString::FromUtf8(unit.c_str())), false, 0, 1 << 20));
    if (c.highlight) {
      mThread.mButtonsActive = true;
      mThread.SetButtonColors(0xCCCCFFFFul, 0x5555FFFFul);
      mThread.SetButtonPosition(1, 1, kLeft, kTop, kWidth, kHeight);
      mThread.SetButtonState(c.highlight->state);
    }
    ASSERT_EQ(alone->PrepareSPU(MString::FromUtf8(unit.c_str()).c_str(), 1), 0);
    std::vector<uint8_t> expected(CQuillmarkSWSimThread::kFrameBufferBytes);
    int shownFrom = -1;
    for (int k = kUnitStart + 1; k < kUnitStart + 25; ++k) {
      SCOPED_TRACE(k);
      PumpFrame(k);
      ASSERT_TRUE(mThread.ConvertVideoBuffer(expected.data(), mThread.mDecodeBuffer.get()));
      const Picture plain = Rgb(expected.data());
      alone->DecodeAndOverlay(k - kUnitStart, expected.data(), true);
      const Picture overlaid = Rgb(expected.data());
      const Picture shown = Rgb(mThread.mDisplayBuffer.get());
      if (overlaid != plain && shownFrom < 0) shownFrom = k - kUnitStart;
      if (!c.highlight) {
        EXPECT_TRUE(shown == overlaid);
        continue;
      }
      // Inside the button the block shows the button's colour; elsewhere
      // the picture is the overlay without a button.
      const CColor& colour = palette.GetAtConst(c.highlight->colour);
      const uint8_t button[3] = {uint8_t(colour.GetRed()), uint8_t(colour.GetGreen()),
                                 uint8_t(colour.GetBlue())};
      const bool blockShown = overlaid != plain;
      const int width = mThread.GetCodedPictureWidth();
      const int height = mThread.GetCodedPictureHeight();
      ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height * 3);
      for (int y = 0; y < height; ++y) {
        const uint8_t* shownRow = shown.data() + static_cast<size_t>(y) * width * 3;
        const uint8_t* overlaidRow = overlaid.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
          const bool inside =
              blockShown && x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
          const uint8_t* want = inside ? button : overlaidRow + x * 3;
          if (std::memcmp(want, shownRow + x * 3, 3) != 0) {
            ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " inside" : " outside") << " the button";
            y = 1 << 20;
            break;
          }
        }
      }
    }
    // The unit's own start time: its frame 10.
    EXPECT_EQ(shownFrom, 10);
    mThread.SubPicEnd();
  }
}

}  // namespace
