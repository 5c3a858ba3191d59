// The software player thread: the entry look-ups and frame ranges, the
// delays, the window message filter, the frame pump with a scripted
// decoder on the test clock, half size, the highlight handed to the
// sub-picture decoder, and whole plays on the test clock
// with a decodable MPEG-2 stream made by ffmpeg: the end report of one and
// of two video entries, missing files, a refused later entry, sub-picture
// ends, stream switches in mid-play, highlight entries and an empty track.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <algorithm>
#include <optional>
#include <ostream>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "MpegProbeSupport.h"
#include "Clock.h"
#include "DXVideo.h"
#include "ThreadDispatcher.h"
#include "SPUAreaColor.h"
#include "Mpeg2Decoder.h"
#include "AppSPUDecoder.h"
#include "MString.h"
#include "MessageAction.h"
#include "MessageCounter.h"
#include "MessageIds.h"
#include "NavigationButton.h"
#include "OutsideJudge.h"
#include "SWSimThread.h"
#include "SimulationErrors.h"
#include "NullSimWidget.h"
#include "SimDesignView.h"
#include "ThreadSimWindow.h"

namespace {

CTimecode SimTime(int32_t seconds, int32_t frames = 0) {
  CTimecode time;
  time.SetTotalFrame(seconds * 30 + frames + 1, kFrameType30);
  return time;
}

CDuration SimSpan(int32_t startSeconds, int32_t lengthSeconds) {
  CDuration span;
  span.SetStartTime(SimTime(startSeconds));
  span.SetDuration(SimTime(lengthSeconds));
  return span;
}

MFileSpecWin SimSpec(const std::string& path) { return MFileSpecWin(MString::FromUtf8(path.c_str())); }

std::string SimFixture() {
  for (const mpegprobe::Fixture& f : mpegprobe::kStandardFixtures)
    if (f.name == "ntsc-interlaced.m2v") return mpegprobe::FixturePath(f);
  return "";
}

using FakeDesignView = CFixedDesignView;

// Records the clock at each 72135 and at each idle pass.
class TestSWSimThread : public CQuillmarkSWSimThread {
 public:
  using CQuillmarkSWSimThread::mCurrentFrame;
  using CQuillmarkSWSimThread::mBaseFrame;
  using CQuillmarkSWSimThread::mButtonsActive;
  using CQuillmarkSWSimThread::mTrack;
  using CQuillmarkSWSimThread::mCurrentHighlight;
  using CQuillmarkSWSimThread::mDecodeBuffer;
  using CQuillmarkSWSimThread::mDisplayBuffer;
  using CQuillmarkSWSimThread::mEndFrame;
  using CQuillmarkSWSimThread::mPlaying;
  using CQuillmarkSWSimThread::mSubPicDecoder;
  using CQuillmarkSWSimThread::mVideoDecoder;
  using CQuillmarkSWSimThread::mVideoOutput;
  using CQuillmarkSWSimThread::OnSetHalfSize;
  bool Pump(long count) { return CQuillmarkSWSimThread::OnIdle(count); }

  // With recordAudio set, audio plays are only recorded.
  bool PlayAudioFile(const MFileSpecWin& file, long first, long last) override {
    if (!recordAudio) return CQuillmarkSWSimThread::PlayAudioFile(file, first, last);
    const int64_t now = CClock::Get().NowMilliseconds();
    const std::string path = file.GetFilePath().ToUtf8();
    Note([&] { audio.push_back({now, path, first, last}); });
    return true;
  }
  struct SAudioPlay {
    int64_t at;
    std::string file;
    long first, last;
    bool operator==(const SAudioPlay&) const = default;
  };
  // Sub-picture plays are recorded, then played.
  bool PlaySubPicFile(const MFileSpecWin& file, bool forced, long first, long last) override {
    const int64_t now = CClock::Get().NowMilliseconds();
    const std::string path = file.GetFilePath().ToUtf8();
    Note([&] { subPics.push_back({now, path, forced, first}); });
    return CQuillmarkSWSimThread::PlaySubPicFile(file, forced, first, last);
  }
  struct SSubPicPlay {
    int64_t at;
    std::string file;
    bool forced;
    long first;
    bool operator==(const SSubPicPlay&) const = default;
  };
  std::vector<SSubPicPlay> subPics;
  friend void PrintTo(const SSubPicPlay& play, std::ostream* out) {
    *out << play.at << " \"" << play.file << "\" " << play.forced << " " << play.first;
  }
  friend void PrintTo(const SAudioPlay& play, std::ostream* out) {
    *out << play.at << " \"" << play.file << "\" " << play.first << "-" << play.last;
  }
  bool PlayVideoFile(const MFileSpecWin& file, long first, long last) override {
    // A file named in refuseVideo is refused as a decoder refuses a stream
    // it cannot set up.
    const bool played =
        file.GetFilePath().ToUtf8() != refuseVideo && CQuillmarkSWSimThread::PlayVideoFile(file, first, last);
    Note([&] { ++videoPlays; });
    return played;
  }
  int videoPlays = 0;
  std::string refuseVideo;
  void SetStartTickForTest(uint32_t tick) { mPlayStartTick.store(tick); }
  bool recordAudio = false;
  std::vector<SAudioPlay> audio;

