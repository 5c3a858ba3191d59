// The hardware player thread (see HWSimThread.h).
#include "HWSimThread.h"

#include <unistd.h>

#include <mutex>

#include "ByteFields.h"
#include "Clock.h"
#include "HCinemasterDecoder.h"
#include "LibraryCinemaster.h"
#include "NavigationButton.h"
#include "SigmaBridge.h"
#include "SigmaDesignDecoder.h"
#include "ThreadSimWindow.h"
#include "VobFileFeed.h"

// Steers a decoder board from a player thread. Initialize picks the board, InitInstance makes its
// decoder through the factory and listens to it, and OnPlay opens the VOB, hands over the settings
// and starts the range from mVobStart to mVobEnd. The board then reports back through
// ListenToMessage, where highlight data becomes button timers and the end of the stream becomes
// the end of the video. Setters that change decoder modes post a message, so the decoder is
// reached on its own thread. The handlers test mDecoder first, since it is null before
// InitInstance and after ExitInstance.
int CQuillmarkHWSimThread::s_iHardware = 0;

namespace {

constexpr int kBridgeBoard = 1;
constexpr int kCinemasterBoard = 2;
// A cell still time of 255 has no end, so it is kept out of the time sums and sets no end timer.
constexpr int32_t kInfiniteStill = 255;

// The caller owns the result. The Cinemaster driver is opened before the decoder is constructed,
// because the constructor reads the unit set that opening fills in.
CHDecoder* MakeBoardDecoder(int board, CQuillmarkHWSimThread& thread) {
  if (board == kBridgeBoard) return new CSigmaDesignDecoder(thread.GetSimWindow());
  if (board == kCinemasterBoard && OpenCinemasterDriver())
    return new CHCinemasterDecoder(thread.GetSimWindow(), &thread);
  return nullptr;
}

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}

// Starts as MakeBoardDecoder. Hold FactoryLock while reading or replacing it, as both users here
// do.
CQuillmarkHWSimThread::DecoderFactory& Factory() {
  static CQuillmarkHWSimThread::DecoderFactory factory = MakeBoardDecoder;
  return factory;
}

// True only when the file was really unlinked; StopSelf relies on this to decide about the side
// files.
bool RemoveFile(const MFileSpecWin& file) {
  const MString path = file.GetFilePath();
  return !path.IsEmpty() && ::unlink(path.ToUtf8().c_str()) == 0;
}

bool Exists(const MFileSpecWin& file) { return !file.GetFilePath().IsEmpty() && file.FileExist(); }

}  // namespace

// The bridge is probed first, and the Cinemaster library is loaded only if that fails. Loading
// also sets the libraryInUse flag that OpenCinemasterDriver checks later.
int CQuillmarkHWSimThread::Initialize() {
  if (CSigmaDecode::SigmaLoadHardwareDecoder())
    s_iHardware = kBridgeBoard;
  else if (LoadCinemasterLibrary())
    s_iHardware = kCinemasterBoard;
  else
    s_iHardware = 0;
  return s_iHardware;
}

// An empty factory restores the default. The previous one is returned so that a caller can put it
// back afterwards.
CQuillmarkHWSimThread::DecoderFactory CQuillmarkHWSimThread::SetDecoderFactory(DecoderFactory factory) {
  std::lock_guard guard(FactoryLock());
  DecoderFactory previous = Factory();
  Factory() = factory ? std::move(factory) : DecoderFactory(MakeBoardDecoder);
  return previous;
}

CQuillmarkHWSimThread::CQuillmarkHWSimThread() {
  SetButtonNavigator(new CNavigationButtonVob);
  mVobStart = 0;
  mVobEnd = 0;
}

CQuillmarkHWSimThread::~CQuillmarkHWSimThread() = default;

uint32_t CQuillmarkHWSimThread::NowTick() { return static_cast<uint32_t>(CClock::Get().NowMilliseconds()); }

uint32_t CQuillmarkHWSimThread::NowSeconds() {
  return static_cast<uint32_t>(CClock::Get().NowMilliseconds() / 1000);
}

// The cast is unchecked and holds because the constructor installs a CNavigationButtonVob; a
// navigator of another type must not be set on this thread.
CNavigationButtonVob* CQuillmarkHWSimThread::GetButtonNavigation() const {
  return static_cast<CNavigationButtonVob*>(GetButtonNavigator());
}

