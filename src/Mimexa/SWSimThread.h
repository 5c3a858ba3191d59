// CQuillmarkSWSimThread: the software player. It plays one track
// description without decoder hardware: it schedules the track's video,
// audio, sub-picture and highlight entries on one-shot thread timers,
// decodes the video itself (CMPeg2Decoder), shows it through CDXVideo in
// the display window, overlays sub-pictures with the sub-picture decoder
// and hands audio to its own CQuillmarkSWAudioThread. Only elementary
// streams are played.
//
// Threads: everything runs on the player thread (messages, timers, idle
// passes); other threads use the base's posting commands and setters.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Color.h"
#include "DXVideo.h"
#include "MRect.h"
#include "FileSpec.h"
#include "SimThread.h"
#include "Timecode.h"

class CAppSPUDecoder;
class CMPeg2Decoder;
class CNavigationButtonEditing;
class CQuillmarkSWAudioThread;

class CQuillmarkSWSimThread : public CSimThread {
 public:
  // NextStillShow's own thread message: the controller calls it from its
  // thread, the timers it sets belong to the player thread.
  static constexpr uint32_t kMsgNextStillShow = 0x5A0;
  // 720 x 576 pixels of 4 bytes.
  static constexpr size_t kFrameBufferBytes = 1658880;

  // True when the screen the windows report is 24 or 32 bits deep.
  static bool Initialize();
  static CQuillmarkWinThread* CreateObject() { return new CQuillmarkSWSimThread; }
  // The running software player, or null.
  static CQuillmarkSWSimThread* GetSWSimThread() { return sSWSimThread.load(); }

  CQuillmarkSWSimThread();
  ~CQuillmarkSWSimThread() override;

  bool SupportStreamType(stream_type_t type) override { return type == kStreamTypeElementary; }
  void NextStillShow() override;
  void ButtonStart() override;
  void ButtonEnd() override;
  void SetupButtonStartTimer(int32_t ms, void* entry) override;
  void StopButtonStartTimer() override;
  bool StopSelf(bool discard, bool repaint) override;
  bool ListenToMessage(int32_t message, void* parameter) override;

  virtual bool PlayVideoFile(const MFileSpecWin& file, long first, long last);
  virtual bool PlayAudioFile(const MFileSpecWin& file, long first, long last);
  virtual bool PlaySubPicFile(const MFileSpecWin& file, bool forced, long first, long last);
  virtual void OnMenu(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnTitle(unsigned /*wParam*/, long /*lParam*/) {}
  virtual void OnReturn(unsigned /*wParam*/, long /*lParam*/) {}

  // The entry timers' actions.
  void VideoStart();
  void VideoEnd();
  void AudioStart();
  void AudioEnd();
  void SubPicStart();
  void SubPicEnd();

  void SetupVideoStartTimer(int32_t ms, SVideoStruct* entry);
  void SetupVideoEndTimer(int32_t ms);
  void StopVideoStartTimer();
  void StopVideoStartTimerSelf();
  void StopVideoEndTimer();
  void SetupAudioStartTimer(int32_t ms, SAudioStruct* entry);
  void SetupAudioEndTimer(int32_t ms);
  void StopAudioStartTimer();
  void StopAudioStartTimerSelf();
  void StopAudioEndTimer();
  void SetupSubPicStartTimer(int32_t ms, SSubPicStruct* entry);
  void SetupSubPicEndTimer(int32_t ms);
  void StopSubPicStartTimer();
  void StopSubPicStartTimerWithoutNext();
  void StopSubPicEndTimer();
  void StopButtonStartTimerWithoutNext();

  void SetupTrack();
  bool SetupNextVideo();
  void SetupNextAudio();
  void SetupNextSubPic();
  void SetupNextHighlight();
  // The track start plus the time played; false when not playing.
  bool GetCurrentPlayTime(CTimecode& time);
  void SwitchAudio();
  void SwitchSubPic();

  // The entry after the given one in its list (the first for null); null
  // at the end or when the entry is not in the list.
  SVideoStruct* GetNextVideo(const SVideoStruct* entry);
  SAudioStruct* GetNextAudio(const SAudioStruct* entry);
  SSubPicStruct* GetNextSubPic(const SSubPicStruct* entry);
  SHighlightStruct* GetNextHighlight(const SHighlightStruct* entry);
  // The first entry starting at or after the time; video: always null.
  SVideoStruct* GetNextVideo(const CTimecode& time);
  SAudioStruct* GetNextAudio(const CTimecode& time);
  SSubPicStruct* GetNextSubPic(const CTimecode& time);
  SHighlightStruct* GetNextHighlight(const CTimecode& time);
  // The first audio entry of the selected stream whose placement holds
  // the time.
  SAudioStruct* GetCurrentAudio(const CTimecode& time);

  // 0-based frame ranges within the entry's file; a null entry leaves
  // both untouched.
  void GetVideoFrame(const SVideoStruct* entry, long& first, long& last) const;
  void GetAudioFrame(const SAudioStruct* entry, long& first, long& last) const;
  void GetAudioFrame(const SAudioStruct* entry, const CTimecode& time, long& first, long& last) const;
  void GetSubPicFrame(const SSubPicStruct* entry, long& first, long& last) const;
  CNavigationButtonEditing* GetButtonNavigation() const;

  // The picture the decoder delivers: 720 (360 at half size) by 480 or
  // 576 rows (halved at half size).
  int32_t GetCodedPictureWidth() const { return mHalfSize ? 360 : 720; }
  int32_t GetCodedPictureHeight() const;
  // The decoder's own picture size, halved at half size.
  int32_t GetImageWidth() const;
  int32_t GetImageHeight() const;
  int32_t GetPixelSize() const { return mVideoOutput ? mVideoOutput->GetPixelBytes() : 0; }
  void SetDisplayMode(decoder_tv_shape_t value) override { CSimThread::SetDisplayMode(value); }

  // The display shape of the coded picture: letterbox, pan-scan, or a
  // plain copy; any other display mode writes nothing and answers false.
  bool ConvertVideoBuffer(uint8_t* destination, const uint8_t* source);
  bool ConvertToLetterBox(uint8_t* destination, const uint8_t* source);
  bool ConvertToPanScan(uint8_t* destination, const uint8_t* source);
  // Writes every source pixel twice, the last first.
  static void DoublePixelsInLine(uint8_t* destination, const uint8_t* source, int32_t sourcePixels,
                                 int32_t destinationPixels, int32_t destinationShift, int32_t pixelSize);
  void AdjustPicturePosition(uint8_t* /*picture*/) {}
  // Highlight colours: each word holds, from the top nibble down, the
  // colour numbers of colour 4 to colour 1, then their contrasts.
  bool SetButtonColors(unsigned long selection, unsigned long action) override;
  bool SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height) override;
  bool SetButtonState(button_state_t state) override;
  bool GetButtonTime(CTimecode& time) override;
  // Hands the decoder the area to highlight: with no highlight the 1 x 1
  // area at the origin with the selection colours.
  void RefreshButton();
  bool PlayButtonColor(const MRect& area, const CButtonColor& color);
  static void SplitByte(uint8_t byte, int& high, int& low);
  const CButtonColor& GetSelectionColors() const { return mSelectionColors; }
  const CButtonColor& GetActionColors() const { return mActionColors; }
  const MRect& GetButtonRect() const { return mButtonRect; }
  button_state_t GetButtonState() const { return mButtonState; }
  // The frame the clock asks for now.
  int32_t GetTargetFrame() const;

