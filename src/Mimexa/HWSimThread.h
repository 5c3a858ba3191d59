// CQuillmarkHWSimThread: the player thread for MPEG decoder boards. It
// plays a multiplexed VOB file, or a section of one, on the board found at
// start-up (1 the bridge's Sigma Designs board, 2 the Cinemaster board)
// and only steers it: configures the board's streams from the player
// settings, starts and stops it, relays the board's window messages, turns
// the highlight information of the stream into the base's button timers
// and reports the end of the video (72135). It cannot pause, step, skip or
// scan.
//
// No board exists on this platform: Initialize answers 0 and the
// application offers no hardware playback; a hardware player made all the
// same ends in InitInstance. Tests give the thread a decoder through the
// decoder factory.
//
// Threads: everything runs on the player thread; the controller's thread
// uses the base's posting commands and setters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "CinemasterDecoder.h"
#include "NavPack.h"
#include "SimThread.h"

class CHDecoder;
class CNavigationButtonVob;

class CQuillmarkHWSimThread : public CSimThread {
 public:
  // Own thread messages: NextStillShow, and the decoder's share of
  // SetDisplayOutputMode and SetStillShow (the decoder is the thread's).
  static constexpr uint32_t kMsgNextStillShow = 0x5A1;
  static constexpr uint32_t kMsgApplyOutputMode = 0x5A2;
  static constexpr uint32_t kMsgStillShowPlayOff = 0x5A3;

  // The board found by Initialize: 0 none, 1 Sigma Designs (bridge), 2
  // Cinemaster.
  static int s_iHardware;
  // The board probe: the bridge's board, else the Cinemaster library, else
  // none; stored in s_iHardware.
  static int Initialize();
  static bool IsHardware() { return s_iHardware != 0; }
  static int GetHardwareId() { return s_iHardware; }
  static CQuillmarkWinThread* CreateObject() { return new CQuillmarkHWSimThread; }

  // Makes the decoder for a board on the thread's display window (null:
  // none). The default makes the board's own decoder, opening the
  // Cinemaster driver first.
  using DecoderFactory = std::function<CHDecoder*(int board, CQuillmarkHWSimThread& thread)>;
  static DecoderFactory SetDecoderFactory(DecoderFactory factory);

  CQuillmarkHWSimThread();
  ~CQuillmarkHWSimThread() override;

  bool SupportStreamType(stream_type_t type) override { return type == kStreamTypeVob; }
  void SetStillShow(bool on) override;
  void NextStillShow() override;
  void SetDisplayMode(decoder_tv_shape_t value) override;
  void SetDisplayOutputMode(display_output_mode_t value) override;
  int32_t GetSpSynca(int32_t stream) override;
  bool GetButtonTime(CTimecode& time) override;
  int64_t GetCurrentPlaybackLocation() override;
  void SetupButtonStartTimer(int32_t ms, void* unused) override;
  bool SetButtonColors(unsigned long selection, unsigned long action) override;
  bool SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height) override;
  bool SetButtonState(button_state_t state) override;
  void SetDrawRect(const MRect* rect, bool moved) override;
  // Stops and closes the file; deletes the VOB and its side files only
  // when discarding.
  bool StopSelf(bool discard, bool repaint) override;
  // 32655 to the decoder's CheckMessage, 82341 to SetVobHighlightInfo,
  // 82342 as 72135.
  bool ListenToMessage(int32_t message, void* parameter) override;

  CNavigationButtonVob* GetButtonNavigation() const;
  // hli: the HLI of a navigation pack (its general part big-endian).
  void SetVobHighlightInfo(const uint8_t* hli);

  // The stream attributes from the settings.
  decode_seamless_flag_t GetVobType() const;
  DisplayPresentationMode GetPresentationMode() const;
  uint16_t GetVideoSetting() const;
  uint16_t GetAudioSetting() const;
  uint16_t GetSubPicSetting() const { return 0; }
  uint16_t GetLeftVolume() const { return 5000; }
  uint16_t GetRightVolume() const { return 5000; }
  unsigned short GetPlaybackSpeed() const { return 1000; }

 protected:
  bool InitInstance() override;
  int ExitInstance() override;
  void OnPlay(unsigned wParam, long lParam) override;
  void OnChangeSetting(unsigned wParam, long lParam) override;
  void OnChangeColorPalette(unsigned wParam, long lParam) override;
  void OnPause(unsigned /*wParam*/, long /*lParam*/) override {}
  void OnResume(unsigned /*wParam*/, long /*lParam*/) override {}
  void OnSetVolume(unsigned wParam, long lParam) override;
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override;
  void OnTimer(uint32_t timerId) override;
  // The stream attributes of a play, from the settings.
  void ConfigureStreams();
  // The display output mode to the decoder: 1 gives 1, 2 and 4 give 0.
  void ApplyOutputMode();
  static uint32_t NowTick();
  static uint32_t NowSeconds();

  uint32_t mPlayStart = 0;
  std::unique_ptr<CHDecoder> mDecoder;
};