  bool OnIdle(long count) override {
    CQuillmarkSWSimThread::OnIdle(count);
    Note([&] { lastIdle = CClock::Get().NowMilliseconds(); });
    return true;
  }
  void Note(const std::function<void()>& change) {
    std::lock_guard lock(mutex);
    change();
    changed.notify_all();
  }
  // Waits for the thread to reach a state; a state never reached fails
  // the test after a minute instead of hanging it.
  template <typename Ready>
  bool WaitUntil(Ready ready) {
    std::unique_lock lock(mutex);
    if (changed.wait_for(lock, std::chrono::minutes(1), ready)) return true;
    ADD_FAILURE() << "the player thread never reached the awaited state";
    return false;
  }
  std::mutex mutex;
  std::condition_variable changed;
  int64_t lastIdle = -1;
};

class EndRecorder : public LListener {
 public:
  explicit EndRecorder(TestSWSimThread& thread) : mThread(thread) { thread.AddListener(this); }
  ~EndRecorder() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageSimVideoEnded)
      mThread.Note([&] { ends.push_back(CClock::Get().NowMilliseconds()); });
    if (message == kMessageSimStopped) mThread.Note([&] { ++stops; });
    return true;
  }
  std::vector<int64_t> ends;
  int stops = 0;

 private:
  TestSWSimThread& mThread;
};

SVideoStruct* Video(const std::string& file, int32_t start, int32_t length) {
  auto* video = new SVideoStruct;
  video->mFile = SimSpec(file);
  video->mPlacement = SimSpan(start, length);
  video->mInPoint = SimTime(0);
  return video;
}

TEST(SWSimThread, StreamTypesDepthAndDelays) {
  TestSWSimThread thread;
  EXPECT_TRUE(thread.SupportStreamType(kStreamTypeElementary));
  EXPECT_FALSE(thread.SupportStreamType(kStreamTypeVob));
  EXPECT_FALSE(thread.StopSelf(false, true));  // not playing

  for (const auto& [bits, supported] : {std::pair{32, true}, {24, true}, {16, false}, {8, false}}) {
    SSimSurfaceFormat format;
    format.bitsPerPixel = bits;
    const SSimSurfaceFormat previous = CThreadSimWindow::SetSurfaceFormat(format);
    EXPECT_EQ(CQuillmarkSWSimThread::Initialize(), supported) << bits;
    CThreadSimWindow::SetSurfaceFormat(previous);
  }

  // A zero difference is one frame; 10 s is 301 frames.
  EXPECT_EQ(thread.DelayOf(SimTime(0)), 33);
  EXPECT_EQ(thread.DelayOf(SimTime(10)), 10033);
  thread.SetResolution(kResolutionPAL);
  CTimecode pal;
  pal.SetTotalFrame(1, kFrameType25);
  EXPECT_EQ(thread.DelayOf(pal), 40);
}

