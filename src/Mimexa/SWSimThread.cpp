// The software player thread: its start and end, the entry timers of the
// track, the calls into the video decoder and the player commands.
#include "SWSimThread.h"

#include <cstring>
#include <string>

#include "AppSPUDecoder.h"
#include "ButtonHighlight.h"
#include "Clock.h"
#include "MessageAction.h"
#include "Mpeg2Decoder.h"
#include "MpegVideoData.h"
#include "NavigationButton.h"
#include "SWAudioThread.h"
#include "ThreadSimWindow.h"
#include "TvShapeConvert.h"

std::atomic<CQuillmarkSWSimThread*> CQuillmarkSWSimThread::sSWSimThread{nullptr};

namespace {

// The entry after the given one (the first for null); null at the end or
// when the entry is not in the list.
template <typename T>
T* NextInList(const LList& list, const T* entry) {
  if (entry == nullptr) return static_cast<T*>(STrackStruct::ItemAt(list, 1));
  for (int32_t n = 1; n <= list.GetCount(); ++n)
    if (STrackStruct::ItemAt(list, n) == entry) return static_cast<T*>(STrackStruct::ItemAt(list, n + 1));
  return nullptr;
}

// The first entry starting at or after the time.
template <typename T>
T* FirstFrom(const LList* list, const CTimecode& time) {
  if (list == nullptr) return nullptr;
  for (int32_t n = 1; n <= list->GetCount(); ++n) {
    auto* entry = static_cast<T*>(STrackStruct::ItemAt(*list, n));
    if (entry != nullptr && entry->mPlacement.GetStartTime() >= time) return entry;
  }
  return nullptr;
}

// The 0-based first and inclusive last frame of a placement moved to
// start at the given time code.
void RangeFrom(const CDuration& placement, const CTimecode& start, long& first, long& last) {
  CDuration moved(placement);
  moved.SetStartTime(start);
  first = moved.GetStartTime().GetTotalFrame() - 1;
  last = moved.GetEndTime().GetTotalFrame() - 1;
}

std::u16string MissingFile(const char16_t* before, const MFileSpecWin& file, const char16_t* after) {
  std::u16string text = before;
  text += file.GetFilePath().c_str();
  text += after;
  return text;
}

}  // namespace

bool CQuillmarkSWSimThread::Initialize() {
  const int32_t depth = CThreadSimWindow::GetSurfaceFormat().bitsPerPixel;
  return depth == 24 || depth == 32;
}

CQuillmarkSWSimThread::CQuillmarkSWSimThread() { SetButtonNavigator(new CNavigationButtonEditing); }

CQuillmarkSWSimThread::~CQuillmarkSWSimThread() {
  // The timers belong to the thread's loop, which has ended by now.
  mVideoStartTimer = 0;
  if (mAudioThread) {
    mAudioThread->Quit();
    mAudioThread->WaitForEnd();
  }
}

uint32_t CQuillmarkSWSimThread::Now() { return static_cast<uint32_t>(CClock::Get().NowMilliseconds()); }

CNavigationButtonEditing* CQuillmarkSWSimThread::GetButtonNavigation() const {
  return static_cast<CNavigationButtonEditing*>(GetButtonNavigator());
}

int32_t CQuillmarkSWSimThread::GetCodedPictureHeight() const {
  const int32_t rows = mResolution > 0 ? 576 : 480;
  return mHalfSize ? rows / 2 : rows;
}

int32_t CQuillmarkSWSimThread::DelayOf(const CTimecode& difference) const {
  return static_cast<int32_t>(int64_t{difference.GetTotalFrame()} * 1000 / GetFrameRate());
}

bool CQuillmarkSWSimThread::InitInstance() {
  CSimThread::InitInstance();
  sSWSimThread.store(this);
  mVideoOutput = std::make_unique<CDXVideo>();
  mVideoOutput->Init(GetSimWindow());
  mVideoDecoder = std::make_unique<CMPeg2Decoder>();
  mVideoDecoder->mPixelSize = mVideoOutput->GetPixelBytes();
  // Without a surface (no window, or a screen neither 24 nor 32 bits deep)
  // there is no pixel order to take.
  if (const int32_t* order = mVideoOutput->GetPixelOrder())
    for (int i = 0; i < 4; ++i) mVideoDecoder->mComponentPositions[i] = order[i];
  mSubPicDecoder = std::make_unique<CAppSPUDecoder>();
  mSubPicDecoder->SetPixelFormat(mVideoOutput->GetPixelBytes(), mVideoOutput->GetPixelOrder());
  mVideoOutput->Close();
  mDisplayBuffer.reset(new uint8_t[kFrameBufferBytes]);
  mDecodeBuffer.reset(new uint8_t[kFrameBufferBytes]());
  mCurrentFrame = -1;
  mAudioThread = std::make_unique<CQuillmarkSWAudioThread>();
  mAudioThread->SetWindow(GetSimWindow());
  mAudioThread->CreateThread();
  mAudioThread->SetVolume(GetVolume());
  return true;
}