bool CQuillmarkHWSimThread::InitInstance() {
  CSimThread::InitInstance();
  DecoderFactory factory;
  {
    // Only the copy is made under the lock. The factory itself runs outside it, so opening a board
    // does not block SetDecoderFactory, and a factory may call that method without deadlock.
    std::lock_guard guard(FactoryLock());
    factory = Factory();
  }
  if (s_iHardware == 0) return false;
  mDecoder.reset(factory(s_iHardware, *this));
  if (!mDecoder) return false;
  MRect rect;
  GetDrawRect(rect);
  mDecoder->SetDrawRect(&rect, false);
  mDecoder->AddListener(this);
  return true;
}

int CQuillmarkHWSimThread::ExitInstance() {
  // The decoder goes first, because its feed works on the unit set that closing the driver
  // releases.
  mDecoder.reset();
  CloseCinemasterDriver();
  return CSimThread::ExitInstance();
}

// Ids count from 1 and the board's streams from 0, with 0x40 added when sub-pictures are shown.
// Sub-picture id 3 gives 0x42 when enabled and 2 when not. Callers must have checked mDecoder.
void CQuillmarkHWSimThread::ConfigureStreams() {
  const auto audio = static_cast<uint16_t>(GetAudioId() - 1);
  const auto subPicture = static_cast<uint16_t>((GetSubPicId() - 1) + (IsSubPicEnabled() ? 0x40 : 0));
  mDecoder->SetStreamAttributes(GetVideoSetting(), audio, GetAudioSetting(), subPicture, GetSubPicSetting(),
                                GetPresentationMode());
}

void CQuillmarkHWSimThread::OnPlay(unsigned /*wParam*/, long /*lParam*/) {
  CThreadSimWindow* window = GetSimWindow();
  if (!mDecoder || window == nullptr) return;
  if (mPlaying.load()) mDecoder->Stop();
  // Cleared for each play so that a highlight with status 2 can be accepted once if no new one
  // came before it.
  mHighlightTaken = false;
  if (!mDecoder->OpenFile(mVobFile.GetFilePath().c_str())) return;
  ConfigureStreams();
  mDecoder->SetAngleFlag(GetVobType());
  mDecoder->SetVolume(GetLeftVolume(), GetRightVolume());
  mDecoder->SetPlaybackSpeed(GetPlaybackSpeed());
  mPlayStartTick.store(NowTick());
  // This is where a still-show mode that was switched on reaches the decoder; it has to precede
  // Play, which chooses between one VOBU and the whole range by it.
  mDecoder->SetStillShowPlay(mStillShow);
  ApplyOutputMode();
  mDecoder->Play(mVobStart, mVobEnd);
  // Whole seconds, the zero point from which SetVobHighlightInfo measures elapsed play time.
  mPlayStart = NowSeconds();
  mPlaying.store(true);
  window->Invalidate();
}

bool CQuillmarkHWSimThread::StopSelf(bool discard, bool repaint) {
  if (mDecoder) {
    mDecoder->Stop();
    mDecoder->CloseFile(discard);
  }
  if (discard) {
    // The side files are removed only once the VOB itself is gone, so a VOB that could not be
    // deleted keeps them.
    if (RemoveFile(mVobFile)) {
      RemoveFile(mVobInfoFile);
      RemoveFile(mVobOutlistFile);
    }
  } else if ((!Exists(mVobInfoFile) || !Exists(mVobOutlistFile)) && !mDummyMode && mDecoder) {
    // A VOB whose side files are missing is closed but kept: it may be a
    // track's own VOB, which the player was only given to play.
    mDecoder->CloseFile(true);
  }
  if (repaint && GetSimWindow() != nullptr) GetSimWindow()->Invalidate();
  return true;
}

