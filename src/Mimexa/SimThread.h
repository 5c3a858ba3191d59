// CSimThread: the base of the player threads. It keeps the settings the
// controller hands it, receives every playback command as a posted thread
// message bound to a virtual On... handler (players override the handler
// and inherit the binding), runs the button highlight logic the players
// share, and reports through its broadcaster: 72134 a button was
// activated, 72135 the video ended, 72136 playing stopped, each with the
// thread. The hooks a player must supply answer false or 0 here, so a bare
// CSimThread never plays and never reports a stop.
//
// Threads: commands may be called from any thread and only post; the plain
// setters are meant for the controller's thread before Play. What is read
// across threads (playing, stop requested, volume, the ticks, sSimThread)
// is atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "Broadcaster.h"
#include "Color.h"
#include "Duration.h"
#include "FileSpec.h"
#include "QuillmarkWinThread.h"
#include "Timecode.h"
#include "TvShape.h"
#include "TrackStruct.h"

class CNavigationButton;
class CSimDesignView;
class CSimDrawContext;
class CThreadSimWindow;
class MString;

enum stream_type_t : int32_t { kStreamTypeVob = 0, kStreamTypeElementary = 1 };
enum video_size_t : int32_t;
enum video_encode_t : int32_t;
enum display_output_mode_t : int32_t;
enum audio_encode_t : int32_t;
enum vob_type_t : int32_t;
// A bit set of what ChangeSetting changed.
enum setting_change_t : int32_t {
  kSettingDisplayMode = 1,
  kSettingAudioStream = 2,
  kSettingAudioOn = 4,
  kSettingSubPicStream = 8,
  kSettingSubPicOn = 16,
  kSettingAngle = 32,
};

inline constexpr int32_t kMessageSimButtonActivated = 72134;
inline constexpr int32_t kMessageSimVideoEnded = 72135;
inline constexpr int32_t kMessageSimStopped = 72136;

class CSimThread : public CQuillmarkWinThread, public LBroadcaster, public LListener {
 public:
  enum button_state_t : int32_t { kButtonNone = 0, kButtonSelected = 1, kButtonActivated = 2 };

  // The thread messages of the commands.
  enum : uint32_t {
    kMsgPause = 0x540,
    kMsgResume = 0x541,
    kMsgSlow = 0x542,
    kMsgStep = 0x543,
    kMsgBackSkip = 0x544,
    kMsgRewind = 0x545,
    kMsgFastForward = 0x546,
    kMsgForwardSkip = 0x547,
    kMsgPlay = 0x54A,
    kMsgStop = 0x54B,
    kMsgChangeSetting = 0x54C,
    kMsgChangeColorPalette = 0x54D,
    kMsgUp = 0x554,
    kMsgDown = 0x555,
    kMsgLeft = 0x556,
    kMsgRight = 0x557,
    kMsgEnter = 0x558,
    kMsgNumericalButton = 0x559,
    kMsgSetVolume = 0x55E,
    kMsgMoveWindow = 0x57C,
    kMsgSetHalfSize = 0x57D,
    kMsgRepaintWindow = 0x57E,
    // Messages wait for the display window (its own queue).
    kMsgWindowMessages = 0x57F,
  };

  // The live player thread, or null.
  static CSimThread* GetSimThread() { return sSimThread.load(); }

  ~CSimThread() override;