int CQuillmarkSWSimThread::ExitInstance() {
  StopVideoStartTimerSelf();
  StopVideoEndTimer();
  StopAudioStartTimerSelf();
  StopAudioEndTimer();
  StopSubPicStartTimerWithoutNext();
  StopSubPicEndTimer();
  CQuillmarkSWSimThread* self = this;
  sSWSimThread.compare_exchange_strong(self, nullptr);
  mVideoDecoder.reset();
  mSubPicDecoder.reset();
  mDisplayBuffer.reset();
  mDecodeBuffer.reset();
  mVideoOutput.reset();
  if (mAudioThread) mAudioThread->Quit();
  return CSimThread::ExitInstance();
}

void CQuillmarkSWSimThread::OnTimer(uint32_t timerId) {
  if (sSWSimThread.load() != this || timerId == 0) return;
  if (timerId == mVideoStartTimer) {
    VideoStart();
    StopVideoStartTimer();
  } else if (timerId == mVideoEndTimer) {
    // An end falling due together with the start of a following entry is
    // that entry's business: only the track's last entry reports its end.
    if (mVideoStartTimer == 0) VideoEnd();
    StopVideoEndTimer();
  } else if (timerId == mAudioStartTimer) {
    AudioStart();
    StopAudioStartTimer();
  } else if (timerId == mAudioEndTimer) {
    AudioEnd();
    StopAudioEndTimer();
  } else if (timerId == mSubPicStartTimer) {
    SubPicStart();
    StopSubPicStartTimer();
  } else if (timerId == mSubPicEndTimer) {
    SubPicEnd();
    StopSubPicEndTimer();
  } else {
    CSimThread::OnTimer(timerId);
  }
}

void CQuillmarkSWSimThread::OnPlay(unsigned /*wParam*/, long /*lParam*/) {
  if (!mPlaying.load() && mVideoOutput) mVideoOutput->Init(GetSimWindow());
  if (GetSimWindow() == nullptr) return;
  SetupTrack();
  if (SetupNextVideo()) {
    SetupNextAudio();
    SetupNextSubPic();
    SetupNextHighlight();
  }
}

void CQuillmarkSWSimThread::SetupTrack() {
  if (mPlaying.load()) return;
  if (const SVideoStruct* first = GetNextVideo(static_cast<const SVideoStruct*>(nullptr))) {
    long start = 0;
    long last = (1L << 30) - 1;
    GetVideoFrame(first, start, last);
    mBaseFrame = static_cast<int32_t>(start);
    mTrackStart = first->mPlacement.GetStartTime();
  }
  AudioEnd();
  SubPicEnd();
  ButtonEnd();
  mCurrentVideo = nullptr;
  mCurrentAudio = nullptr;
  mCurrentSubPic = nullptr;
  mCurrentHighlight = nullptr;
  mFirstFramePending = true;
  const uint32_t elapsed = Now() - mPlayStartTick.load();
  mCurrentFrame = static_cast<int32_t>(static_cast<uint32_t>(GetFrameRate()) * elapsed / 1000u +
                                       static_cast<uint32_t>(mBaseFrame));
}

// The entry timers. Each Setup stops the running timer of its kind (only
// killing it) and starts a one-shot timer (StartEntryTimer); the Stop
// members of the start timers schedule the following entry when a timer
// was running, their *Self and *WithoutNext forms only kill it
// (KillEntryTimer).

void CQuillmarkSWSimThread::SetupVideoStartTimer(int32_t ms, SVideoStruct* entry) {
  StopVideoEndTimer();
  mCurrentVideo = entry;
  StartEntryTimer(mVideoStartTimer, ms);
}

