// The hardware player thread: the board probe here (no board), a player
// started without a board, and with a recording decoder for board kinds 1
// and 2: the calls of a play in order, the attribute words, setting
// changes by board, pause, palette and volume, the highlight timing on the
// test clock, the button time, the stop's file handling and the window
// messages.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "Clock.h"
#include "FakeCinemasterDriver.h"
#include "HDecoder.h"
#include "HWSimThread.h"
#include "NavigationButton.h"
#include "SyntheticVob.h"
#include "NullSimWidget.h"
#include "SimDesignView.h"
#include "ThreadDispatcher.h"
#include "ThreadSimWindow.h"

namespace {

using Calls = std::vector<std::string>;

// Records every call as a line of text.
class RecordingDecoder : public CHDecoder {
 public:
  // The list is a reference to the test's own. When the decoder runs on a player thread, the test
  // must wait for that thread's end before it reads the list.
  explicit RecordingDecoder(Calls& calls) : mCalls(calls) {}
  void AddListener(LListener*) override { Note("AddListener"); }
  bool CheckMessage(unsigned message, unsigned wParam, long) override {
    Note("CheckMessage " + std::to_string(message) + " " + std::to_string(wParam));
    // Only message 0x400 counts as handled, so a test can see both answers passed on.
    return message == 0x400;
  }
  bool OpenFile(const char16_t* path) override {
    Note("OpenFile " + MString(path).ToUtf8());
    return openAnswer;
  }
  void CloseFile(bool discard) override { Note("CloseFile " + std::to_string(discard)); }
  uint32_t Play(int64_t from, int64_t to) override {
    Note("Play " + std::to_string(from) + " " + std::to_string(to));
    return 0;
  }
  uint32_t Stop() override {
    Note("Stop");
    return 0;
  }
  uint32_t SpareOperation1() override { return 0; }
  bool SpareOperation2() override { return false; }
  uint32_t SpareOperation3() override { return 0; }
  void SpareOperation4() override {}
  uint32_t SpareOperation5() override { return 0; }
  uint32_t SpareOperation6() override { return 0; }
  uint32_t SpareOperation7() override { return 0; }
  void SetPlaybackSpeed(unsigned short speed) override { Note("SetPlaybackSpeed " + std::to_string(speed)); }
  uint32_t SetSubPicturePalette(const unsigned long* palette) override {
    // Copies the entries because the caller's array may be gone when the test looks at them. The
    // array must hold 16.
    palette16.assign(palette, palette + 16);
    Note("SetSubPicturePalette");
    return 0;
  }
  bool SetButtonPosition(uint16_t, uint16_t button, uint16_t, uint16_t, uint16_t, uint16_t) override {
    Note("SetButtonPosition " + std::to_string(button));
    return true;
  }
  bool SetButtonState(int state, int a, int b) override {
    Note("SetButtonState " + std::to_string(state) + " " + std::to_string(a) + " " + std::to_string(b));
    return true;
  }
  void GetCurrentPlaybackLocation(int64_t& location) override {
    Note("GetCurrentPlaybackLocation");
    // Differs from the section's start, 2048, so a play that resumes here can be told from one
    // that starts again.
    location = 6144;
  }
  void EnableSubPic(bool on) override { Note("EnableSubPic " + std::to_string(on)); }
  bool SetAngleFlag(decode_seamless_flag_t flag) override {
    Note("SetAngleFlag " + std::to_string(flag));
    return true;
  }
  bool ChangeAngle(int angle) override {
    Note("ChangeAngle " + std::to_string(angle));
    return true;
  }
  bool SetAudioStream(int stream) override {
    Note("SetAudioStream " + std::to_string(stream));
    return true;
  }
  bool SetSubPicStream(int stream) override {
    Note("SetSubPicStream " + std::to_string(stream));
    return true;
  }
  bool SetStreamAttributes(uint16_t video, uint16_t audioStream, uint16_t audio, uint16_t subPicture,
                           uint16_t sp, DisplayPresentationMode mode) override {
    char text[96];
    std::snprintf(text, sizeof text, "SetStreamAttributes %X %u %X %X %u %d", video, audioStream, audio,
                  subPicture, sp, mode);
    Note(text);
    return true;
  }
  bool SetVolume(uint16_t left, uint16_t right) override {
    Note("SetVolume " + std::to_string(left) + " " + std::to_string(right));
    return true;
  }
  unsigned long GetSpSynca(int) override { return 0; }
  void SetStillShowPlay(bool on) override { Note("SetStillShowPlay " + std::to_string(on)); }
  bool SetButtonColors(unsigned long, unsigned long) override { return true; }
  void SetDrawRect(const MRect*, bool move) override { Note("SetDrawRect " + std::to_string(move)); }
  // Hands out the decoder's own array. A test fills it beforehand to choose the highlight the
  // player will find.
  void GetHighlightInfo(uint8_t** info) override {
    Note("GetHighlightInfo");
    *info = highlight;
  }
  void SetDisplayShape(decoder_tv_shape_t shape) override {
    Note("SetDisplayShape " + std::to_string(shape));
  }
  void SetOutputMode(int mode) override { Note("SetOutputMode " + std::to_string(mode)); }