TEST(SWSimThread, LookUpsTakeTheFirstMatchInListOrder) {
  TestSWSimThread thread;
  STrackStruct track;
  auto* a1 = new SAudioStruct;
  a1->mPlacement = SimSpan(5, 10);
  a1->mInPoint = SimTime(2);
  auto* a2 = new SAudioStruct;
  a2->mPlacement = SimSpan(15, 10);
  track.AddAudio(0, a1);
  track.AddAudio(0, a2);
  auto* s1 = new SSubPicStruct;
  s1->mPlacement = SimSpan(3, 2);
  track.AddSubPic(1, s1);
  track.AddVideo(Video("/v.m2v", 0, 10));
  thread.SetVobStruct(track);
  const LList& audio = thread.mTrack.mAudio[0];
  auto* first = static_cast<SAudioStruct*>(STrackStruct::ItemAt(audio, 1));
  auto* second = static_cast<SAudioStruct*>(STrackStruct::ItemAt(audio, 2));

  EXPECT_EQ(thread.GetNextAudio(static_cast<const SAudioStruct*>(nullptr)), first);
  EXPECT_EQ(thread.GetNextAudio(first), second);
  EXPECT_EQ(thread.GetNextAudio(second), nullptr);
  EXPECT_EQ(thread.GetNextAudio(a1), nullptr);  // not in the thread's list
  EXPECT_EQ(thread.GetNextAudio(SimTime(5)), first);
  EXPECT_EQ(thread.GetNextAudio(SimTime(5, 1)), second);
  EXPECT_EQ(thread.GetNextAudio(SimTime(16)), nullptr);
  EXPECT_EQ(thread.GetCurrentAudio(SimTime(14, 29)), first);  // inclusive end
  EXPECT_EQ(thread.GetCurrentAudio(SimTime(15)), second);
  EXPECT_EQ(thread.GetCurrentAudio(SimTime(4)), nullptr);
  EXPECT_EQ(thread.GetNextVideo(SimTime(0)), nullptr);

  // Sub-picture stream 1 is empty; stream 2 holds the entry.
  EXPECT_EQ(thread.GetNextSubPic(static_cast<const SSubPicStruct*>(nullptr)), nullptr);
  thread.SetSubPic(2);
  EXPECT_NE(thread.GetNextSubPic(static_cast<const SSubPicStruct*>(nullptr)), nullptr);

  // Frame ranges: 0-based, inclusive.
  long from = 0, to = (1L << 30) - 1;
  thread.GetAudioFrame(first, from, to);
  EXPECT_EQ(from, 60);  // the in-point, 2 s
  EXPECT_EQ(to, 60 + 299);
  thread.GetAudioFrame(first, SimTime(8), from, to);  // 3 s into the entry
  EXPECT_EQ(from, 150);
  EXPECT_EQ(to, 150 + 299);  // the full length kept
  thread.GetSubPicFrame(thread.GetNextSubPic(static_cast<const SSubPicStruct*>(nullptr)), from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 59);
  from = -5;
  thread.GetVideoFrame(nullptr, from, to);
  EXPECT_EQ(from, -5);
}

TEST(SWSimThread, TargetFrameFollowsTheClockInUnsigned32BitArithmetic) {
  CFakeClock clock;
  CScopedClock installed(clock);
  TestSWSimThread thread;
  clock.Advance(5000);
  thread.mBaseFrame = 100;
  struct SCase {
    uint32_t startTick;
    int32_t target;
  };
  // 1000 ms ago; a start tick ahead of the clock wraps around.
  for (const SCase& c : {SCase{4000, 130}, SCase{5000, 100}, SCase{4999, 100}, SCase{4967, 100 + 0},
                         SCase{4966, 101}, SCase{5001, 4295067}}) {
    SCOPED_TRACE(c.startTick);
    thread.SetStartTickForTest(c.startTick);
    EXPECT_EQ(thread.GetTargetFrame(), c.target);
  }
}

TEST(SWSimThread, HighlightColoursAndButtonTime) {
  int c[4], k[4];
  TestSWSimThread thread;
  EXPECT_TRUE(thread.SetButtonColors(0x98761234ul, 0x12345678ul));
  thread.GetSelectionColors().GetColor(&c[0], &c[1], &c[2], &c[3]);
  thread.GetSelectionColors().GetContrast(&k[0], &k[1], &k[2], &k[3]);
  EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{9, 8, 7, 6}));
  EXPECT_EQ((std::vector<int>{k[0], k[1], k[2], k[3]}), (std::vector<int>{1, 2, 3, 4}));
  thread.GetActionColors().GetColor(&c[0], &c[1], &c[2], &c[3]);
  EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{1, 2, 3, 4}));
  int high = 0, low = 0;
  CQuillmarkSWSimThread::SplitByte(0xF7, high, low);
  EXPECT_EQ(high, 15);
  EXPECT_EQ(low, 7);

  EXPECT_TRUE(thread.SetButtonPosition(1, 3, 10, 20, 30, 40));
  EXPECT_EQ(thread.GetButtonRect(), MRect(10, 20, 30, 40));
  EXPECT_TRUE(thread.SetButtonState(CSimThread::kButtonSelected));
  EXPECT_EQ(thread.GetButtonState(), CSimThread::kButtonSelected);
  CTimecode time;
  EXPECT_FALSE(thread.GetButtonTime(time));  // buttons not active
  thread.mButtonsActive = true;
  EXPECT_FALSE(thread.GetButtonTime(time));  // no highlight entry
}

// A decoder that records the frames asked for, marks the picture with
// the frame number and answers "no frame" from a given frame on.
class ScriptedDecoder : public CMPeg2Decoder {
 public:
  DecodeStatus DecodeFrame(int32_t frameNumber, uint8_t* frame, bool) override {
    asked.push_back(frameNumber);
    if (frameNumber >= noFrameFrom) return kDecodeNoFrame;
    frame[0] = uint8_t(frameNumber);
    return kDecodeOk;
  }
  std::vector<int32_t> asked;
  int32_t noFrameFrom = 1 << 30;
};