void CQuillmarkSWSimThread::SetupVideoEndTimer(int32_t ms) { StartEntryTimer(mVideoEndTimer, ms); }

void CQuillmarkSWSimThread::StopVideoStartTimer() {
  if (mVideoStartTimer == 0) return;
  StopVideoStartTimerSelf();
  if (!mStillShow) SetupNextVideo();
}

void CQuillmarkSWSimThread::StopVideoStartTimerSelf() { KillEntryTimer(mVideoStartTimer); }

void CQuillmarkSWSimThread::StopVideoEndTimer() { KillEntryTimer(mVideoEndTimer); }

void CQuillmarkSWSimThread::SetupAudioStartTimer(int32_t ms, SAudioStruct* entry) {
  mCurrentAudio = entry;
  StartEntryTimer(mAudioStartTimer, ms);
}

void CQuillmarkSWSimThread::SetupAudioEndTimer(int32_t ms) { StartEntryTimer(mAudioEndTimer, ms); }

void CQuillmarkSWSimThread::StopAudioStartTimer() {
  if (mAudioStartTimer == 0) return;
  StopAudioStartTimerSelf();
  SetupNextAudio();
}

void CQuillmarkSWSimThread::StopAudioStartTimerSelf() { KillEntryTimer(mAudioStartTimer); }

void CQuillmarkSWSimThread::StopAudioEndTimer() { KillEntryTimer(mAudioEndTimer); }

void CQuillmarkSWSimThread::SetupSubPicStartTimer(int32_t ms, SSubPicStruct* entry) {
  mCurrentSubPic = entry;
  StartEntryTimer(mSubPicStartTimer, ms);
}

void CQuillmarkSWSimThread::SetupSubPicEndTimer(int32_t ms) { StartEntryTimer(mSubPicEndTimer, ms); }

void CQuillmarkSWSimThread::StopSubPicStartTimer() {
  if (mSubPicStartTimer == 0) return;
  StopSubPicStartTimerWithoutNext();
  SetupNextSubPic();
}

void CQuillmarkSWSimThread::StopSubPicStartTimerWithoutNext() { KillEntryTimer(mSubPicStartTimer); }

void CQuillmarkSWSimThread::StopSubPicEndTimer() { KillEntryTimer(mSubPicEndTimer); }

void CQuillmarkSWSimThread::SetupButtonStartTimer(int32_t ms, void* entry) {
  StopButtonStartTimerWithoutNext();
  CSimThread::SetupButtonStartTimer(ms, entry);
}

void CQuillmarkSWSimThread::StopButtonStartTimer() {
  if (mButtonStartTimer == 0) return;
  CSimThread::StopButtonStartTimer();
  SetupNextHighlight();
}

void CQuillmarkSWSimThread::StopButtonStartTimerWithoutNext() { KillEntryTimer(mButtonStartTimer); }

bool CQuillmarkSWSimThread::SetupNextVideo() {
  SVideoStruct* next = GetNextVideo(mCurrentVideo);
  if (next == nullptr) return false;
  if (mStillShow) {
    SetupVideoStartTimer(1, next);
    return true;
  }
  int32_t delay = 0;
  CTimecode now;
  if (GetCurrentPlayTime(now)) delay = std::max(0, DelayOf(next->mPlacement.GetStartTime() - now));
  if (next->mKind == kVideoKindSlide) mSlideTime = delay;
  SetupVideoStartTimer(delay, next);
  return true;
}

void CQuillmarkSWSimThread::SetupNextAudio() {
  SAudioStruct* next = GetNextAudio(mCurrentAudio);
  if (next == nullptr) return;
  const CTimecode from = mCurrentAudio != nullptr ? mCurrentAudio->mPlacement.GetStartTime() : mTrackStart;
  SetupAudioStartTimer(DelayOf(next->mPlacement.GetStartTime() - from), next);
}

void CQuillmarkSWSimThread::SetupNextSubPic() {
  SSubPicStruct* next = GetNextSubPic(mCurrentSubPic);
  if (next == nullptr) return;
  const CTimecode from = mCurrentSubPic != nullptr ? mCurrentSubPic->mPlacement.GetStartTime() : mTrackStart;
  SetupSubPicStartTimer(DelayOf(next->mPlacement.GetStartTime() - from), next);
}