void CQuillmarkHWSimThread::OnChangeSetting(unsigned /*wParam*/, long what) {
  if (!mDecoder) return;
  // The bridge takes one change per message, and the first matching flag in this order wins: angle
  // and audio together change only the angle. With none of the flags set, all streams are
  // configured again.
  if (s_iHardware == kBridgeBoard) {
    if (what & kSettingAngle)
      mDecoder->ChangeAngle(static_cast<int>(GetAngleId()));
    else if (what & kSettingAudioStream)
      mDecoder->SetAudioStream(static_cast<int>(GetAudioId()) - 1);
    else if (what & kSettingSubPicOn)
      mDecoder->EnableSubPic(IsSubPicEnabled());
    else if (what & kSettingSubPicStream)
      mDecoder->SetSubPicStream(static_cast<int>(GetSubPicId()) - 1);
    else if (what & kSettingDisplayMode)
      mDecoder->SetDisplayShape(GetDisplayMode());
    else
      ConfigureStreams();
    return;
  }
  if (what & kSettingAngle) mDecoder->ChangeAngle(static_cast<int>(GetAngleId()));
  // An audio change on its own restarts the board: it reads the current location, stops,
  // configures the streams and plays from there to the old end.
  if ((what & kSettingAudioStream) &&
      !(what & (kSettingDisplayMode | kSettingSubPicStream | kSettingSubPicOn))) {
    // Nothing needs sending while idle, since OnPlay configures the streams from the settings
    // anyway.
    if (!mPlaying.load()) return;
    int64_t location = 0;
    mDecoder->GetCurrentPlaybackLocation(location);
    mDecoder->Stop();
    ConfigureStreams();
    mDecoder->Play(location, mVobEnd);
    return;
  }
  // An angle change without an audio change also ends here, after ChangeAngle.
  ConfigureStreams();
}

void CQuillmarkHWSimThread::OnChangeColorPalette(unsigned /*wParam*/, long /*lParam*/) {
  if (!mDecoder) return;
  unsigned long values[16];
  for (int i = 0; i < 16; ++i) {
    int y = 0, cr = 0, cb = 0;
    mPalette.GetAtYC(i, y, cr, cb);
    // One byte each for Y, Cr and Cb from the top, with the low byte zero: 16, 128, 128 packs to
    // 0x10808000.
    values[i] = static_cast<unsigned long>(y & 0xFF) << 24 | static_cast<unsigned long>(cr & 0xFF) << 16 |
                static_cast<unsigned long>(cb & 0xFF) << 8;
  }
  mDecoder->SetSubPicturePalette(values);
}

void CQuillmarkHWSimThread::OnSetVolume(unsigned /*wParam*/, long /*lParam*/) {
  if (!mDecoder) return;
  // A volume of 5 gives 5000, the same level OnPlay sends. The product has to fit in 16 bits.
  const auto level = static_cast<uint16_t>(GetVolume() * 1000);
  mDecoder->SetVolume(level, level);
}

void CQuillmarkHWSimThread::SetDisplayMode(decoder_tv_shape_t value) {
  CSimThread::SetDisplayMode(value);
  ChangeSetting(kSettingDisplayMode);
}

void CQuillmarkHWSimThread::SetDisplayOutputMode(display_output_mode_t value) {
  CSimThread::SetDisplayOutputMode(value);
  SelfMessage(kMsgApplyOutputMode, 0, 0);
}

// Any mode other than 1, 2 or 4 leaves the decoder's output as it is.
void CQuillmarkHWSimThread::ApplyOutputMode() {
  if (!mDecoder) return;
  const int mode = static_cast<int>(mDisplayOutputMode);
  if (mode == 1)
    mDecoder->SetOutputMode(1);
  else if (mode == 2 || mode == 4)
    mDecoder->SetOutputMode(0);
}

void CQuillmarkHWSimThread::SetStillShow(bool on) {
  CSimThread::SetStillShow(on);
  // Posted for either value of the flag; the new mode itself is read from mStillShow by OnPlay and
  // by NextStillShow's message.
  SelfMessage(kMsgStillShowPlayOff, 0, 0);
}

void CQuillmarkHWSimThread::NextStillShow() { SelfMessage(kMsgNextStillShow, 0, 0); }

void CQuillmarkHWSimThread::OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kMsgNextStillShow:
      // The range is the same each time; the Cinemaster decoder advances because its still-show
      // mode plays one VOBU per call.
      if (mStillShow && mDecoder) mDecoder->Play(mVobStart, mVobEnd);
      break;
    case kMsgApplyOutputMode:
      ApplyOutputMode();
      break;
    case kMsgStillShowPlayOff:
      if (mDecoder) mDecoder->SetStillShowPlay(false);
      break;
    default:
      CSimThread::OnThreadMessage(message, first, second);
      break;
  }
}

