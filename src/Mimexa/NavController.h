// CNavController: stands between what decides what to play and the player
// thread (CSimThread). It owns the description of the next thing to play
// (a multiplexed VOB file with its section, or a track description of
// elementary streams), starts playing in the form the thread supports,
// forwards remote-control keys and stream choices, relays the navigation
// simulator's requests (56900 to 56909) to the thread, reports the play
// time every 100 ms (93452) and the start of playing (93453), and turns the
// thread's reports into its own actions: 72134 ButtonAction, 72135
// ProcessNext, 72136 relayed with the controller. The application derives
// its controllers from it; every operation has a safe default, and a
// controller without a thread answers with its defaults.
//
// Threads: the controller and its two timers live on the thread that
// constructed it (the user-interface thread), on that thread's own timers.
// The thread's 72134 to 72136 arrive on the player thread, so
// ButtonAction, ProcessNext and the relay of 72136 run there, unless a
// derived controller brings 72134 and 72135 to its own thread before they
// reach ListenToMessage here (the application's controllers post them to
// the engine thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "Broadcaster.h"
#include "FileSpec.h"
#include "SimThread.h"
#include "Timecode.h"
#include "TrackStruct.h"
#include "TvShape.h"

class CNavigationParams;
class CNavigationPlayerSetting;
class CThreadTimers;

// Messages of the navigation simulator to the controller.
inline constexpr int32_t kMessageNavStartLocation = 56900;
inline constexpr int32_t kMessageNavStopPlayer = 56901;
inline constexpr int32_t kMessageNavPlaybackLocation = 56902;
inline constexpr int32_t kMessageNavNothing = 56903;
inline constexpr int32_t kMessageNavAudioStream = 56904;
inline constexpr int32_t kMessageNavSubPicStream = 56905;
inline constexpr int32_t kMessageNavSubPicDisplay = 56906;
inline constexpr int32_t kMessageNavAngle = 56907;
inline constexpr int32_t kMessageNavSpSynca = 56908;
inline constexpr int32_t kMessageNavDisplayShape = 56909;
// Broadcasts of the controller, each with the controller.
inline constexpr int32_t kMessageNavTimeUpdate = 93452;
inline constexpr int32_t kMessageNavPlayStarts = 93453;

// The parameter of 56908.
struct SSpSyncaRequest {
  uint32_t result;
  uint32_t stream;
};

class CNavController : public LBroadcaster, public LListener {
 public:
  static constexpr int32_t kDelayedPlayMs = 30;
  static constexpr int32_t kTimeUpdateMs = 100;

  // Starts the 100 ms time timer and becomes the live controller.
  CNavController();
  CNavController(const CNavController&) = delete;
  CNavController& operator=(const CNavController&) = delete;
  // Kills both timers, detaches the thread (hiding its window) and clears
  // the live controller. On the constructing thread.
  ~CNavController() override;

  // The last constructed controller still alive, or null.
  static CNavController* GetLiveController() { return sLiveController.load(); }

  // Detaches the old thread (no longer listening, window hidden), then
  // attaches the new one (listening, half size passed, window shown).
  void SetThread(CSimThread* thread);
  CSimThread* GetThread() const { return mThread.load(); }
  void SetHalfSize(bool half);
  decoder_tv_shape_t GetDisplayMode() const { return mDisplayMode; }
  void SetCurrentDisplayMode(decoder_tv_shape_t mode) { mWantedDisplayMode = mode; }
  // The wanted mode when capable, else the first capable of normal,
  // pan-scan, letterbox (unless wide was wanted), wide; normal when none.
  void ResetDisplayMode();
  // The thread's answer; false without a thread.
  bool IsPlaying() const;