// A widget that counts the pictures it is given.
class SwCountingWidget : public CSimWindowWidget {
 public:
  void Show() override {}
  void Hide() override {}
  void MoveOver(const MRect&) override {}
  void Invalidate() override {}
  void SetFrame(std::shared_ptr<const SSimFrame>) override { ++frames; }
  int frames = 0;
};

// Installs a widget factory for one test; puts the previous one back and
// delivers what the windows left queued, also when the test stops early.
class ScopedWidgetFactory {
 public:
  explicit ScopedWidgetFactory(CThreadSimWindow::WidgetFactory factory)
      : mPrevious(CThreadSimWindow::SetWidgetFactory(std::move(factory))) {}
  ~ScopedWidgetFactory() {
    CThreadSimWindow::SetWidgetFactory(mPrevious);
    CThreadDispatcher::GetThreadDispatcher()->GetQueue().Pump();
  }
  ScopedWidgetFactory(const ScopedWidgetFactory&) = delete;
  ScopedWidgetFactory& operator=(const ScopedWidgetFactory&) = delete;

 private:
  CThreadSimWindow::WidgetFactory mPrevious;
};

TEST(SWSimThread, FramePumpOnTheTestClock) {
  CFakeClock clock;
  CScopedClock installed(clock);
  CThreadDispatcher::GetThreadDispatcher();  // this thread is the interface thread
  SwCountingWidget* widget = nullptr;
  const ScopedWidgetFactory counting([&](CThreadSimWindow*, CSimDesignView*, const SSimWindowCreate&) {
    return widget = new SwCountingWidget;
  });
  const auto pumpQueue = [] { CThreadDispatcher::GetThreadDispatcher()->GetQueue().Pump(); };
  {
    std::unique_ptr<CThreadSimWindow> window(CThreadSimWindow::CreateSimWindow(nullptr));
    TestSWSimThread thread;
    auto decoder = std::make_unique<ScriptedDecoder>();
    ScriptedDecoder& scripted = *decoder;
    scripted.noFrameFrom = 2;
    thread.mVideoDecoder = std::move(decoder);
    thread.mVideoOutput = std::make_unique<CDXVideo>();
    ASSERT_TRUE(thread.mVideoOutput->Init(window.get()));
    thread.mDecodeBuffer.reset(new uint8_t[CQuillmarkSWSimThread::kFrameBufferBytes]());
    thread.mDisplayBuffer.reset(new uint8_t[CQuillmarkSWSimThread::kFrameBufferBytes]());
    thread.mVideoOutput->SetVideoInfo(thread.mDisplayBuffer.get(), 720, 480);
    thread.SetStartTickForTest(0);
    thread.mEndFrame = 100;
    EXPECT_FALSE(thread.Pump(0));  // not playing
    thread.mPlaying.store(true);

    struct SStep {
      int64_t ms;
      std::vector<int32_t> asked;  // every frame asked for so far
      int32_t current;
      bool converted;
      bool more;  // the pump asks for another pass
    };
    // Frame 2 has no picture: from then on the count grows by one in each
    // pass in which a frame is due, however late, and the last picture
    // stays; the pump then rests until something wakes it. Only a new
    // picture is drawn.
    const SStep steps[] = {
        {0, {0}, 0, true, true},           {10, {0}, 0, false, true},        {34, {0, 1}, 1, true, true},
        {40, {0, 1}, 1, false, true},      {67, {0, 1, 2}, 2, true, false},  {100, {0, 1, 2}, 3, true, false},
        {200, {0, 1, 2}, 4, true, false},  {200, {0, 1, 2}, 5, true, false}, {200, {0, 1, 2}, 6, true, false},
        {200, {0, 1, 2}, 6, false, false},
    };
    int passes = 0;
    int drawn = 0;
    for (const SStep& step : steps) {
      SCOPED_TRACE(step.ms);
      clock.Advance(step.ms - clock.NowMilliseconds());
      thread.mDisplayBuffer[0] = 0xEE;  // a conversion overwrites it
      EXPECT_EQ(thread.Pump(passes++), step.more);
      EXPECT_EQ(scripted.asked, step.asked);
      EXPECT_EQ(thread.mCurrentFrame, step.current);
      EXPECT_EQ(thread.mDisplayBuffer[0] != 0xEE, step.converted);
      // The decoder marks frame n with n; frame 1's picture stays after it.
      if (step.converted) {
        EXPECT_EQ(thread.mDisplayBuffer[0], std::min(step.current, 1));
      }
      pumpQueue();
      ASSERT_NE(widget, nullptr);
      drawn += step.converted ? 1 : 0;
      EXPECT_EQ(widget->frames, drawn);
    }
    // A highlight that changes while the picture holds is shown at once.
    thread.mDisplayBuffer[0] = 0xEE;
    thread.RefreshButton();
    EXPECT_FALSE(thread.Pump(passes++));
    EXPECT_NE(thread.mDisplayBuffer[0], 0xEE);
    EXPECT_EQ(thread.mCurrentFrame, 6);
    pumpQueue();
    EXPECT_EQ(widget->frames, drawn + 1);
    thread.mVideoOutput.reset();
  }
}