void CQuillmarkSWSimThread::SetupNextHighlight() {
  SHighlightStruct* next = GetNextHighlight(mCurrentHighlight);
  if (next == nullptr) return;
  const CTimecode from =
      mCurrentHighlight != nullptr ? mCurrentHighlight->mPlacement.GetStartTime() : mTrackStart;
  SetupButtonStartTimer(DelayOf(next->mPlacement.GetStartTime() - from), next);
}

void CQuillmarkSWSimThread::VideoStart() {
  OnStop(0, 0);
  if (mCurrentVideo == nullptr) return;
  long first = 0;
  long last = (1L << 30) - 1;
  GetVideoFrame(mCurrentVideo, first, last);
  const bool wasPlaying = mPlaying.load();
  if (PlayVideoFile(mCurrentVideo->mFile, first, last)) {
    if (!wasPlaying) {
      mPlayStartTick.store(Now());
      mPlaying.store(true);
      if (!mStillShow) SetupVideoEndTimer(DelayOf(mCurrentVideo->mPlacement.GetDuration()));
    } else if (mCurrentVideo->mKind == kVideoKindSlide) {
      SetupVideoEndTimer(mSlideTime);
    } else if (!mStillShow) {
      // Every later entry reports its own end too; scheduling a following
      // entry cancels it, so only the last entry's end is reported.
      SetupVideoEndTimer(DelayOf(mCurrentVideo->mPlacement.GetDuration()));
    }
  } else if (wasPlaying) {
    mPlaying.store(false);
  }
}

void CQuillmarkSWSimThread::VideoEnd() { BroadcastMessage(kMessageSimVideoEnded, this); }

void CQuillmarkSWSimThread::NextStillShow() { SelfMessage(kMsgNextStillShow, 0, 0); }

void CQuillmarkSWSimThread::OnNextStillShow(unsigned /*wParam*/, long /*lParam*/) {
  if (!mStillShow) return;
  if (!SetupNextVideo()) VideoEnd();
}

void CQuillmarkSWSimThread::OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kMsgNextStillShow)
    OnNextStillShow(static_cast<unsigned>(first), static_cast<long>(second));
  else
    CSimThread::OnThreadMessage(message, first, second);
}

void CQuillmarkSWSimThread::AudioStart() {
  if (mCurrentAudio == nullptr) return;
  long first = 0;
  long last = (1L << 30) - 1;
  GetAudioFrame(mCurrentAudio, first, last);
  PlayAudioFile(mCurrentAudio->mFile, first, last);
  SetupAudioEndTimer(DelayOf(mCurrentAudio->mPlacement.GetDuration()));
}

void CQuillmarkSWSimThread::AudioEnd() { PlayAudioFile(MFileSpecWin(), 0, 0); }

void CQuillmarkSWSimThread::SubPicStart() {
  if (mCurrentSubPic == nullptr) return;
  long first = 0;
  long last = (1L << 30) - 1;
  GetSubPicFrame(mCurrentSubPic, first, last);
  PlaySubPicFile(mCurrentSubPic->mFile, mCurrentSubPic->mForced, first, last);
  if (mCurrentSubPic->mTimedEnd) SetupSubPicEndTimer(DelayOf(mCurrentSubPic->mPlacement.GetDuration()));
}

void CQuillmarkSWSimThread::SubPicEnd() { PlaySubPicFile(MFileSpecWin(), false, 0, 0); }

bool CQuillmarkSWSimThread::PlayVideoFile(const MFileSpecWin& file, long first, long last) {
  if (!mVideoDecoder || !mVideoOutput) return false;
  mVideoFile = file;
  if (!file.GetFilePath().IsEmpty() && !file.FileExist()) {
    const std::u16string text = MissingFile(u"Video File \"", file, u"\" does not exist. Play stopped.");
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetSimulation);
    Stop(false, false);
    return false;
  }
  MpegVideoData data;
  int32_t verticalSize = 0;
  if (data.SetFile(mVideoFile) == 0) {
    mResolution = data.GetTVSystem() != 0 ? kResolutionPAL : kResolutionNTSC;
    verticalSize = data.GetVerticalSize();
  }
  const char16_t* path = mVideoFile.GetFilePath().c_str();
  mVideoDecoder->SetVideoFile(path);
  if (!mVideoDecoder->SetupSystemStreams(path, 0, CMPeg2Decoder::kNoEnd)) return false;
  const int32_t pixelSize = mVideoOutput->GetPixelBytes();
  if (!mVideoDecoder->InitDecoder(mHalfSize, pixelSize,
                                  pixelSize != 0 ? mVideoOutput->GetPixelOrder() : nullptr, verticalSize))
    return false;
  mBaseFrame = static_cast<int32_t>(first);
  mEndFrame = static_cast<int32_t>(last);
  mVideoActive = true;
  mVideoOutput->SetVideoInfo(mDisplayBuffer.get(), GetCodedPictureWidth(), GetCodedPictureHeight());
  mFirstFramePending = true;
  return true;
}

