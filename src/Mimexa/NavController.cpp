// The player controller: attaching the thread, the display mode, playing
// in the thread's form, the polls and the messages of the navigation
// simulator and of the thread.
#include "NavController.h"

#include "MessageIds.h"
#include "ThreadTimers.h"

// Read by both timer callbacks, which capture nothing and so have no other way to reach a
// controller. Atomic because GetLiveController may be called from another thread.
std::atomic<CNavController*> CNavController::sLiveController{nullptr};

CNavController::CNavController() : mTimers(&CThreadTimers::ForThisThread()) {
  sLiveController.store(this);
  // Runs for the controller's whole life and stays silent on ticks where nothing plays; stopping
  // playback does not kill it.
  mTimeTimer = mTimers->SetTimer(kTimeUpdateMs, [](uint32_t) {
    CNavController* live = sLiveController.load();
    if (live != nullptr && live->IsPlaying()) live->UpdateTime();
  });
}

CNavController::~CNavController() {
  // The thread's reports may still come on the player thread.
  LeaveAllBroadcasters();
  KillTimeUpdateTimer();
  KillDelayedPlayTimer();
  Detach(true);
  // compare_exchange_strong writes the found value into its first argument on failure, so it needs
  // a variable in place of this. The exchange clears the pointer only if it still names this
  // controller; a newer controller's entry stays.
  CNavController* self = this;
  sLiveController.compare_exchange_strong(self, nullptr);
}

// Both pointers are cleared before the old thread is touched, so a message handled meanwhile on
// the player thread finds no thread and falls back to the defaults. The exchange also lets only
// one of two concurrent calls get the old pointer and unhook it.
void CNavController::Detach(bool touchThread) {
  CSimThread* old = mThread.exchange(nullptr);
  mThreadBroadcaster.store(nullptr);
  if (old == nullptr || !touchThread) return;
  old->RemoveListener(this);
  old->HideWindow();
}

// Attaching the same thread again changes nothing, so it is neither hidden and shown again nor
// listened to twice. Null only detaches. The display mode is not passed here; the thread gets it
// from PrepareSettings when ReallyPlay runs.
void CNavController::SetThread(CSimThread* thread) {
  if (thread == mThread.load()) return;
  Detach(true);
  if (thread == nullptr) return;
  // Both pointers are set before AddListener, so a report that arrives at once already finds the
  // thread.
  mThreadBroadcaster.store(thread);
  mThread.store(thread);
  thread->AddListener(this);
  thread->SetHalfSize(mHalfSize);
  thread->ShowWindow();
}

void CNavController::SetHalfSize(bool half) {
  // Kept even without a thread, since SetThread hands it to the next one.
  mHalfSize = half;
  if (CSimThread* thread = mThread.load()) thread->SetHalfSize(half);
}

// Modes are single bits tested against the capability mask. With wide wanted and only letterbox
// capable, the letterbox branch is barred and the wide one fails, so the mode stays normal.
void CNavController::ResetDisplayMode() {
  const int32_t capable = GetCapableDisplayMode();
  decoder_tv_shape_t mode = kTvShapeNormal;
  if ((capable & mWantedDisplayMode) != 0)
    mode = mWantedDisplayMode;
  else if ((capable & kTvShapeNormal) != 0)
    mode = kTvShapeNormal;
  else if ((capable & kTvShapePanScan) != 0)
    mode = kTvShapePanScan;
  else if ((capable & kTvShapeLetterbox) != 0 && mWantedDisplayMode != kTvShapeWide)
    mode = kTvShapeLetterbox;
  else if ((capable & kTvShapeWide) != 0)
    mode = kTvShapeWide;
  SetDisplayMode(mode);
}

bool CNavController::IsPlaying() const {
  // The pointer is loaded once, so the null test and the call use the same value even if Detach
  // clears mThread in between. The other methods follow the same pattern.
  CSimThread* thread = mThread.load();
  return thread != nullptr && thread->IsPlaying();
}

void CNavController::SetDisplayMode(decoder_tv_shape_t mode) {
  // An unchanged mode is not sent again; PrepareSettings is what brings a newly attached thread up
  // to date.
  if (mode == mDisplayMode) return;
  mDisplayMode = mode;
  if (CSimThread* thread = mThread.load()) thread->SetDisplayMode(mode);
}

void CNavController::PrepareSettings() {
  if (CSimThread* thread = mThread.load()) thread->SetDisplayMode(mDisplayMode);
}

bool CNavController::Stop() {
  CSimThread* thread = mThread.load();
  if (thread == nullptr) return false;
  thread->Stop(mDiscardOnStop, true);
  return true;
}