  bool openAnswer = true;
  std::vector<unsigned long> palette16;
  uint8_t highlight[2048] = {};

 private:
  void Note(const std::string& line) { mCalls.push_back(line); }
  Calls& mCalls;
};

using FakeDesignView = CFixedDesignView;

class HwCountingWidget : public CSimWindowWidget {
 public:
  void Show() override {}
  void Hide() override {}
  void MoveOver(const MRect&) override {}
  void Invalidate() override { ++invalidations; }
  void SetFrame(std::shared_ptr<const SSimFrame>) override {}
  int invalidations = 0;
};

// The player with its handlers reachable and its button timers recorded.
class TestHWThread : public CQuillmarkHWSimThread {
 public:
  using CQuillmarkHWSimThread::mButtonsActive;
  using CQuillmarkHWSimThread::mCellStillTime;
  using CQuillmarkHWSimThread::mDecoder;
  using CQuillmarkHWSimThread::mDummyMode;
  using CQuillmarkHWSimThread::mHighlightStart;
  using CQuillmarkHWSimThread::mHighlightReceivedTick;
  using CQuillmarkHWSimThread::mHighlightTaken;
  using CQuillmarkHWSimThread::mPlayStart;
  using CQuillmarkHWSimThread::mPlaying;
  using CQuillmarkHWSimThread::OnChangeColorPalette;
  using CQuillmarkHWSimThread::OnChangeSetting;
  using CQuillmarkHWSimThread::OnPause;
  using CQuillmarkHWSimThread::OnPlay;
  using CQuillmarkHWSimThread::OnSetVolume;
  // Both timer setups are replaced by a line of text, so no real timer is started and the delays
  // in milliseconds can be compared.
  void SetupButtonStartTimer(int32_t ms, void*) override { timers.push_back("start " + std::to_string(ms)); }
  void SetupButtonEndTimer(int32_t ms) override { timers.push_back("end " + std::to_string(ms)); }
  std::vector<std::string> timers;
};

// Sets the board kind as the probe would and restores it.
class BoardScope {
 public:
  // The board kind is a static member shared by the whole process, so a value left behind would
  // change later tests.
  explicit BoardScope(int board) : mPrevious(CQuillmarkHWSimThread::s_iHardware) {
    CQuillmarkHWSimThread::s_iHardware = board;
  }
  ~BoardScope() { CQuillmarkHWSimThread::s_iHardware = mPrevious; }

 private:
  int mPrevious;
};

// Installs a decoder factory for one test and restores the previous one,
// also when the test stops early.
class ScopedDecoderFactory {
 public:
  // SetDecoderFactory installs the new factory and returns the one it replaces, which is what the
  // destructor puts back.
  explicit ScopedDecoderFactory(CQuillmarkHWSimThread::DecoderFactory factory)
      : mPrevious(CQuillmarkHWSimThread::SetDecoderFactory(std::move(factory))) {}
  ~ScopedDecoderFactory() { CQuillmarkHWSimThread::SetDecoderFactory(mPrevious); }
  // A copy would restore the previous factory a second time, and too early.
  ScopedDecoderFactory(const ScopedDecoderFactory&) = delete;
  ScopedDecoderFactory& operator=(const ScopedDecoderFactory&) = delete;