TEST(SWSimThread, HalfSizeReachesBothDecoders) {
  TestSWSimThread thread;
  thread.mVideoDecoder = std::make_unique<CMPeg2Decoder>();
  thread.mSubPicDecoder = std::make_unique<CAppSPUDecoder>();
  for (const long half : {1L, 0L}) {
    thread.OnSetHalfSize(0, half);
    EXPECT_EQ(thread.mVideoDecoder->mHalfSize, half != 0);
    EXPECT_EQ(thread.mSubPicDecoder->GetDecoderPtr()->GetHalfSize(), half != 0);
    EXPECT_EQ(thread.GetCodedPictureWidth(), half != 0 ? 360 : 720);
    EXPECT_EQ(thread.GetCodedPictureHeight(), half != 0 ? 240 : 480);
  }
}

TEST(SWSimThread, HighlightAreaGoesToTheSubPictureDecoder) {
  TestSWSimThread thread;
  thread.mSubPicDecoder = std::make_unique<CAppSPUDecoder>();
  thread.SetButtonColors(0x32101234ul, 0x32105678ul);
  thread.SetButtonPosition(1, 2, 10, 20, 30, 40);
  struct SCase {
    bool active;
    CSimThread::button_state_t state;
    std::optional<MRect> area;
    int firstContrast;  // colour 1's, the lowest nibble
  };
  // With no button (or buttons not active) the player hands over the 1 x 1
  // area at the origin, which the decoder takes as no highlight at all.
  const SCase cases[] = {
      {false, CSimThread::kButtonSelected, std::nullopt, 0},
      {true, CSimThread::kButtonSelected, MRect(10, 20, 30, 40), 4},
      {true, CSimThread::kButtonNone, std::nullopt, 0},
      {true, CSimThread::kButtonActivated, MRect(10, 20, 30, 40), 8},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << " " << int(c.state));
    thread.mButtonsActive = c.active;
    thread.SetButtonState(c.state);
    const CSP_AreaColor* area = thread.mSubPicDecoder->GetDecoderPtr()->GetButtonArea();
    ASSERT_EQ(area != nullptr, c.area.has_value());
    if (area == nullptr) continue;
    MRect rect;
    _S_SPUPalette entries[4];
    area->Get(&rect, entries);
    EXPECT_EQ(rect, *c.area);
    EXPECT_EQ(entries[0].contrast, c.firstContrast);
  }
}

TEST(SWSimThread, EraseIsHeldBackOnlyWhilePlaying) {
  TestSWSimThread thread;
  const SSimWindowMessage erase{0x14, 0, 0};
  SSimMessageFilter filter{&erase, true};
  EXPECT_TRUE(thread.ListenToMessage(kMessageSimWindowFilter, &filter));
  EXPECT_TRUE(filter.handled);  // left alone while stopped
  EXPECT_TRUE(thread.ListenToMessage(kMessageSimWindowFilter, nullptr));
}

// Plays the track on a running thread and the test clock.
class SWSimThreadPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    mFile = SimFixture();
    mPrevious = CClock::Install(&mClock);
  }
  void TearDown() override { CClock::Install(mPrevious); }
  void Start(TestSWSimThread& thread) {
    thread.SetDesignView(&mView);
    thread.Play();
    ASSERT_TRUE(thread.CreateThread());
  }
  // Moves the clock and waits for the idle pass at the new time (after
  // the timers due by then have fired).
  void AdvanceTo(TestSWSimThread& thread, int64_t ms) {
    mClock.Advance(ms - mClock.NowMilliseconds());
    thread.WaitUntil([&] { return thread.lastIdle >= ms; });
  }
  void Finish(TestSWSimThread& thread) {
    thread.Quit();
    thread.WaitForEnd();
  }

  std::string mFile;
  CFakeClock mClock;
  CClock* mPrevious = nullptr;
  FakeDesignView mView;
};