bool CQuillmarkSWSimThread::PlayAudioFile(const MFileSpecWin& file, long first, long last) {
  if (!mAudioThread) return false;
  mAudioFile = file;
  if (file.GetFilePath().IsEmpty()) {
    mAudioThread->Stop();
  } else if (!file.FileExist()) {
    const std::u16string text = MissingFile(u"Audio File \"", file, u"\" does not exist.");
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetSimulation);
    mAudioThread->Stop();
  } else {
    mAudioThread->SetAudioFile(file, first * 1000 / GetFrameRate(), last * 1000 / GetFrameRate());
    mAudioThread->Play();
  }
  return true;
}

bool CQuillmarkSWSimThread::PlaySubPicFile(const MFileSpecWin& file, bool forced, long first, long /*last*/) {
  if (!mSubPicDecoder || !mVideoOutput) return false;
  mSubPicFile = file;
  const char16_t* path = mSubPicFile.GetFilePath().c_str();
  if (!file.GetFilePath().IsEmpty() && !file.FileExist()) {
    const std::u16string text = MissingFile(u"Subpicture File \"", file, u"\" does not exist.");
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetSimulation);
    mSubPicDecoder->PrepareSPU(path, 0);
    return true;
  }
  mSubPicForced = forced;
  mRedrawPending = true;
  mSubPicDecoder->PrepareSPU(path, file.GetFilePath().IsEmpty() ? 0 : 1);
  mSubPicFrameOffset = static_cast<int32_t>(mCurrentFrame - first + 1);
  return true;
}

bool CQuillmarkSWSimThread::GetCurrentPlayTime(CTimecode& time) {
  if (!mPlaying.load()) return false;
  const uint32_t elapsed = Now() - mPlayStartTick.load();
  // Time codes count from 1: n frames played is the code of frame n + 1,
  // the frame the pump shows now.
  CTimecode played;
  played.SetTotalFrame(static_cast<int32_t>(uint64_t{elapsed} * uint64_t(GetFrameRate()) / 1000u) + 1,
                       GetFrameType());
  time = mTrackStart + played;
  return true;
}

LList* CQuillmarkSWSimThread::GetAudioList() {
  const unsigned long stream = GetAudioId();
  if (stream < 1 || stream > unsigned(STrackStruct::kAudioStreams)) return nullptr;
  return &mTrack.mAudio[stream - 1];
}

LList* CQuillmarkSWSimThread::GetSubPicList() {
  const unsigned long stream = GetSubPicId();
  if (stream < 1 || stream > unsigned(STrackStruct::kSubPicStreams)) return nullptr;
  return &mTrack.mSubPic[stream - 1];
}

SVideoStruct* CQuillmarkSWSimThread::GetNextVideo(const SVideoStruct* entry) {
  return NextInList(mTrack.mVideos, entry);
}

SAudioStruct* CQuillmarkSWSimThread::GetNextAudio(const SAudioStruct* entry) {
  LList* list = GetAudioList();
  return list != nullptr ? NextInList(*list, entry) : nullptr;
}

SSubPicStruct* CQuillmarkSWSimThread::GetNextSubPic(const SSubPicStruct* entry) {
  LList* list = GetSubPicList();
  return list != nullptr ? NextInList(*list, entry) : nullptr;
}

SHighlightStruct* CQuillmarkSWSimThread::GetNextHighlight(const SHighlightStruct* entry) {
  return NextInList(mTrack.mHighlights, entry);
}

SVideoStruct* CQuillmarkSWSimThread::GetNextVideo(const CTimecode& /*time*/) { return nullptr; }

SAudioStruct* CQuillmarkSWSimThread::GetNextAudio(const CTimecode& time) {
  return FirstFrom<SAudioStruct>(GetAudioList(), time);
}