  // Commands (any thread): each posts its message, nothing once quitting.
  void Pause() { SelfMessage(kMsgPause, 0, 0); }
  void Resume() { SelfMessage(kMsgResume, 0, 0); }
  void Slow() { SelfMessage(kMsgSlow, 0, 0); }
  void Step() { SelfMessage(kMsgStep, 0, 0); }
  void BackSkip() { SelfMessage(kMsgBackSkip, 0, 0); }
  void Rewind() { SelfMessage(kMsgRewind, 0, 0); }
  void FastForward() { SelfMessage(kMsgFastForward, 0, 0); }
  void ForwardSkip() { SelfMessage(kMsgForwardSkip, 0, 0); }
  void Play() { SelfMessage(kMsgPlay, 0, 0); }
  // Announces the stop, then posts it (repaint in wParam, discard in
  // lParam).
  void Stop(bool discard, bool repaint);
  void ChangeSetting(setting_change_t what) { SelfMessage(kMsgChangeSetting, 0, what); }
  // Stores the palette, then posts.
  void ChangeColorPalette(const CColorArray& palette);
  void MoveWindow() { SelfMessage(kMsgMoveWindow, 0, 0); }
  void SetHalfSize(bool half) { SelfMessage(kMsgSetHalfSize, 0, half ? 1 : 0); }
  void RepaintWindow() { SelfMessage(kMsgRepaintWindow, 0, 0); }
  // Within 0 to 10.
  void IncreaseVolume() { SetVolume(GetVolume() + 1); }
  void DecreaseVolume() { SetVolume(GetVolume() - 1); }
  long GetVolume() const { return mVolume.load(); }

  // Plain setters and getters (before Play, or for display).
  void SetVobFile(const MFileSpecWin& file, int64_t start, int64_t end);
  void SetVobInfoFile(const MFileSpecWin& file) { mVobInfoFile = file; }
  void SetVobOutlistFile(const MFileSpecWin& file) { mVobOutlistFile = file; }
  // A deep copy.
  void SetVobStruct(const STrackStruct& track) { mTrack = track; }
  void SetBaseStartTime(CTimecode start) { mBaseStartTime = start; }
  // Attaches the design view (not owned) and listens to it; null detaches.
  // Attached before the thread starts, it gets the display window at once
  // (its widget made on the user-interface thread).
  void SetDesignView(CSimDesignView* view);
  CSimDesignView* GetDesignView() const { return mDesignView.load(); }
  bool IsPlaying() const { return mPlaying.load(); }
  resolution_t GetResolution() const { return mResolution; }
  video_size_t GetSizeType() const { return mSizeType; }
  video_encode_t GetEncodeType() const { return mEncodeType; }
  decoder_tv_shape_t GetDisplayMode() const { return mDisplayMode; }
  audio_encode_t GetAudioType() const { return mAudioType; }
  unsigned long GetAngleId() const { return mAngle; }
  unsigned long GetAudioId() const { return mAudio; }
  unsigned long GetSubPicId() const { return mSubPic; }
  bool GetStillShow() const { return mStillShow; }
  bool GetMenuShow() const { return mMenuShow; }
  // 25 for any resolution above 0, else 30.
  int32_t GetFrameRate() const { return mResolution > 0 ? 25 : 30; }
  frame_type_t GetFrameType() const { return mResolution > 0 ? kFrameType25 : kFrameType30; }
  // Milliseconds played: 0 in still-show mode or before the first idle
  // pass after the start.
  uint32_t GetPassedTime() const;
  // The design view's inside rectangle; rect stays untouched without one.
  void GetDrawRect(MRect& rect) const;
  // Show or hide the display window, when there is one (queued).
  void ShowWindow();
  void HideWindow();
  // The display window (the player thread's), or null.
  CThreadSimWindow* GetSimWindow() const { return mWindow.load(); }
  void Draw(CSimDrawContext* /*dc*/) {}
  void DebugTimecode(const MString& /*text*/) {}
  const CColorArray& GetColorPalette() const { return mPalette; }