  // A time difference as a timer delay: its 1-based frame count x 1000 /
  // frame rate.
  int32_t DelayOf(const CTimecode& difference) const;

 protected:
  bool InitInstance() override;
  int ExitInstance() override;
  // The frame pump: decodes the frame that is due, converts it, overlays
  // the sub-picture and shows it; a picture whose sub-picture, highlight,
  // palette or size changed is shown again. Answers true while frames of
  // the video are still to come; a picture that holds (the video's end, a
  // still) rests until a message or a timer wakes the thread.
  bool OnIdle(long count) override;
  bool MoreFramesDue() const;
  void OnSetHalfSize(unsigned wParam, long lParam) override;
  void OnChangeColorPalette(unsigned wParam, long lParam) override;
  void OnTimer(uint32_t timerId) override;
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override;
  // Still-show mode: the next entry, or the end when there is none.
  virtual void OnNextStillShow(unsigned wParam, long lParam);
  void OnPlay(unsigned wParam, long lParam) override;
  void OnChangeSetting(unsigned wParam, long lParam) override;
  void OnSetVolume(unsigned wParam, long lParam) override;

  // The selected streams' lists (null for a number out of range).
  LList* GetAudioList();
  LList* GetSubPicList();
  static uint32_t Now();

  std::unique_ptr<CDXVideo> mVideoOutput;
  std::unique_ptr<uint8_t[]> mDisplayBuffer;
  std::unique_ptr<uint8_t[]> mDecodeBuffer;
  int32_t mBaseFrame = 0;
  int32_t mEndFrame = 0;
  int32_t mCurrentFrame = -1;
  int32_t mSlideTime = 0;
  std::unique_ptr<CMPeg2Decoder> mVideoDecoder;
  MFileSpecWin mVideoFile;
  std::unique_ptr<CAppSPUDecoder> mSubPicDecoder;
  int32_t mSubPicFrameOffset = 0;
  MFileSpecWin mSubPicFile;
  bool mSubPicForced = false;
  MFileSpecWin mAudioFile;
  std::unique_ptr<CQuillmarkSWAudioThread> mAudioThread;
  bool mFirstFramePending = false;
  // The shown picture must be made again (overlay or conversion changed).
  bool mRedrawPending = false;
  bool mVideoActive = true;
  bool mHalfSize = false;
  CTimecode mTrackStart;
  uint32_t mVideoStartTimer = 0;
  uint32_t mVideoEndTimer = 0;
  SVideoStruct* mCurrentVideo = nullptr;
  uint32_t mAudioStartTimer = 0;
  uint32_t mAudioEndTimer = 0;
  SAudioStruct* mCurrentAudio = nullptr;
  uint32_t mSubPicStartTimer = 0;
  uint32_t mSubPicEndTimer = 0;
  SSubPicStruct* mCurrentSubPic = nullptr;
  SHighlightStruct* mCurrentHighlight = nullptr;
  CButtonColor mSelectionColors;
  CButtonColor mActionColors;
  MRect mButtonRect;
  button_state_t mButtonState = kButtonNone;

 private:
  static std::atomic<CQuillmarkSWSimThread*> sSWSimThread;
};