void CNavController::NumericalButton(int32_t number) {
  if (CSimThread* thread = mThread.load()) thread->NumericalButton(number);
}

void CNavController::Left() {
  if (CSimThread* thread = mThread.load()) thread->Left();
}

void CNavController::Right() {
  if (CSimThread* thread = mThread.load()) thread->Right();
}

void CNavController::Up() {
  if (CSimThread* thread = mThread.load()) thread->Up();
}

void CNavController::Down() {
  if (CSimThread* thread = mThread.load()) thread->Down();
}

void CNavController::Enter() {
  CSimThread* thread = mThread.load();
  if (thread == nullptr) return;
  thread->Enter();
  // The key goes to the thread first and the playing state is asked afterwards, so the still
  // advances only if the thread is still playing once it has handled Enter.
  if (IsStillShowPlay() && thread->IsPlaying()) thread->NextStillShow();
}

void CNavController::ReallyPlay() {
  CSimThread* thread = mThread.load();
  if (thread == nullptr) return;
  // A still show already running only moves on: no settings are passed, no 93453 is broadcast and
  // the files stay as they were.
  if (IsStillShowPlay() && thread->IsPlaying()) {
    thread->NextStillShow();
    return;
  }
  PrepareSettings();
  // Sent before the files and locations are handed over, so a listener runs while the thread still
  // has its previous source.
  BroadcastMessage(kMessageNavPlayStarts, this);
  PrepareColorPalette();
  // The VOB form wins when a thread supports both. All the setters come before Play, which takes
  // no arguments and relies on what they left in the thread.
  if (thread->SupportStreamType(kStreamTypeVob)) {
    thread->SetVobFile(mVobFile, mStartLocation, mEndLocation);
    thread->SetVobInfoFile(mVobInfoFile);
    thread->SetVobOutlistFile(mVobOutlistFile);
    thread->SetStillShow(IsStillShowPlay());
    thread->SetBaseStartTime(mBaseStartTime);
    thread->Play();
  } else if (thread->SupportStreamType(kStreamTypeElementary)) {
    thread->SetVobStruct(mTrack);
    thread->SetStillShow(IsStillShowPlay());
    thread->Play();
  }
}

void CNavController::DelayedPlay() {
  // A timer id of 0 means no poll, so repeated calls share one timer.
  if (mDelayedPlayTimer != 0) return;
  mDelayedPlayTimer = mTimers->SetTimer(kDelayedPlayMs, [](uint32_t) {
    if (CNavController* live = sLiveController.load()) live->PlayAttempt();
  });
}

void CNavController::KillDelayedPlayTimer() {
  if (mDelayedPlayTimer == 0) return;
  mTimers->KillTimer(mDelayedPlayTimer);
  mDelayedPlayTimer = 0;
}

void CNavController::KillTimeUpdateTimer() {
  if (mTimeTimer == 0) return;
  mTimers->KillTimer(mTimeTimer);
  mTimeTimer = 0;
}

void CNavController::PlayAttempt() {
  CSimThread* thread = mThread.load();
  // Without a thread the poll keeps running, so a thread attached later is picked up on a
  // following 30 ms tick.
  if (thread == nullptr) return;
  if (thread->SupportStreamType(kStreamTypeVob)) {
    // ShouldPlayNow is asked only once the file exists. Its default answer is false, so a
    // controller that plays VOB files this way must override it or the poll never starts playing.
    if (!mVobFile.FileExist() || !ShouldPlayNow()) return;  // keep polling
    ReallyPlay();
    KillDelayedPlayTimer();
  } else if (thread->SupportStreamType(kStreamTypeElementary)) {
    ReallyPlay();
    KillDelayedPlayTimer();
  }
}

void CNavController::UpdateTime() { BroadcastMessage(kMessageNavTimeUpdate, this); }

// The choice is not stored in the controller: without a thread it is dropped and must be made
// again after one is attached. EnableSubPic behaves the same.
void CNavController::EnableAudio(bool on) {
  CSimThread* thread = mThread.load();
  if (thread == nullptr) return;
  thread->EnableAudio(on);
  thread->ChangeSetting(kSettingAudioOn);
}

void CNavController::EnableSubPic(bool on) {
  CSimThread* thread = mThread.load();
  if (thread == nullptr) return;
  thread->EnableSubPic(on);
  thread->ChangeSetting(kSettingSubPicOn);
}

bool CNavController::IsAudioEnabled() {
  CSimThread* thread = mThread.load();
  return thread != nullptr && thread->IsAudioEnabled();
}