  // Virtual operations with their base behaviour.
  virtual bool SupportStreamType(stream_type_t /*type*/) { return false; }
  virtual void SetStillShow(bool on) { mStillShow = on; }
  virtual void SetMenuShow(bool on) { mMenuShow = on; }
  virtual void NextStillShow() {}
  virtual void SetCellStillTime(int32_t seconds) { mCellStillTime = seconds; }
  virtual void Up() { SelfMessage(kMsgUp, 0, 0); }
  virtual void Down() { SelfMessage(kMsgDown, 0, 0); }
  virtual void Left() { SelfMessage(kMsgLeft, 0, 0); }
  virtual void Right() { SelfMessage(kMsgRight, 0, 0); }
  virtual void Enter() { SelfMessage(kMsgEnter, 0, 0); }
  virtual void NumericalButton(int32_t number) { SelfMessage(kMsgNumericalButton, 0, number); }
  // Stores and posts a level from 0 to 10 that differs from the current
  // one; ignores any other.
  virtual void SetVolume(long level);
  virtual void SetResolution(resolution_t value) { mResolution = value; }
  virtual void SetSizeType(video_size_t value) { mSizeType = value; }
  virtual void SetEncodeType(video_encode_t value) { mEncodeType = value; }
  virtual void SetDisplayMode(decoder_tv_shape_t value) { mDisplayMode = value; }
  virtual void SetDisplayOutputMode(display_output_mode_t value) { mDisplayOutputMode = value; }
  virtual void SetAudioType(audio_encode_t value) { mAudioType = value; }
  virtual void SetVOBStreamType(vob_type_t value) { mVobStreamType = value; }
  // Store the number; false when it was already set.
  virtual bool SetAngle(unsigned long number);
  virtual bool SetAudio(unsigned long number);
  virtual bool SetSubPic(unsigned long number);
  virtual void EnableAudio(bool on) { mAudioEnabled = on; }
  virtual void EnableSubPic(bool on) { mSubPicEnabled = on; }
  virtual bool IsAudioEnabled() { return mAudioEnabled; }
  virtual bool IsSubPicEnabled() { return mSubPicEnabled; }
  virtual int32_t GetSpSynca(int32_t /*stream*/) { return 0; }
  // The navigator's current button; 0 without a navigator.
  virtual int32_t GetSelectedButton();
  virtual bool GetButtonTime(CTimecode& /*time*/) { return false; }
  virtual int64_t GetCurrentPlaybackLocation() { return 0; }
  // Opens the highlight period (only while the start timer is set).
  virtual void ButtonStart();
  // Closes it (only while the end timer is set and the still time is not
  // infinite), activating a forced button.
  virtual void ButtonEnd();
  // Restart the one-shot timers (on the thread); the pointer is unused.
  virtual void SetupButtonStartTimer(int32_t ms, void* unused);
  virtual void SetupButtonEndTimer(int32_t ms);
  virtual void StopButtonStartTimer();
  virtual void StopButtonEndTimer();
  virtual bool SetButtonColors(unsigned long /*selection*/, unsigned long /*action*/) { return false; }
  virtual bool SetButtonPosition(uint16_t /*group*/, uint16_t /*button*/, uint16_t /*x*/, uint16_t /*y*/,
                                 uint16_t /*width*/, uint16_t /*height*/) {
    return false;
  }
  virtual bool SetButtonState(button_state_t /*state*/) { return false; }
  virtual void SetDrawRect(const MRect* /*rect*/, bool /*moved*/) {}
  virtual void SetPreviewMode(bool on) { mPreviewMode = on; }
  virtual void SetDummyMode(bool on) { mDummyMode = on; }
  // Stops playing; true when something was stopped.
  virtual bool StopSelf(bool /*discard*/, bool /*repaint*/) { return false; }

  // Detaches the design view, then quits.
  void Quit();

  // 7450, 7452, 7453 and 202 from the design view; 32643 from the display
  // window (on the user-interface thread): the design view draws itself
  // while the thread neither plays nor has a stop pending.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  CSimThread();

  // Highlights the button: its group by the display mode, its colours,
  // position and state. Always true.
  bool SetButtonHilightInformation(int32_t button, button_state_t state);