SSubPicStruct* CQuillmarkSWSimThread::GetNextSubPic(const CTimecode& time) {
  return FirstFrom<SSubPicStruct>(GetSubPicList(), time);
}

SHighlightStruct* CQuillmarkSWSimThread::GetNextHighlight(const CTimecode& time) {
  return FirstFrom<SHighlightStruct>(&mTrack.mHighlights, time);
}

SAudioStruct* CQuillmarkSWSimThread::GetCurrentAudio(const CTimecode& time) {
  const LList* list = GetAudioList();
  if (list == nullptr) return nullptr;
  for (int32_t n = 1; n <= list->GetCount(); ++n) {
    auto* entry = static_cast<SAudioStruct*>(STrackStruct::ItemAt(*list, n));
    if (entry != nullptr && entry->mPlacement.IsInclude(time)) return entry;
  }
  return nullptr;
}

void CQuillmarkSWSimThread::GetVideoFrame(const SVideoStruct* entry, long& first, long& last) const {
  if (entry != nullptr) RangeFrom(entry->mPlacement, entry->mInPoint, first, last);
}

void CQuillmarkSWSimThread::GetAudioFrame(const SAudioStruct* entry, long& first, long& last) const {
  if (entry != nullptr) RangeFrom(entry->mPlacement, entry->mInPoint, first, last);
}

void CQuillmarkSWSimThread::GetAudioFrame(const SAudioStruct* entry, const CTimecode& time, long& first,
                                          long& last) const {
  if (entry == nullptr) return;
  // In-point + (time - start), as a 1-based frame number.
  const int32_t into = time.GetTotalFrame() - entry->mPlacement.GetStartTime().GetTotalFrame();
  CTimecode start(entry->mInPoint);
  start.SetTotalFrame(entry->mInPoint.GetTotalFrame() + std::max(0, into), kFrameTypeUnchanged);
  RangeFrom(entry->mPlacement, start, first, last);
}

void CQuillmarkSWSimThread::GetSubPicFrame(const SSubPicStruct* entry, long& first, long& last) const {
  if (entry == nullptr) return;
  CTimecode origin;
  origin.SetTotalFrame(1, entry->mPlacement.GetFrameType());
  RangeFrom(entry->mPlacement, origin, first, last);
}

void CQuillmarkSWSimThread::OnChangeSetting(unsigned /*wParam*/, long lParam) {
  if ((lParam & kSettingAudioStream) != 0) SwitchAudio();
  if ((lParam & kSettingSubPicStream) != 0) SwitchSubPic();
}

void CQuillmarkSWSimThread::SwitchAudio() {
  StopAudioEndTimer();
  StopAudioStartTimer();
  CTimecode now;
  if (!GetCurrentPlayTime(now)) return;
  mCurrentAudio = GetCurrentAudio(now);
  if (mCurrentAudio != nullptr) {
    StopAudioStartTimerSelf();
    long first = 0;
    long last = (1L << 30) - 1;
    GetAudioFrame(mCurrentAudio, now, first, last);
    PlayAudioFile(mCurrentAudio->mFile, first, last);
    SetupAudioEndTimer(DelayOf(mCurrentAudio->mPlacement.GetDuration()));
  } else if (SAudioStruct* next = GetNextAudio(now)) {
    SetupAudioStartTimer(DelayOf(next->mPlacement.GetStartTime() - now), next);
  }
}

void CQuillmarkSWSimThread::SwitchSubPic() {
  SubPicEnd();
  StopSubPicEndTimer();
  StopSubPicStartTimer();
  CTimecode now;
  if (!GetCurrentPlayTime(now)) return;
  if (SSubPicStruct* next = GetNextSubPic(now))
    SetupSubPicStartTimer(DelayOf(next->mPlacement.GetStartTime() - now), next);
}

void CQuillmarkSWSimThread::ButtonStart() {
  mCurrentHighlight = GetNextHighlight(mCurrentHighlight);
  if (CNavigationButtonEditing* navigator = GetButtonNavigation()) navigator->SetHighlight(mCurrentHighlight);
  CSimThread::ButtonStart();
  if (mCurrentHighlight != nullptr && mCurrentHighlight->mTimedEnd)
    SetupButtonEndTimer(DelayOf(mCurrentHighlight->mPlacement.GetDuration()));
}