TEST_F(SWSimThreadPlay, OneEntryEndsAfterItsLength) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TestSWSimThread thread;
  EndRecorder ends(thread);
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 10));
  thread.SetVobStruct(track);
  Start(thread);
  // The first entry's start timer falls due at once (1 ms): playing
  // starts at 1.
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 1);
  EXPECT_TRUE(thread.IsPlaying());
  AdvanceTo(thread, 10033);
  EXPECT_TRUE(ends.ends.empty());
  AdvanceTo(thread, 10034);
  thread.WaitUntil([&] { return !ends.ends.empty(); });
  EXPECT_EQ(ends.ends, (std::vector<int64_t>{10034}));
  thread.Stop(false, false);
  thread.WaitUntil([&] { return ends.stops == 1; });
  EXPECT_FALSE(thread.IsPlaying());
  AdvanceTo(thread, 30000);
  Finish(thread);
  EXPECT_EQ(ends.ends.size(), 1u);
}

TEST_F(SWSimThreadPlay, TwoEntriesEndOnceAtTheSecondsEnd) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TestSWSimThread thread;
  EndRecorder ends(thread);
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 1));
  track.AddVideo(Video(mFile, 1, 1));
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 1);
  EXPECT_TRUE(thread.IsPlaying());
  // The second starts 31 frames (1033 ms) after the first, when the
  // first's end falls due too; its own end comes 1033 ms later.
  AdvanceTo(thread, 1034);
  EXPECT_TRUE(ends.ends.empty());
  AdvanceTo(thread, 2066);
  EXPECT_TRUE(ends.ends.empty());
  AdvanceTo(thread, 2067);
  AdvanceTo(thread, 5000);
  Finish(thread);
  EXPECT_EQ(ends.ends, (std::vector<int64_t>{2067}));
}

TEST_F(SWSimThreadPlay, StopEndsThePlayAndNoEntryTimerFiresAfterIt) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TestSWSimThread thread;
  EndRecorder ends(thread);
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 10));
  track.AddVideo(Video(mFile, 10, 10));
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 5000);
  EXPECT_TRUE(thread.IsPlaying());
  thread.Stop(false, true);
  thread.WaitUntil([&] { return ends.stops == 1; });
  EXPECT_FALSE(thread.IsPlaying());
  AdvanceTo(thread, 40000);
  Finish(thread);
  EXPECT_TRUE(ends.ends.empty());
  EXPECT_EQ(ends.stops, 1);
}

TEST_F(SWSimThreadPlay, AudioEntriesStartOnTheirOwnTimers) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TestSWSimThread thread;
  thread.recordAudio = true;
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 30));
  for (int32_t start : {5, 15}) {
    auto* audio = new SAudioStruct;
    audio->mFile = SimSpec("/a" + std::to_string(start) + ".ac3");
    audio->mPlacement = SimSpan(start, 5);
    audio->mInPoint = SimTime(1);
    track.AddAudio(0, audio);
  }
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  // The first starts 151 frames (5 s) after the track start, the second
  // 301 frames (10 s) after the first; each ends 151 frames after its
  // start.
  for (int64_t ms : {5032, 5033, 10065, 10066, 15065, 15066, 20098, 20099, 30000}) AdvanceTo(thread, ms);
  Finish(thread);
  // The setup's stop first; each entry from its in-point for 150 frames.
  using Play = TestSWSimThread::SAudioPlay;
  const std::vector<Play> expected = {{0, "", 0, 0},
                                      {5033, "/a5.ac3", 30, 179},
                                      {10066, "", 0, 0},
                                      {15066, "/a15.ac3", 30, 179},
                                      {20099, "", 0, 0}};
  EXPECT_EQ(thread.audio, expected);
}

TEST_F(SWSimThreadPlay, MissingAudioFileStopsOnlyTheAudio) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  SimulationErrors errors;
  TestSWSimThread thread;
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 10));
  auto* audio = new SAudioStruct;
  audio->mFile = SimSpec("/nonexistent/missing.ac3");
  audio->mPlacement = SimSpan(0, 5);
  track.AddAudio(0, audio);
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 1000);
  EXPECT_TRUE(thread.IsPlaying());
  Finish(thread);
  EXPECT_EQ(errors.Texts(),
            (std::vector<std::string>{"Audio File \"/nonexistent/missing.ac3\" does not exist."}));
}