void CQuillmarkHWSimThread::OnTimer(uint32_t timerId) {
  CVobFileFeed* feed = CinemasterDriver().currentFeed;
  // The feed's check timer runs on this thread, so its id is picked out here and all other timers
  // go to the base. An id of 0 is never taken for the feed's.
  if (feed != nullptr && timerId != 0 && timerId == feed->GetTimerId())
    CVobFileFeed::CheckCurrentFeed();
  else
    CSimThread::OnTimer(timerId);
}

int32_t CQuillmarkHWSimThread::GetSpSynca(int32_t stream) {
  return mDecoder ? static_cast<int32_t>(mDecoder->GetSpSynca(stream)) : 0;
}

int64_t CQuillmarkHWSimThread::GetCurrentPlaybackLocation() {
  int64_t location = 0;
  if (mDecoder) mDecoder->GetCurrentPlaybackLocation(location);
  return location;
}

// Cancels a pending end timer so that an earlier highlight cannot end the new one. An end timer
// must therefore be set after the start timer, never before.
void CQuillmarkHWSimThread::SetupButtonStartTimer(int32_t ms, void* unused) {
  StopButtonEndTimer();
  CSimThread::SetupButtonStartTimer(ms, unused);
}

bool CQuillmarkHWSimThread::SetButtonColors(unsigned long selection, unsigned long action) {
  return mDecoder && mDecoder->SetButtonColors(selection, action);
}

bool CQuillmarkHWSimThread::SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y,
                                              uint16_t width, uint16_t height) {
  return mDecoder && mDecoder->SetButtonPosition(group, button, x, y, width, height);
}

bool CQuillmarkHWSimThread::SetButtonState(button_state_t state) {
  if (!mDecoder || state < kButtonNone || state > kButtonActivated) return false;
  return mDecoder->SetButtonState(state, 0, 0);
}

void CQuillmarkHWSimThread::SetDrawRect(const MRect* rect, bool moved) {
  if (mDecoder) mDecoder->SetDrawRect(rect, moved);
}

bool CQuillmarkHWSimThread::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageSimWindowFilter: {
      auto* filter = static_cast<SSimMessageFilter*>(parameter);
      if (filter != nullptr && filter->message != nullptr && mDecoder)
        filter->handled =
            mDecoder->CheckMessage(filter->message->message, static_cast<unsigned>(filter->message->wParam),
                                   static_cast<long>(filter->message->lParam));
      return true;
    }
    case kMessageSimHighlightArrived: {
      auto* hli = static_cast<uint8_t*>(parameter);
      // A null parameter means the board may hold the data itself. A decoder that keeps none
      // leaves the pointer null, and the message then has no effect.
      if (hli == nullptr && mDecoder) mDecoder->GetHighlightInfo(&hli);
      if (hli != nullptr) SetVobHighlightInfo(hli);
      return true;
    }
    case kMessageSimStreamEnded:
      BroadcastMessage(kMessageSimVideoEnded, this);
      return true;
    default:
      return CSimThread::ListenToMessage(message, parameter);
  }
}

void CQuillmarkHWSimThread::SetVobHighlightInfo(const uint8_t* hli) {
  CNavigationButtonVob* navigator = GetButtonNavigation();
  if (navigator != nullptr) navigator->SetDummyHLI(hli);
  const int32_t status = GetInt16(hli);
  // Status 1 is always taken, and status 2 only while this play has taken no highlight yet; other
  // values change nothing beyond the dummy HLI set above.
  if (status != 1 && !(status == 2 && !mHighlightTaken)) return;
  // Times are in 90 kHz ticks, so 900000 is 10 seconds. The unsigned division keeps values with
  // the top bit set from turning negative.
  mHighlightStart = static_cast<int32_t>(static_cast<uint32_t>(GetInt32(hli + 2)) / 90000u);
  mHighlightReceivedTick = NowTick();
  int32_t selectEnd = static_cast<int32_t>(static_cast<uint32_t>(GetInt32(hli + 10)) / 90000u);
  if (navigator != nullptr) navigator->SetHLIBuffer(hli);
  const int32_t elapsed = static_cast<int32_t>(NowSeconds() - mPlayStart);
  const int32_t delay = mHighlightStart - elapsed;
  bool timed = true;
  if (delay > 0 && elapsed > 1) {
    // The start lies ahead: a start of 10 with 4 seconds elapsed waits 6000 ms.
    SetupButtonStartTimer(delay * 1000, nullptr);
  } else if (elapsed < 2 && mHighlightStart > 8) {
    // A start beyond 8 seconds in the first two seconds of play is not waited for. The buttons
    // come after 500 ms and the end is made relative to the start, so 20 to 30 becomes an end of
    // 10.
    SetupButtonStartTimer(500, nullptr);
    if (selectEnd == 0)
      timed = false;
    else
      selectEnd -= mHighlightStart;
  } else {
    SetupButtonStartTimer(500, nullptr);
  }
  if (timed && selectEnd != 0 && mCellStillTime != kInfiniteStill) {
    const int32_t end = selectEnd + mCellStillTime;
    // The still time extends the end. If that end has already passed, the highlight's own length
    // less a second is used: start 10, end 15, no still and 16 elapsed give 4000 ms.
    SetupButtonEndTimer(end - elapsed > 0 ? (end - elapsed) * 1000 : (end - mHighlightStart - 1) * 1000);
  }
  mHighlightTaken = true;
}