void CQuillmarkSWSimThread::ButtonEnd() {
  CSimThread::ButtonEnd();
  if (CNavigationButtonEditing* navigator = GetButtonNavigation()) navigator->ClearButtonInfo();
  mButtonState = kButtonNone;
  RefreshButton();
}

bool CQuillmarkSWSimThread::StopSelf(bool /*discard*/, bool repaint) {
  if (!mPlaying.load() || GetSimWindow() == nullptr) return false;
  StopVideoStartTimerSelf();
  StopVideoEndTimer();
  StopAudioStartTimerSelf();
  StopAudioEndTimer();
  StopSubPicStartTimerWithoutNext();
  StopSubPicEndTimer();
  StopButtonStartTimerWithoutNext();
  StopButtonEndTimer();
  AudioEnd();
  SubPicEnd();
  ButtonEnd();
  mCurrentVideo = nullptr;
  mCurrentAudio = nullptr;
  mCurrentSubPic = nullptr;
  mCurrentHighlight = nullptr;
  if (mVideoOutput) mVideoOutput->Close();
  if (repaint) GetSimWindow()->Invalidate();
  return true;
}

bool CQuillmarkSWSimThread::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageSimWindowFilter) return CSimThread::ListenToMessage(message, parameter);
  auto* filter = static_cast<SSimMessageFilter*>(parameter);
  if (filter != nullptr && filter->message != nullptr && mPlaying.load())
    filter->handled = filter->message->message == 0x14;
  return true;
}

void CQuillmarkSWSimThread::OnSetVolume(unsigned /*wParam*/, long /*lParam*/) {
  if (mAudioThread) mAudioThread->SetVolume(GetVolume());
}

int32_t CQuillmarkSWSimThread::GetImageWidth() const {
  const int32_t width = mVideoDecoder ? mVideoDecoder->mHorizontalSize : 0;
  return mHalfSize ? width >> 1 : width;
}

int32_t CQuillmarkSWSimThread::GetImageHeight() const {
  const int32_t height = mVideoDecoder ? mVideoDecoder->mVerticalSize : 0;
  return mHalfSize ? height >> 1 : height;
}

bool CQuillmarkSWSimThread::ConvertVideoBuffer(uint8_t* destination, const uint8_t* source) {
  return ConvertTvShape(mDisplayMode, destination, source, GetCodedPictureWidth(), GetCodedPictureHeight(),
                        GetPixelSize());
}

bool CQuillmarkSWSimThread::ConvertToLetterBox(uint8_t* destination, const uint8_t* source) {
  ::ConvertToLetterBox(destination, source, GetCodedPictureWidth(), GetCodedPictureHeight(), GetPixelSize());
  return true;
}

bool CQuillmarkSWSimThread::ConvertToPanScan(uint8_t* destination, const uint8_t* source) {
  ::ConvertToPanScan(destination, source, GetCodedPictureWidth(), GetCodedPictureHeight(), GetPixelSize());
  return true;
}

void CQuillmarkSWSimThread::DoublePixelsInLine(uint8_t* destination, const uint8_t* source,
                                               int32_t sourcePixels, int32_t destinationPixels,
                                               int32_t destinationShift, int32_t pixelSize) {
  // From the last pixel back, so that a line doubled in place stays whole.
  uint8_t* out = destination + destinationShift;
  const size_t pixel = static_cast<size_t>(pixelSize);
  for (int32_t n = sourcePixels - 1; n >= 0; --n) {
    if (2 * n + 1 >= destinationPixels) continue;
    std::memmove(out + static_cast<size_t>(2 * n + 1) * pixel, source + static_cast<size_t>(n) * pixel,
                 pixel);
    std::memmove(out + static_cast<size_t>(2 * n) * pixel, source + static_cast<size_t>(n) * pixel, pixel);
  }
}

int32_t CQuillmarkSWSimThread::GetTargetFrame() const {
  const uint32_t elapsed = Now() - mPlayStartTick.load();
  return static_cast<int32_t>(elapsed * static_cast<uint32_t>(GetFrameRate()) / 1000u +
                              static_cast<uint32_t>(mBaseFrame));
}