TEST_F(SWSimThreadPlay, StillShowShowsEachEntryOnRequestAndEndsAfterTheLast) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TestSWSimThread thread;
  EndRecorder ends(thread);
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 1));
  track.AddVideo(Video(mFile, 1, 1));
  thread.SetVobStruct(track);
  thread.SetStillShow(true);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 1);
  AdvanceTo(thread, 5000);  // no end timer in still-show mode
  EXPECT_EQ(thread.videoPlays, 1);
  EXPECT_TRUE(ends.ends.empty());
  // The request sets a 1 ms timer once the thread takes it, which may be
  // after one clock step or two: step the clock until the entry plays.
  thread.NextStillShow();
  for (int64_t ms = 5001; ms < 5100; ++ms) {
    AdvanceTo(thread, ms);
    std::lock_guard lock(thread.mutex);
    if (thread.videoPlays == 2) break;
  }
  thread.WaitUntil([&] { return thread.videoPlays == 2; });
  EXPECT_TRUE(ends.ends.empty());
  thread.NextStillShow();
  thread.WaitUntil([&] { return ends.ends.size() == 1; });
  Finish(thread);
  EXPECT_EQ(thread.videoPlays, 2);
}

TEST_F(SWSimThreadPlay, MissingVideoFileStopsThePlay) {
  SimulationErrors errors;
  TestSWSimThread thread;
  EndRecorder ends(thread);
  STrackStruct track;
  track.AddVideo(Video("/nonexistent/missing.m2v", 0, 10));
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 20000);
  Finish(thread);
  EXPECT_EQ(
      errors.Texts(),
      (std::vector<std::string>{"Video File \"/nonexistent/missing.m2v\" does not exist. Play stopped."}));
  EXPECT_TRUE(ends.ends.empty());
  EXPECT_FALSE(thread.IsPlaying());
}

SSubPicStruct* SubPic(const std::string& file, int32_t start, int32_t length, bool timedEnd, bool forced) {
  auto* subPic = new SSubPicStruct;
  subPic->mFile = SimSpec(file);
  subPic->mPlacement = SimSpan(start, length);
  subPic->mTimedEnd = timedEnd;
  subPic->mForced = forced;
  return subPic;
}

SAudioStruct* Audio(const std::string& file, int32_t start, int32_t length, int32_t inPoint) {
  auto* audio = new SAudioStruct;
  audio->mFile = SimSpec(file);
  audio->mPlacement = SimSpan(start, length);
  audio->mInPoint = SimTime(inPoint);
  return audio;
}

TEST_F(SWSimThreadPlay, SubPicturesEndOnlyWhenTimedAndMissingFilesAreReported) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  SimulationErrors errors;
  TestSWSimThread thread;
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 30));
  track.AddSubPic(0, SubPic("/nonexistent/timed.sup", 5, 5, true, false));
  track.AddSubPic(0, SubPic("/nonexistent/open.sup", 15, 5, false, true));
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  // The first starts 151 frames after the track start and ends 151 frames
  // later; the second starts 301 frames after the first and stays on.
  for (int64_t ms : {5033, 10066, 15066, 20099, 30000}) AdvanceTo(thread, ms);
  Finish(thread);
  using Play = TestSWSimThread::SSubPicPlay;
  const std::vector<Play> expected = {{0, "", false, 0},
                                      {5033, "/nonexistent/timed.sup", false, 0},
                                      {10066, "", false, 0},
                                      {15066, "/nonexistent/open.sup", true, 0}};
  EXPECT_EQ(thread.subPics, expected);
  EXPECT_EQ(errors.Texts(),
            (std::vector<std::string>{"Subpicture File \"/nonexistent/timed.sup\" does not exist.",
                                      "Subpicture File \"/nonexistent/open.sup\" does not exist."}));
}

TEST_F(SWSimThreadPlay, SwitchingStreamsMidPlay) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  SimulationErrors errors;
  TestSWSimThread thread;
  thread.recordAudio = true;
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 30));
  track.AddAudio(0, Audio("/a1.ac3", 5, 10, 1));
  track.AddAudio(1, Audio("/b.ac3", 0, 20, 0));
  track.AddSubPic(0, SubPic("/nonexistent/s1.sup", 2, 10, true, false));
  track.AddSubPic(1, SubPic("/nonexistent/s2.sup", 1, 10, true, false));
  track.AddSubPic(1, SubPic("/nonexistent/s3.sup", 9, 2, false, false));
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 1);
  AdvanceTo(thread, 2033);
  AdvanceTo(thread, 5033);
  AdvanceTo(thread, 8000);

  // Audio: stream 2's entry is running at 8 s (239 frames after the play
  // began at 1 ms): it plays from there; stream 1's end no longer falls.
  thread.SetAudio(2);
  thread.ChangeSetting(kSettingAudioStream);
  thread.WaitUntil([&] { return thread.audio.size() >= 3; });
  // Sub-pictures: the running one goes off, stream 2's running entry is
  // not resumed, its next one is scheduled from the play time.
  thread.SetSubPic(2);
  thread.ChangeSetting(kSettingSubPicStream);
  thread.WaitUntil([&] { return thread.subPics.size() >= 3; });
  // s3 is due at 9066 (32 frames after the play time): not before 9 s,
  // and taken by a jump of the clock past it; stream 1's ends (at 10066
  // and 12066) no longer fall.
  AdvanceTo(thread, 9000);
  EXPECT_EQ(thread.subPics.size(), 3u);
  AdvanceTo(thread, 16000);
  Finish(thread);

  using APlay = TestSWSimThread::SAudioPlay;
  const std::vector<APlay> audio = {{0, "", 0, 0}, {5033, "/a1.ac3", 30, 329}, {8000, "/b.ac3", 239, 838}};
  EXPECT_EQ(thread.audio, audio);
  using SPlay = TestSWSimThread::SSubPicPlay;
  const std::vector<SPlay> subPics = {{0, "", false, 0},
                                      {2033, "/nonexistent/s1.sup", false, 0},
                                      {8000, "", false, 0},
                                      {16000, "/nonexistent/s3.sup", false, 0}};
  EXPECT_EQ(thread.subPics, subPics);
}