  virtual void OnPause(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnResume(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnSlow(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnStep(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnBackSkip(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnRewind(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnFastForward(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnForwardSkip(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnPlay(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnStop(unsigned wParam, long lParam);
  virtual void OnChangeSetting(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnChangeColorPalette(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnUp(unsigned wParam, long lParam);
  virtual void OnDown(unsigned wParam, long lParam);
  virtual void OnLeft(unsigned wParam, long lParam);
  virtual void OnRight(unsigned wParam, long lParam);
  virtual void OnEnter(unsigned wParam, long lParam);
  virtual void OnNumericalButton(unsigned wParam, long lParam);
  virtual void OnSetVolume(unsigned /*wParam*/, long /*lParam*/) {}
  // Lays the display window over the design view's inside rectangle and
  // shows it; needs both and a non-empty rectangle.
  virtual void OnMoveWindow(unsigned wParam, long lParam);
  // Repaints the whole display window; needs it and a design view.
  virtual void OnPaintWindow(unsigned wParam, long lParam);
  virtual void OnSetHalfSize(unsigned /*wParam*/, long /*lParam*/) {}

  bool InitInstance() override;
  int ExitInstance() override;
  bool OnIdle(long count) override;
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override;
  void OnTimer(uint32_t timerId) override;

  // The one-shot timers of the entries: the highlight's here, the video,
  // audio and sub-picture entries' in the software player. StartEntryTimer
  // kills the timer `timer` holds, if one runs, and starts one of ms in its
  // place; KillEntryTimer kills a running one and clears its id.
  void StartEntryTimer(uint32_t& timer, int32_t ms);
  void KillEntryTimer(uint32_t& timer);

  // Installs the button navigator (owned; the previous one is deleted).
  void SetButtonNavigator(CNavigationButton* navigator);
  CNavigationButton* GetButtonNavigator() const { return mButtonNavigator; }

  std::atomic<bool> mPlaying{false};
  std::atomic<bool> mStopRequested{false};
  std::atomic<uint32_t> mPlayStartTick{0};
  std::atomic<uint32_t> mLastIdleTick{0};
  MFileSpecWin mVobFile;
  MFileSpecWin mVobInfoFile;
  MFileSpecWin mVobOutlistFile;
  int64_t mVobStart = 0;
  int64_t mVobEnd = 0;
  STrackStruct mTrack;
  CTimecode mBaseStartTime;
  CColorArray mPalette{16};
  resolution_t mResolution = kResolutionNTSC;
  video_size_t mSizeType{};
  video_encode_t mEncodeType{};
  decoder_tv_shape_t mDisplayMode = kTvShapeNormal;
  display_output_mode_t mDisplayOutputMode{1};
  audio_encode_t mAudioType{};
  vob_type_t mVobStreamType{1};
  unsigned long mAngle = 0;
  unsigned long mAudio = 1;
  unsigned long mSubPic = 1;
  bool mAudioEnabled = true;
  bool mSubPicEnabled = true;
  bool mStillShow = false;
  bool mMenuShow = false;
  int32_t mCellStillTime = 0;
  bool mButtonsActive = false;
  int32_t mHighlightStart = 0;
  uint32_t mHighlightReceivedTick = 0;
  uint32_t mButtonStartTimer = 0;
  uint32_t mButtonEndTimer = 0;
  bool mHighlightTaken = false;
  bool mPreviewMode = false;
  bool mDummyMode = false;

 private:
  // Selects (and with auto action activates) the neighbour a key found.
  void MoveToButton(int32_t button, unsigned wParam, long lParam);
  static uint32_t Now();
  // Creates the display window over the view unless there is one.
  void CreateWindow(CSimDesignView* view);
  void DestroyWindow();

  static std::atomic<CSimThread*> sSimThread;

  std::atomic<CThreadSimWindow*> mWindow{nullptr};
  std::atomic<CSimDesignView*> mDesignView{nullptr};
  CNavigationButton* mButtonNavigator = nullptr;
  std::atomic<long> mVolume{8};
};