bool CQuillmarkSWSimThread::OnIdle(long count) {
  CSimThread::OnIdle(count);
  if (!mPlaying.load()) return false;
  if (!mVideoDecoder || !mVideoOutput || !mDecodeBuffer || !mDisplayBuffer) return false;
  const int32_t target = GetTargetFrame();
  const bool due = target > mCurrentFrame || mFirstFramePending;
  if (!due && !mRedrawPending) return MoreFramesDue();
  if (due) {
    if (mVideoActive && (target <= mEndFrame || mFirstFramePending)) {
      mCurrentFrame = target;
      const DecodeStatus status = mVideoDecoder->DecodeFrame(target, mDecodeBuffer.get(), mFirstFramePending);
      if (status == kDecodeNoFrame) mVideoActive = false;
    } else {
      ++mCurrentFrame;
    }
  }
  mFirstFramePending = false;
  mRedrawPending = false;
  ConvertVideoBuffer(mDisplayBuffer.get(), mDecodeBuffer.get());
  if ((IsSubPicEnabled() || mSubPicForced) && !mSubPicFile.GetFilePath().IsEmpty() && mSubPicDecoder)
    mSubPicDecoder->DecodeAndOverlay(mCurrentFrame - mSubPicFrameOffset + 1, mDisplayBuffer.get(),
                                     mResolution == kResolutionNTSC);
  mVideoOutput->Draw();
  return MoreFramesDue();
}

bool CQuillmarkSWSimThread::MoreFramesDue() const { return mVideoActive && mCurrentFrame < mEndFrame; }

void CQuillmarkSWSimThread::OnSetHalfSize(unsigned /*wParam*/, long lParam) {
  mHalfSize = lParam != 0;
  mRedrawPending = true;
  if (mVideoDecoder) {
    mVideoDecoder->mHalfSize = mHalfSize;
    if (mSubPicDecoder) mSubPicDecoder->SetHalfSize(mHalfSize);
  }
}

void CQuillmarkSWSimThread::OnChangeColorPalette(unsigned /*wParam*/, long /*lParam*/) {
  if (mSubPicDecoder) mSubPicDecoder->SetPGCColorPalette(GetColorPalette());
  mRedrawPending = true;
}

void CQuillmarkSWSimThread::SplitByte(uint8_t byte, int& high, int& low) {
  high = (static_cast<int8_t>(byte) >> 4) & 15;
  low = byte & 15;
}

bool CQuillmarkSWSimThread::SetButtonColors(unsigned long selection, unsigned long action) {
  const auto decode = [](unsigned long word, CButtonColor& colors) {
    int c[4];
    int k[4];
    SplitByte(uint8_t(word >> 24), c[0], c[1]);
    SplitByte(uint8_t(word >> 16), c[2], c[3]);
    SplitByte(uint8_t(word >> 8), k[0], k[1]);
    SplitByte(uint8_t(word), k[2], k[3]);
    colors.SetColor(c[0], c[1], c[2], c[3]);
    colors.SetContrast(k[0], k[1], k[2], k[3]);
  };
  decode(selection, mSelectionColors);
  decode(action, mActionColors);
  RefreshButton();
  return true;
}

bool CQuillmarkSWSimThread::SetButtonPosition(uint16_t /*group*/, uint16_t button, uint16_t x, uint16_t y,
                                              uint16_t width, uint16_t height) {
  if (CNavigationButton* navigator = GetButtonNavigator()) navigator->SetCurrentButton(button);
  mButtonRect = MRect(x, y, width, height);
  RefreshButton();
  return true;
}

bool CQuillmarkSWSimThread::SetButtonState(button_state_t state) {
  mButtonState = state;
  RefreshButton();
  return true;
}

bool CQuillmarkSWSimThread::GetButtonTime(CTimecode& time) {
  if (!mButtonsActive || mCurrentHighlight == nullptr) return false;
  time = mCurrentHighlight->mButtonTime;
  return true;
}

void CQuillmarkSWSimThread::RefreshButton() {
  mRedrawPending = true;
  if (!mButtonsActive || mButtonState == kButtonNone)
    PlayButtonColor(MRect(0, 0, 1, 1), mSelectionColors);
  else if (mButtonState == kButtonSelected)
    PlayButtonColor(mButtonRect, mSelectionColors);
  else if (mButtonState == kButtonActivated)
    PlayButtonColor(mButtonRect, mActionColors);
}

bool CQuillmarkSWSimThread::PlayButtonColor(const MRect& area, const CButtonColor& color) {
  if (!mSubPicDecoder) return false;
  PlayButtonHighlight(*mSubPicDecoder, area, color);
  return true;
}
