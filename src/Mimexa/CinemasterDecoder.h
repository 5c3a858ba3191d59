// The Cinemaster board's video overlay (CCinemasterDisplay) and its MPEG
// decoder (CCinemasterDecoder, with the callback interface through which
// it asks for data and reports signal locations): stream configuration,
// data transfer by board state, transport commands, the driver's window
// messages, button highlights, palette and volume. Every call goes through
// the driver library's binding (CLibraryCinemaster::gObj) and answers its
// status (0 for success).
//
// Threads: the hardware player's thread only.
#pragma once

#include <cstdint>

#include "LibraryCinemaster.h"

class CThreadSimWindow;

// 0 normal (4:3), 1 wide, 2 letterbox, 3 pan-scan.
enum DisplayPresentationMode : int32_t {
  kPresentationNormal = 0,
  kPresentationWide = 1,
  kPresentationLetterbox = 2,
  kPresentationPanScan = 3,
};

class CCinemasterDisplay {
 public:
  CCinemasterDisplay(CThreadSimWindow* window, UnitSetClass* units);
  virtual ~CCinemasterDisplay();
  CCinemasterDisplay(const CCinemasterDisplay&) = delete;
  CCinemasterDisplay& operator=(const CCinemasterDisplay&) = delete;

  uint32_t Show();
  uint32_t Hide();
  // For the erase message (0x14): whether the video shows; else 0.
  virtual int CheckMessage(unsigned message, unsigned wParam, long lParam);
  int WindowToClipCoordiate(int& /*x*/, int& /*y*/) { return 0; }
  bool IsVisible() const { return mVisible; }

 protected:
  UnitSetClass* mDisplayUnits;
  CThreadSimWindow* mWindow;
  bool mVisible = false;
};

class CCinemasterDecoderCallback {
 public:
  virtual ~CCinemasterDecoderCallback() = default;
  virtual void SignalReached(unsigned long location) = 0;
  virtual void RefillRequest() = 0;
};

class CCinemasterDecoder {
 public:
  // The driver's window message and its three codes.
  static constexpr unsigned kDriverMessage = 0x400;
  static constexpr unsigned kRefill = 0x1000;
  static constexpr unsigned kSignal = 0x1001;
  static constexpr unsigned kFinished = 0x1003;
  static constexpr uint16_t kNoAudio = 15;

  CCinemasterDecoder(CThreadSimWindow* window, UnitSetClass* units);
  virtual ~CCinemasterDecoder();
  CCinemasterDecoder(const CCinemasterDecoder&) = delete;
  CCinemasterDecoder& operator=(const CCinemasterDecoder&) = delete;

  uint32_t Pause();
  uint32_t Resume();
  uint32_t Step();
  uint32_t SetPlaybackSpeed(unsigned short speed);
  int IsPaused();
  int IsPreempted();
  int Completed();
  // video and audio: the DVD stream attribute words; subPicture: the stream
  // number with bit 6 set when it shows; audioStream 15: no audio.
  uint32_t SetStreamAttributes(uint16_t video, uint16_t audioStream, uint16_t audio, uint16_t subPicture,
                               uint16_t subPictureAttributes, DisplayPresentationMode mode);
  uint32_t SetSubPicturePalette(int entry, unsigned long value);
  // The bytes the board took.
  uint32_t SendData(const uint8_t* data, unsigned long length);
  uint32_t CurrentTransferLocation() const { return mTransferLocation; }
  uint32_t CurrentPlaybackLocation();
  uint32_t CompleteData();
  uint32_t CancelData();
  uint32_t CancelBuffer();
  uint32_t SetSignal(unsigned long location, CCinemasterDecoderCallback* callback);
  uint32_t CancelSignal();
  uint32_t StartPlayback();
  uint32_t StartScan();
  uint32_t SetButtonColors(unsigned long selection, unsigned long action);
  uint32_t SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                             uint16_t height);
  uint32_t SetButtonPosition(uint16_t group, uint16_t button);
  uint32_t SetButtonOff();
  uint32_t SetButtonSelect();
  uint32_t SetButtonActive();
  uint32_t SetVolume(unsigned short left, unsigned short right);
  void SetRefiller(CCinemasterDecoderCallback* refiller) { mRefiller = refiller; }
  // The driver's message 0x400 with its three codes: 1 when handled.
  virtual int CheckMessage(unsigned message, unsigned wParam, long lParam);

  // For tests.
  unsigned short GetPlaybackSpeed() const { return mPlaybackSpeed; }
  uint64_t GetBytesTransferred() const { return mBytesTransferred; }
  bool IsSignalPending() const { return mSignalCallback != nullptr; }
  bool IsScanMode() const { return mScanMode != 0; }

 protected:
  MPEGState State();
  uint32_t Command(MPEGCommand command, uint32_t parameter);
  uint32_t DoCommand(MPEGCommand command, uint32_t parameter);
  uint32_t ResetTransfer();

  UnitSetClass* mUnits;
  UnitSetClass* mMpegUnits = nullptr;
  CCinemasterDecoderCallback* mSignalCallback = nullptr;
  CCinemasterDecoderCallback* mRefiller = nullptr;
  uint32_t mScanMode = 0;
  uint64_t mBytesTransferred = 0;
  uint32_t mTransferLocation = 0;
  uint32_t mSignalLocation = 0;
  unsigned short mPlaybackSpeed = 1000;
  uint16_t mVideoAttributes = 0xFFFF;
  uint16_t mAudioAttributes = 0xFFFF;
  uint16_t mAudioStream = 0;
  uint16_t mSubPicture = 0;
  DisplayPresentationMode mPresentationMode = kPresentationNormal;
};