bool CNavController::IsSubPicEnabled() {
  CSimThread* thread = mThread.load();
  return thread != nullptr && thread->IsSubPicEnabled();
}

void CNavController::SetAngleId(unsigned long angle) {
  // The stored angle starts at 0. It is updated before SwitchAngle, so an override can read the
  // new value from GetAngleId.
  if (angle == mAngle) return;
  mAngle = angle;
  if (IsPlaying()) SwitchAngle();
}

unsigned long CNavController::GetAudioId() {
  CSimThread* thread = mThread.load();
  return thread != nullptr ? thread->GetAudioId() : 1;
}

unsigned long CNavController::GetSubPicId() {
  CSimThread* thread = mThread.load();
  return thread != nullptr ? thread->GetSubPicId() : 1;
}

// Answers true in each case, even when nothing could be done, so the message counts as handled.
bool CNavController::ListenToNavigation(int32_t message, void* parameter, CSimThread* thread) {
  // Handled ahead of the thread check because it only stores a value for the next ReallyPlay.
  if (message == kMessageNavStartLocation) {
    if (parameter != nullptr) {
      const auto* words = static_cast<const uint32_t*>(parameter);
      // Low word first: words 0x10 and 1 give 0x100000010. The high word is widened before the
      // shift, which would be undefined on 32 bits.
      mStartLocation = static_cast<int64_t>(uint64_t(words[0]) | (uint64_t(words[1]) << 32));
    }
    return true;
  }
  if (thread == nullptr || parameter == nullptr) {
    // The stop and nothing messages carry no parameter.
    if (thread != nullptr && message == kMessageNavStopPlayer) thread->Stop(mDiscardOnStop, false);
    return true;
  }
  switch (message) {
    case kMessageNavStopPlayer:
      // The second argument is false here, while the controller's own Stop passes true to ask for
      // the repaint.
      thread->Stop(mDiscardOnStop, false);
      break;
    // The parameter is an output here and must point to a 64-bit integer.
    case kMessageNavPlaybackLocation:
      *static_cast<int64_t*>(parameter) = thread->GetCurrentPlaybackLocation();
      break;
    case kMessageNavAudioStream:
      thread->SetAudio(*static_cast<const uint32_t*>(parameter));
      break;
    case kMessageNavSubPicStream:
      thread->SetSubPic(*static_cast<const uint32_t*>(parameter));
      break;
    case kMessageNavSubPicDisplay:
      // Read as a bool, unlike the stream and angle messages, whose parameter is a 32-bit word.
      thread->EnableSubPic(*static_cast<const bool*>(parameter));
      break;
    case kMessageNavAngle:
      thread->SetAngle(*static_cast<const uint32_t*>(parameter));
      break;
    // One structure carries both ways: stream is read, result is written.
    case kMessageNavSpSynca: {
      auto* request = static_cast<SSpSyncaRequest*>(parameter);
      request->result = static_cast<uint32_t>(thread->GetSpSynca(static_cast<int32_t>(request->stream)));
      break;
    }
    case kMessageNavDisplayShape: {
      const decoder_tv_shape_t mode = thread->GetDisplayMode();
      // For another mode the sender's word is left untouched, so it should be set beforehand.
      if (mode == kTvShapeLetterbox || mode == kTvShapePanScan || mode == kTvShapeWide ||
          mode == kTvShapeNormal)
        *static_cast<uint32_t*>(parameter) = static_cast<uint32_t>(mode);
      break;
    }
    default:  // 56903: nothing
      break;
  }
  return true;
}

bool CNavController::ListenToMessage(int32_t message, void* parameter) {
  // The range test relies on the ten navigation numbers being consecutive; one added outside it
  // needs its own case below.
  if (message >= kMessageNavStartLocation && message <= kMessageNavDisplayShape)
    return ListenToNavigation(message, parameter, mThread.load());
  switch (message) {
    // The address is compared with the stored LBroadcaster pointer, since that base may lie at a
    // different address than the CSimThread. Another broadcaster's end is ignored.
    case kMessageBroadcasterDied:
      // The thread's broadcaster goes with the thread object: forget it
      // without touching it.
      if (parameter != nullptr && parameter == mThreadBroadcaster.load()) Detach(false);
      return true;
    case kMessageSimButtonActivated:
      ButtonAction();
      return true;
    case kMessageSimVideoEnded:
      ProcessNext();
      return true;
    case kMessageSimStopped:
      // The parameter is replaced by this controller, so listeners learn whose playback stopped.
      BroadcastMessage(kMessageSimStopped, this);
      return true;
    default:
      return false;
  }
}