 private:
  CQuillmarkHWSimThread::DecoderFactory mPrevious;
};

// A player with a window over a fake view and a recording decoder.
class HWPlayer : public ::testing::Test {
 protected:
  // Builds a player whose thread is never started: the tests call its handlers directly, so the
  // handlers and the recorded calls run on the test's own thread.
  void SetUp() override {
    CThreadDispatcher::GetThreadDispatcher();
    // The factory keeps the widget's address, so a test can count its repaints. The fixture does
    // not delete the widget.
    mPreviousFactory = CThreadSimWindow::SetWidgetFactory(
        [this](CThreadSimWindow*, CSimDesignView*, const SSimWindowCreate&) {
          return mWidget = new HwCountingWidget;
        });
    mThread = std::make_unique<TestHWThread>();
    mThread->SetDesignView(&mView);
    // Runs what was queued for the dispatcher, since nothing else pumps that queue in these tests.
    Drain();
    auto decoder = std::make_unique<RecordingDecoder>(mCalls);
    // The plain pointer is kept for the tests, while the player becomes the decoder's owner. It is
    // valid only as long as the player keeps this decoder.
    mDecoder = decoder.get();
    mThread->mDecoder = std::move(decoder);
    mThread->SetVobFile(MFileSpecWin(u"/dvd/title.vob"), 2048, 40960);
    // The player counts streams from 1 and the decoder from 0, so audio 2 and sub-picture 3 show
    // up in the recorded calls as 1 and 2.
    mThread->SetAudio(2);
    mThread->SetSubPic(3);
    mThread->SetVOBStreamType(static_cast<vob_type_t>(3));
  }
  void TearDown() override {
    // The view is detached and the player destroyed while view, clock and call list still exist.
    // The last Drain then runs what this has queued.
    mThread->SetDesignView(nullptr);
    mThread.reset();
    CThreadSimWindow::SetWidgetFactory(mPreviousFactory);
    Drain();
  }
  static void Drain() { CThreadDispatcher::GetThreadDispatcher()->GetQueue().Pump(); }
  // Returns the calls since the last Take and leaves the list empty, so each check sees only its
  // own step.
  Calls Take() {
    Calls calls;
    calls.swap(mCalls);
    return calls;
  }