  // The virtual operations, in slot order.
  virtual void ButtonAction() {}
  virtual CNavigationPlayerSetting* GetPlayerSetting() { return nullptr; }
  virtual CNavigationParams* GetDvdParameter() { return nullptr; }
  virtual int32_t GetCapableDisplayMode() { return 15; }
  virtual void SetDisplayMode(decoder_tv_shape_t mode);
  virtual void ResetSubPicStream() {}
  virtual void InitializeSubPicEnable(bool on) { mSubPicEnabledAtStart = on; }
  virtual void PrepareSettingsFromNavigation() {}
  // Passes the display mode in force to the thread.
  virtual void PrepareSettings();
  virtual void PrepareColorPalette() {}
  virtual bool Play() { return false; }
  // The thread's Stop (discard-on-stop flag, repaint); false without one.
  virtual bool Stop();
  virtual bool Menu() { return false; }
  virtual bool Title() { return false; }
  virtual bool Return() { return false; }
  virtual bool Jump() { return false; }
  virtual void NumericalButton(int32_t number);
  virtual void Left();
  virtual void Right();
  virtual void Up();
  virtual void Down();
  // Forwards; then in still-show mode while playing, the next still.
  virtual void Enter();
  virtual bool ForwardSkip() { return false; }
  virtual bool BackwardSkip() { return false; }
  // Hands the thread what it plays, in the form it supports, and plays.
  virtual void ReallyPlay();
  // Starts the 30 ms poll of PlayAttempt unless it runs.
  virtual void DelayedPlay();
  // Plays once the VOB file exists and ShouldPlayNow agrees (stream type
  // 0), or at once (stream type 1), ending the poll.
  virtual void PlayAttempt();
  virtual bool ShouldPlayNow() { return false; }
  virtual void SetVobHighlightInfo(char* /*info*/) {}
  virtual bool ProcessNext() { return false; }
  // Broadcasts 93452.
  virtual void UpdateTime();
  virtual void NextAngle() {}
  virtual void NextAudio() { NextAudioSelf(); }
  virtual void NextAudioSelf() {}
  virtual void NextSubPic() { NextSubPicSelf(); }
  virtual void NextSubPicSelf() {}
  virtual void EnableAudio(bool on);
  virtual void EnableSubPic(bool on);
  virtual bool IsAudioEnabled();
  virtual bool IsSubPicEnabled();
  virtual uint32_t GetAngleCount() { return 1; }
  virtual unsigned long GetAngleId() { return mAngle; }
  // A new angle is stored, and while playing switched to.
  virtual void SetAngleId(unsigned long angle);
  virtual void SwitchAngle() {}
  virtual unsigned long GetAudioId();
  virtual void SetAudioId(unsigned long /*id*/) {}
  virtual unsigned long GetSubPicId();
  virtual void SetSubPicId(unsigned long /*id*/) {}
  virtual bool IsStillShowPlay() { return false; }

  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  uint32_t GetDelayedPlayTimer() const { return mDelayedPlayTimer; }
  // The 100 ms time update: whether it runs, and its end (for a
  // controller that can no longer play; it does not start again).
  bool IsTimeUpdateRunning() const { return mTimeTimer != 0; }
  void KillTimeUpdateTimer();

  decoder_tv_shape_t mDisplayMode = kTvShapeNormal;
  decoder_tv_shape_t mWantedDisplayMode = kTvShapeNormal;
  MFileSpecWin mVobFile;
  MFileSpecWin mVobInfoFile;
  MFileSpecWin mVobOutlistFile;
  int64_t mStartLocation = 0;
  int64_t mEndLocation = 0;
  STrackStruct mTrack;
  CTimecode mBaseStartTime;
  uint32_t mDelayedPlayTimer = 0;
  uint32_t mTimeTimer = 0;
  unsigned long mAngle = 0;
  bool mHalfSize = false;
  bool mDiscardOnStop = false;
  bool mSubPicEnabledAtStart = true;

 private:
  // Forgets the thread; touches it only when it is still whole (not when
  // its broadcaster announces its destruction).
  void Detach(bool touchThread);
  void KillDelayedPlayTimer();
  bool ListenToNavigation(int32_t message, void* parameter, CSimThread* thread);

  static std::atomic<CNavController*> sLiveController;

  std::atomic<CSimThread*> mThread{nullptr};
  // The attached thread's broadcaster, to recognise its 202.
  std::atomic<LBroadcaster*> mThreadBroadcaster{nullptr};
  CThreadTimers* mTimers;
};