bool CQuillmarkHWSimThread::GetButtonTime(CTimecode& time) {
  if (!mButtonsActive) return false;
  const int64_t rate = GetFrameRate();
  // At 30 frames a second a highlight start of 10 seconds is 301 frames after the base time. The
  // sum is kept in 64 bits until the final conversion.
  int64_t frames = int64_t{mBaseStartTime.GetTotalFrame()} + rate * mHighlightStart + 1;
  if (mCellStillTime != kInfiniteStill) {
    const uint32_t now = NowTick();
    const int64_t passed = int64_t{now} - int64_t{mCellStillTime} * 1000 - int64_t{mHighlightReceivedTick};
    frames +=
        passed > 0 ? rate * passed / 1000 : rate * (int64_t{now} - int64_t{mHighlightReceivedTick}) / 1000;
  }
  time.SetTotalFrame(static_cast<int32_t>(frames), GetFrameType());
  return true;
}

decode_seamless_flag_t CQuillmarkHWSimThread::GetVobType() const {
  switch (static_cast<int>(mVobStreamType)) {
    case 2:
      return kSeamlessAngle;
    case 3:
      return kNonSeamlessAngle;
    case 4:
      return kMultiStory;
    case 5:
      return kParental;
    default:
      return kNoBlock;
  }
}

DisplayPresentationMode CQuillmarkHWSimThread::GetPresentationMode() const {
  switch (GetDisplayMode()) {
    case kTvShapeLetterbox:
      return kPresentationLetterbox;
    case kTvShapePanScan:
      return kPresentationPanScan;
    case kTvShapeWide:
      return kPresentationWide;
    default:
      return kPresentationNormal;
  }
}

// Each setting fills its own bits, so adding works like combining them. Resolution 1, encode type
// 0, size type 1 and a wide display give 0x1000 + 0x4000 + 8 + 0xE00 = 0x5E08. Size types 0 and 4
// add nothing.
uint16_t CQuillmarkHWSimThread::GetVideoSetting() const {
  uint16_t word = 0;
  if (GetResolution() == 1) word |= 0x1000;
  if (static_cast<int>(GetEncodeType()) == 0) word |= 0x4000;
  switch (static_cast<int>(GetSizeType())) {
    case 1:
    case 5:
      word += 8;
      break;
    case 2:
    case 6:
      word += 0x10;
      break;
    case 3:
    case 7:
      word += 0x18;
      break;
    default:
      break;
  }
  switch (GetDisplayMode()) {
    case kTvShapeLetterbox:
    case kTvShapePanScan:
      word += 0xC00;
      break;
    case kTvShapeWide:
      word += 0xE00;
      break;
    case kTvShapeNormal:
      word += 0x300;
      break;
    default:
      break;
  }
  return word;
}

uint16_t CQuillmarkHWSimThread::GetAudioSetting() const {
  // Coding modes AC-3, MPEG-1, MPEG-2, linear PCM and DTS with two
  // channels; another audio type is taken as AC-3.
  static constexpr uint16_t kWords[5] = {0x0001, 0x4001, 0x6001, 0x8001, 0xA001};
  const int type = static_cast<int>(GetAudioType());
  // The range check protects the table lookup: type 3 gives 0x8001, while -1 or 5 falls back to
  // 0x0001.
  return type >= 0 && type < 5 ? kWords[type] : kWords[0];
}