  // The clock is declared before its scope, so it outlives the time in which it is installed.
  CFakeClock mClock;
  CScopedClock mInstalled{mClock};
  FakeDesignView mView;
  CThreadSimWindow::WidgetFactory mPreviousFactory;
  HwCountingWidget* mWidget = nullptr;
  Calls mCalls;
  RecordingDecoder* mDecoder = nullptr;
  std::unique_ptr<TestHWThread> mThread;
};

TEST(HWSimThread, HereNoBoardIsFoundAndAPlayerWithoutOneEndsAtItsStart) {
  // Initialize works on the process-wide library object and driver state, so both are saved here
  // and put back for the other tests.
  CLibraryCinemaster* previousLibrary = CLibraryCinemaster::gObj;
  const SCinemasterDriver previousState = CinemasterDriver();
  CLibraryCinemaster::gObj = nullptr;
  // Starts from a kind other than 0, so the 0 checked below must have been written by the probe.
  BoardScope board(2);
  EXPECT_EQ(CQuillmarkHWSimThread::Initialize(), 0);
  EXPECT_FALSE(CQuillmarkHWSimThread::IsHardware());
  EXPECT_EQ(CQuillmarkHWSimThread::GetHardwareId(), 0);
  // Removes what the probe may have created before the saved pointer goes back. Deleting a null
  // pointer does nothing.
  delete CLibraryCinemaster::gObj;
  CLibraryCinemaster::gObj = previousLibrary;
  CinemasterDriver() = previousState;

  // Board 0: the thread ends in its start and asks for no decoder; the
  // driver sees no call.
  fakecinemaster::CFakeDriverScope driver;
  int made = 0;
  // The board kind is still the 0 left by Initialize above, so the second half of this test
  // depends on the first.
  const ScopedDecoderFactory counting([&](int, CQuillmarkHWSimThread&) -> CHDecoder* {
    ++made;
    return nullptr;
  });
  CQuillmarkHWSimThread thread;
  ASSERT_TRUE(thread.CreateThread());
  thread.WaitForEnd();
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(driver.Take().empty());
}

TEST(HWSimThread, ABoardsDecoderGetsTheRectangleAndTheListenerAtTheStart) {
  for (const int board : {1, 2}) {
    BoardScope scope(board);
    Calls calls;
    int asked = 0;
    const ScopedDecoderFactory recording([&](int kind, CQuillmarkHWSimThread&) -> CHDecoder* {
      asked = kind;
      return new RecordingDecoder(calls);
    });
    CQuillmarkHWSimThread thread;
    ASSERT_TRUE(thread.CreateThread());
    // Quit is asked for right after the thread is created, yet the start must still run through
    // and make both of its calls.
    thread.Quit();
    // The calls were recorded on the player's thread, so they may be read only after it has ended.
    thread.WaitForEnd();
    EXPECT_EQ(asked, board);
    EXPECT_EQ(calls, (Calls{"SetDrawRect 0", "AddListener"}));
  }
}

TEST_F(HWPlayer, APlayCallsTheDecoderInOrder) {
  // The rows differ in three ways: a player already playing stops first; a sub-picture that is
  // switched off loses the 0x40 bit, so 42 becomes 2; and of the output modes 1, 2 and 4 only mode
  // 1 reaches the decoder as 1, the others as 0.
  struct {
    int board;
    int outputMode;
    bool enabled;
    bool playing;
    Calls calls;
  } cases[] = {
      {1,
       2,
       true,
       false,
       {"OpenFile /dvd/title.vob", "SetStreamAttributes 4300 1 1 42 0 0", "SetAngleFlag 1",
        "SetVolume 5000 5000", "SetPlaybackSpeed 1000", "SetStillShowPlay 0", "SetOutputMode 0",
        "Play 2048 40960"}},
      {2,
       1,
       false,
       true,
       {"Stop", "OpenFile /dvd/title.vob", "SetStreamAttributes 4300 1 1 2 0 0", "SetAngleFlag 1",
        "SetVolume 5000 5000", "SetPlaybackSpeed 1000", "SetStillShowPlay 0", "SetOutputMode 1",
        "Play 2048 40960"}},
      {2,
       4,
       true,
       false,
       {"OpenFile /dvd/title.vob", "SetStreamAttributes 4300 1 1 42 0 0", "SetAngleFlag 1",
        "SetVolume 5000 5000", "SetPlaybackSpeed 1000", "SetStillShowPlay 0", "SetOutputMode 0",
        "Play 2048 40960"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    BoardScope board(c.board);
    mThread->EnableSubPic(c.enabled);
    // Names the base class's version, so an override in the player is passed over and the setting
    // is stored without further effect.
    mThread->CSimThread::SetDisplayOutputMode(static_cast<display_output_mode_t>(c.outputMode));
    mThread->mPlaying.store(c.playing);
    mThread->OnPlay(0, 0);
    EXPECT_EQ(Take(), c.calls);
    EXPECT_TRUE(mThread->IsPlaying());
  }
  // A file the board does not open: nothing more, not playing.
  mThread->mPlaying.store(false);
  mDecoder->openAnswer = false;
  mThread->OnPlay(0, 0);
  EXPECT_EQ(Take(), (Calls{"OpenFile /dvd/title.vob"}));
  EXPECT_FALSE(mThread->IsPlaying());
}

TEST_F(HWPlayer, AttributeWordsFromTheSettings) {
  // The word is put together from separate parts. Comparing the rows, encode type 0 gives 0x4000,
  // resolution 1 gives 0x1000, wide gives 0x0E00 and size 5 gives 0x08, which together make 0x5E08
  // in the first row.
  struct {
    int resolution, encode, size;
    decoder_tv_shape_t mode;
    uint16_t word;
    DisplayPresentationMode presentation;
  } video[] = {
      {1, 0, 5, kTvShapeWide, 0x5E08, kPresentationWide},
      {0, 1, 0, kTvShapeNormal, 0x0300, kPresentationNormal},
      {0, 0, 2, kTvShapeLetterbox, 0x4C10, kPresentationLetterbox},
      {1, 1, 7, kTvShapePanScan, 0x1C18, kPresentationPanScan},
  };
  for (const auto& v : video) {
    mThread->SetResolution(static_cast<resolution_t>(v.resolution));
    mThread->SetEncodeType(static_cast<video_encode_t>(v.encode));
    mThread->SetSizeType(static_cast<video_size_t>(v.size));
    mThread->CSimThread::SetDisplayMode(v.mode);
    EXPECT_EQ(mThread->GetVideoSetting(), v.word) << std::hex << v.word;
    EXPECT_EQ(mThread->GetPresentationMode(), v.presentation);
  }
  // The index is the audio type. The type changes only the top three bits while the lowest bit
  // stays set, and type 5 gets the same word as type 0.
  const uint16_t audio[] = {0x0001, 0x4001, 0x6001, 0x8001, 0xA001, 0x0001};
  for (int type = 0; type < 6; ++type) {
    mThread->SetAudioType(static_cast<audio_encode_t>(type));
    EXPECT_EQ(mThread->GetAudioSetting(), audio[type]) << type;
  }
  // The index is the VOB type. Types 0, 1 and 6 belong to no block.
  const decode_seamless_flag_t blocks[] = {kNoBlock,    kNoBlock,  kSeamlessAngle, kNonSeamlessAngle,
                                           kMultiStory, kParental, kNoBlock};
  for (int type = 0; type < 7; ++type) {
    mThread->SetVOBStreamType(static_cast<vob_type_t>(type));
    EXPECT_EQ(mThread->GetVobType(), blocks[type]) << type;
  }
}

TEST_F(HWPlayer, SettingChangesByBoard) {
  mThread->SetAngle(3);
  // On board 1 a change makes one call. Where two flags are set the rows show which one wins:
  // angle before audio stream, audio stream before sub-picture on, and that before the sub-picture
  // stream. On board 2 a changed audio stream alone restarts the play from the current position to
  // the old end, while together with the sub-picture stream it only sends the attributes again.
  struct {
    int board;
    bool playing;
    long what;
    Calls calls;
  } cases[] = {
      {1, true, kSettingAngle | kSettingAudioStream, {"ChangeAngle 3"}},
      {1, true, kSettingAudioStream | kSettingSubPicOn, {"SetAudioStream 1"}},
      {1, true, kSettingSubPicOn | kSettingSubPicStream, {"EnableSubPic 1"}},
      {1, true, kSettingSubPicStream, {"SetSubPicStream 2"}},
      {1, true, kSettingDisplayMode, {"SetDisplayShape 8"}},
      {1, true, kSettingAudioOn, {"SetStreamAttributes 4300 1 1 42 0 0"}},
      {2,
       true,
       kSettingAudioStream,
       {"GetCurrentPlaybackLocation", "Stop", "SetStreamAttributes 4300 1 1 42 0 0", "Play 6144 40960"}},
      {2, false, kSettingAudioStream, {}},
      {2, true, kSettingAngle, {"ChangeAngle 3", "SetStreamAttributes 4300 1 1 42 0 0"}},
      {2, true, kSettingAudioStream | kSettingSubPicStream, {"SetStreamAttributes 4300 1 1 42 0 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.board << " " << c.what);
    BoardScope board(c.board);
    // The board 2 row that is not playing must make no call at all, so this is set anew for each
    // row.
    mThread->mPlaying.store(c.playing);
    mThread->OnChangeSetting(0, c.what);
    EXPECT_EQ(Take(), c.calls);
  }
}

TEST_F(HWPlayer, PausePaletteAndVolume) {
  BoardScope board(2);
  mThread->mPlaying.store(true);
  // On board 2 a pause makes no decoder call and the player still counts as playing.
  mThread->OnPause(0, 0);
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(mThread->IsPlaying());

  CColorArray palette(16);
  // Gives the 16 entries different colours, so an entry in the wrong place would be noticed. Entry
  // 10 is 160, 95, 144, the blue being 400 % 256.
  for (int i = 0; i < 16; ++i) palette.SetAtRGB(i, 16 * i, 255 - 16 * i, (40 * i) % 256);
  mThread->ChangeColorPalette(palette);  // stored (the post goes nowhere: no loop runs)
  mThread->OnChangeColorPalette(0, 0);
  EXPECT_EQ(Take(), (Calls{"SetSubPicturePalette"}));
  ASSERT_EQ(mDecoder->palette16.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    int y = 0, cr = 0, cb = 0;
    palette.GetAtYC(i, y, cr, cb);
    // An entry is packed as Y, Cr, Cb from the top byte down with the low byte zero: Y 0x51, Cr
    // 0xF0 and Cb 0x5A make 0x51F05A00.
    EXPECT_EQ(mDecoder->palette16[static_cast<size_t>(i)], static_cast<unsigned long>(y) << 24 |
                                                               static_cast<unsigned long>(cr) << 16 |
                                                               static_cast<unsigned long>(cb) << 8)
        << i;
  }
  mThread->SetVolume(7);
  mThread->OnSetVolume(0, 0);
  // The player's volume is multiplied by 1000 and sent to both sides, so 7 becomes 7000 twice.
  EXPECT_EQ(Take(), (Calls{"SetVolume 7000 7000"}));
}

// An HLI general part: status, start, end and select end in 90 kHz ticks.
std::vector<uint8_t> HighlightBlock(int status, uint32_t start, uint32_t selectEnd) {
  std::vector<uint8_t> hli(694, 0);
  const auto put32 = [&](size_t at, uint32_t v) {
    // The times are stored with the high byte first whatever the machine's own order: 900000 is
    // 0x000DBBA0 and becomes 00 0D BB A0.
    for (int i = 0; i < 4; ++i) hli[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  // Only the low byte of the status is set, at offset 1. The times follow at offsets 2, 6 and 10.
  hli[1] = static_cast<uint8_t>(status);
  put32(2, start);
  // The end is put 30 seconds after the start, which is 2700000 ticks.
  put32(6, start + 90000 * 30);
  put32(10, selectEnd);
  return hli;
}

TEST_F(HWPlayer, HighlightTimingOnTheTestClock) {
  // The highlight's start is 900000 ticks, or 10 s, in every row, and 1800000 ticks are 20 s. In
  // the last row the end is 20 + 0 - 12 = 8 s away. A highlight shown at once still gets a start
  // timer of 500 ms.
  struct {
    int64_t arrivesAfterMs;
    uint32_t selectEnd;  // ticks
    int32_t cellStill;
    std::vector<std::string> timers;
  } cases[] = {
      // 10 s, 3 s after the start: 7 s to wait; the select end (20 s) plus
      // the still (2 s) is 19 s away.
      {3000, 1800000, 2, {"start 7000", "end 19000"}},
      // 1 s after the start: at once; the select end becomes relative to the
      // highlight start: 10 s + 2 s - 1 s.
      {1000, 1800000, 2, {"start 500", "end 11000"}},
      // The same without a select end: no end timer.
      {1000, 0, 2, {"start 500"}},
      // An infinite still sets no end timer.
      {3000, 1800000, 255, {"start 7000"}},
      // Arriving after the start time: at once.
      {12000, 1800000, 0, {"start 500", "end 8000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrivesAfterMs);
    // The play's start is kept in whole seconds.
    mThread->mPlayStart = static_cast<uint32_t>(mClock.NowMilliseconds() / 1000);
    // Cleared for each row, so every one starts as the first highlight of a play.
    mThread->mHighlightTaken = false;
    mThread->mCellStillTime = c.cellStill;
    mThread->timers.clear();
    mClock.Advance(c.arrivesAfterMs);
    const std::vector<uint8_t> hli = HighlightBlock(1, 900000, c.selectEnd);
    mThread->SetVobHighlightInfo(hli.data());
    EXPECT_EQ(mThread->timers, c.timers);
    EXPECT_TRUE(mThread->mHighlightTaken);
    // Stored in seconds: 900000 / 90000 = 10.
    EXPECT_EQ(mThread->mHighlightStart, 10);
    // Since the play's start drops the fraction of a second, each row must begin on a whole
    // second, or its delays would be off by that fraction.
    mClock.Advance(1000 - mClock.NowMilliseconds() % 1000);  // the next whole second
  }
  // Status 2 is ignored once a highlight was taken; status 1 always taken;
  // other statuses never.
  struct {
    int status;
    bool taken;
    bool set;
  } statuses[] = {{2, true, false}, {2, false, true}, {1, true, true}, {0, false, false}, {3, false, false}};
  for (const auto& s : statuses) {
    mThread->mHighlightTaken = s.taken;
    mThread->timers.clear();
    const std::vector<uint8_t> hli = HighlightBlock(s.status, 900000, 0);
    mThread->SetVobHighlightInfo(hli.data());
    // An accepted highlight sets at least its start timer, so an empty timer list means it was
    // ignored. The select end is 0 here, so no end timer is involved.
    EXPECT_EQ(!mThread->timers.empty(), s.set) << s.status << " " << s.taken;
  }
}

TEST_F(HWPlayer, ButtonTime) {
  mThread->SetBaseStartTime([] {
    CTimecode t;
    t.SetTotalFrame(100, kFrameType30);
    return t;
  }());
  mThread->mHighlightStart = 10;
  // The time since the highlight arrived is measured from this tick, in milliseconds.
  mThread->mHighlightReceivedTick = static_cast<uint32_t>(mClock.NowMilliseconds());
  CTimecode time;
  mThread->mButtonsActive = false;
  // Without active buttons there is no button time and the call answers false.
  EXPECT_FALSE(mThread->GetButtonTime(time));
  mThread->mButtonsActive = true;
  // The expected frames are the base of 100, the highlight start of 10 s at 30 frames, the counted
  // part of the waiting time, and 1. With a still of 2 s and 5 s gone, 3 s count, which gives 100
  // + 300 + 90 + 1 = 491.
  struct {
    int32_t cellStill;
    int64_t afterMs;
    int32_t frames;
  } cases[] = {
      {2, 1000, 100 + 300 + 30 + 1},  // within the still: since it arrived
      {255, 5000, 100 + 300 + 1},     // infinite still: the highlight start
      {2, 5000, 100 + 300 + 90 + 1},  // past the still: the time beyond it
  };
  const int64_t received = mClock.NowMilliseconds();
  for (const auto& c : cases) {
    mThread->mCellStillTime = c.cellStill;
    // Each row gives its time from the highlight's arrival, so the clock moves only by the
    // difference: 1000 ms, then 4000 ms, then nothing.
    mClock.Advance(received + c.afterMs - mClock.NowMilliseconds());
    ASSERT_TRUE(mThread->GetButtonTime(time));
    EXPECT_EQ(time.GetTotalFrame(), c.frames) << c.cellStill << " " << c.afterMs;
  }
}

TEST_F(HWPlayer, StopDeletesTheVobOnlyWhenDiscarding) {
  filetest::TempFolder folder;
  // The third row is the special one: a side file is missing though nothing is to be discarded, so
  // the decoder is closed a second time with the discard flag, but the files that exist stay.
  struct {
    bool discard, vob, info, outlist, repaint;
    bool vobLeft, infoLeft, outlistLeft;
    Calls calls;
  } cases[] = {
      {true, true, true, true, true, false, false, false, {"Stop", "CloseFile 1"}},
      // The VOB not there: its side files stay.
      {true, false, true, true, false, false, true, true, {"Stop", "CloseFile 1"}},
      // Side files missing without the discard flag: closed, nothing deleted.
      {false, true, false, true, false, true, false, true, {"Stop", "CloseFile 0", "CloseFile 1"}},
      {false, true, true, true, true, true, true, true, {"Stop", "CloseFile 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.discard << c.vob << c.info << c.outlist);
    const std::string vob = folder.File("t.vob"), info = folder.File("t.vif"), outlist = folder.File("t.lst");
    for (const auto& [path, make] : {std::pair{vob, c.vob}, {info, c.info}, {outlist, c.outlist}}) {
      // The same three names serve every row, so what an earlier row left is removed before this
      // row's files are made.
      std::remove(path.c_str());
      if (make) filetest::WriteAll(path, "x");
    }
    mThread->SetVobFile(MFileSpecWin(MString::FromUtf8(vob.c_str())), 0, 2048);
    mThread->SetVobInfoFile(MFileSpecWin(MString::FromUtf8(info.c_str())));
    mThread->SetVobOutlistFile(MFileSpecWin(MString::FromUtf8(outlist.c_str())));
    // Repaints already waiting are delivered now, so they are not counted as the stop's own.
    Drain();
    const int before = mWidget ? mWidget->invalidations : 0;
    EXPECT_TRUE(mThread->StopSelf(c.discard, c.repaint));
    // The repaint asked for by the stop reaches the widget only when the queue is pumped.
    Drain();
    EXPECT_EQ(Take(), c.calls);
    EXPECT_EQ(filetest::Exists(vob), c.vobLeft);
    EXPECT_EQ(filetest::Exists(info), c.infoLeft);
    EXPECT_EQ(filetest::Exists(outlist), c.outlistLeft);
    ASSERT_NE(mWidget, nullptr);
    EXPECT_EQ(mWidget->invalidations - before, c.repaint ? 1 : 0);
  }
}

TEST_F(HWPlayer, WindowMessagesHighlightsAndTheEnd) {
  struct EndListener : LListener {
    bool ListenToMessage(int32_t message, void* parameter) override {
      if (message == kMessageSimVideoEnded) ends.push_back(parameter);
      return true;
    }
    std::vector<void*> ends;
  } ends;
  mThread->AddListener(&ends);
  const SSimWindowMessage refill{0x400, 0x1000, 0};
  // The flag starts as the opposite of the expected answer, here and in the second message, so the
  // checks prove that the player writes it in both directions.
  SSimMessageFilter filter{&refill, false};
  EXPECT_TRUE(mThread->ListenToMessage(kMessageSimWindowFilter, &filter));
  EXPECT_TRUE(filter.handled);
  const SSimWindowMessage erase{0x14, 0, 0};
  filter = {&erase, true};
  EXPECT_TRUE(mThread->ListenToMessage(kMessageSimWindowFilter, &filter));
  EXPECT_FALSE(filter.handled);
  // A null filter is accepted and does not reach the decoder, as the two recorded calls below
  // show.
  EXPECT_TRUE(mThread->ListenToMessage(kMessageSimWindowFilter, nullptr));
  EXPECT_EQ(Take(), (Calls{"CheckMessage 1024 4096", "CheckMessage 20 0"}));

  // 82341 with a pointer takes that HLI; without one the decoder's.
  const std::vector<uint8_t> hli = HighlightBlock(1, 900000, 0);
  EXPECT_TRUE(mThread->ListenToMessage(kMessageSimHighlightArrived, const_cast<uint8_t*>(hli.data())));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(mThread->mHighlightStart, 10);
  // Starts at 450000 ticks, or 5 s, so it can be told from the 10 s of the highlight taken just
  // before.
  const std::vector<uint8_t> other = HighlightBlock(1, 450000, 0);
  std::copy(other.begin(), other.end(), mDecoder->highlight);
  EXPECT_TRUE(mThread->ListenToMessage(kMessageSimHighlightArrived, nullptr));
  EXPECT_EQ(Take(), (Calls{"GetHighlightInfo"}));
  EXPECT_EQ(mThread->mHighlightStart, 5);

  EXPECT_TRUE(mThread->ListenToMessage(kMessageSimStreamEnded, nullptr));
  // The end's parameter is the player as a CSimThread pointer. The cast comes before the change to
  // void*, because a base pointer may have another address than the derived one.
  EXPECT_EQ(ends.ends, (std::vector<void*>{static_cast<CSimThread*>(mThread.get())}));
}

// The whole chain on a running thread: the Cinemaster board (the fake
// driver behind the real binding), the thread's decoder made by the
// default factory, the section fed at the play, the feed's one-second check
// as a thread timer on the test clock, the board's completion and the
// video's end reported as 72135.
TEST(HWSimThreadRun, ACinemasterSectionPlaysAndEndsOnTheTestClock) {
  CFakeClock clock;
  CScopedClock installed(clock);
  fakecinemaster::CFakeDriverScope driver;
  BoardScope board(2);
  filetest::TempFolder folder;
  const syntheticvob::Bytes vob = syntheticvob::BuildVob({{10}, {20}});
  filetest::WriteAll(folder.File("run.vob"), std::string(vob.begin(), vob.end()));

  struct Ends : LListener {
    bool ListenToMessage(int32_t message, void*) override {
      if (message == kMessageSimVideoEnded) {
        // The end is reported on the player's thread while the test polls the count from its own,
        // so both take the lock.
        std::lock_guard lock(mutex);
        ++ends;
      }
      return true;
    }
    std::mutex mutex;
    int ends = 0;
  } ends;
  FakeDesignView view;
  CQuillmarkHWSimThread thread;
  thread.AddListener(&ends);
  thread.SetVobFile(MFileSpecWin(folder.Wide("run.vob")), 0, static_cast<int64_t>(vob.size()));
  thread.SetDesignView(&view);
  // Set before the thread starts, so the first check of the feed already finds the board finished.
  fakecinemaster::Fake().state = kMpegStateCompleted;  // the board plays the data out at once
  ASSERT_TRUE(thread.CreateThread());
  thread.Play();
  // Step the clock a second at a time, each step once the thread waits on
  // it, until the end is reported (the play message may be taken after any
  // step).
  const auto ended = [&] {
    std::lock_guard lock(ends.mutex);
    return ends.ends > 0;
  };
  qm::test::PollUntil(
      [&] {
        // The clock moves only while something waits on it, because a step taken earlier would be
        // lost to a timer not yet set.
        if (!ended() && clock.GetWaiterCount() > 0) clock.Advance(1000);
        return ended();
      },
      "the thread to report the video's end");
  thread.Quit();
  // The thread must be over before the driver's data and calls are read, and its end also brings
  // the closing of the driver that is checked last.
  thread.WaitForEnd();
  thread.SetDesignView(nullptr);
  // One play sends both VOBUs and one extra sector: 31 * 2048 = 63488 bytes.
  EXPECT_EQ(fakecinemaster::Fake().data.size(), (1 + 10 + 20) * 2048u);
  const auto calls = driver.Take();
  // Stops here when there are no calls, because front and back need a list that is not empty.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "OpenDriver CINEMST2 0");
  EXPECT_EQ(calls.back(), "CloseDriver D");
}

}  // namespace