TEST_F(SWSimThreadPlay, DecoderRefusingALaterEntryEndsPlayingWithoutABroadcast) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TestSWSimThread thread;
  thread.refuseVideo = "/refused.m2v";
  EndRecorder ends(thread);
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 1));
  track.AddVideo(Video("/refused.m2v", 1, 1));
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 1);
  EXPECT_TRUE(thread.IsPlaying());
  AdvanceTo(thread, 1034);
  thread.WaitUntil([&] { return thread.videoPlays == 2; });
  EXPECT_FALSE(thread.IsPlaying());
  AdvanceTo(thread, 10000);
  Finish(thread);
  EXPECT_TRUE(ends.ends.empty());
  EXPECT_EQ(ends.stops, 0);
}

TEST_F(SWSimThreadPlay, HighlightEntriesReachTheNavigatorAndEndAfterTheirLength) {
  QM_REQUIRE_JUDGE(!mFile.empty(), "ffmpeg, ffprobe or mpeg2enc");
  TestSWSimThread thread;
  STrackStruct track;
  track.AddVideo(Video(mFile, 0, 30));
  auto* highlight = new SHighlightStruct;
  highlight->mPlacement = SimSpan(2, 3);
  highlight->mTimedEnd = true;
  highlight->mButtonTime = SimTime(7, 5);
  track.AddHighlight(highlight);
  thread.SetVobStruct(track);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 1);
  CTimecode time;
  EXPECT_FALSE(thread.GetButtonTime(time));
  // It starts 61 frames after the track start and ends 91 frames later.
  AdvanceTo(thread, 2033);
  const auto* entry = static_cast<SHighlightStruct*>(STrackStruct::ItemAt(thread.mTrack.mHighlights, 1));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(thread.GetButtonNavigation()->GetHighlight(), entry);
  ASSERT_TRUE(thread.GetButtonTime(time));
  EXPECT_EQ(time.GetTotalFrame(), SimTime(7, 5).GetTotalFrame());
  AdvanceTo(thread, 5065);
  EXPECT_TRUE(thread.GetButtonTime(time));
  AdvanceTo(thread, 5066);
  EXPECT_FALSE(thread.GetButtonTime(time));
  EXPECT_EQ(thread.GetButtonState(), CSimThread::kButtonNone);
  Finish(thread);
}

TEST_F(SWSimThreadPlay, EmptyTrackPlaysNothing) {
  TestSWSimThread thread;
  EndRecorder ends(thread);
  Start(thread);
  thread.WaitUntil([&] { return thread.lastIdle >= 0; });
  AdvanceTo(thread, 20000);
  EXPECT_FALSE(thread.IsPlaying());
  Finish(thread);
  EXPECT_TRUE(ends.ends.empty());
}

}  // namespace

namespace {

TEST(SWSimThreadRealClock, ATrackStartsReportsItsEndAndStops) {
  const std::string file = SimFixture();
  QM_REQUIRE_JUDGE(!file.empty(), "ffmpeg, ffprobe or mpeg2enc");
  FakeDesignView view;
  TestSWSimThread thread;
  EndRecorder ends(thread);
  STrackStruct track;
  track.AddVideo(Video(file, 0, 0));  // one frame: its end is reported 33 ms after the start
  thread.SetVobStruct(track);
  thread.SetDesignView(&view);
  thread.Play();
  ASSERT_TRUE(thread.CreateThread());
  thread.WaitUntil([&] { return !ends.ends.empty(); });
  thread.Stop(false, true);
  thread.WaitUntil([&] { return ends.stops == 1; });
  EXPECT_FALSE(thread.IsPlaying());
  thread.Quit();
  thread.WaitForEnd();
  EXPECT_EQ(ends.ends.size(), 1u);
}

}  // namespace
