// CHDecoder: the board-independent interface through which the hardware
// player drives a decoder board: open a VOB file, configure its streams,
// play a byte range, stop, show button highlights, set the sub-picture
// palette and the volume, switch angles, and pass the board's window
// messages back to it. CHCinemasterDecoder plays through the Cinemaster
// binding and the VOB feed; CSigmaDesignDecoder through the bridge.
//
// Threads: the hardware player's thread only.
#pragma once

#include <cstdint>

#include "CinemasterDecoder.h"
#include "MRect.h"
#include "NavPack.h"
#include "TvShape.h"

class LListener;

class CHDecoder {
 public:
  CHDecoder() = default;
  virtual ~CHDecoder() = default;
  CHDecoder(const CHDecoder&) = delete;
  CHDecoder& operator=(const CHDecoder&) = delete;

  virtual void AddListener(LListener* listener) = 0;
  // True when the window message was the board's.
  virtual bool CheckMessage(unsigned message, unsigned wParam, long lParam) = 0;
  virtual bool OpenFile(const char16_t* path) = 0;
  virtual void CloseFile(bool discard) = 0;
  virtual uint32_t Play(int64_t from, int64_t to) = 0;
  virtual uint32_t Stop() = 0;
  // Seven operations that nothing calls.
  virtual uint32_t SpareOperation1() = 0;
  virtual bool SpareOperation2() = 0;
  virtual uint32_t SpareOperation3() = 0;
  virtual void SpareOperation4() = 0;
  virtual uint32_t SpareOperation5() = 0;
  virtual uint32_t SpareOperation6() = 0;
  virtual uint32_t SpareOperation7() = 0;
  virtual void SetPlaybackSpeed(unsigned short speed) = 0;
  // 16 values, each Y << 24 | Cr << 16 | Cb << 8.
  virtual uint32_t SetSubPicturePalette(const unsigned long* palette) = 0;
  virtual bool SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                                 uint16_t height) = 0;
  // 0 off, 1 selected, 2 activated.
  virtual bool SetButtonState(int state, int first, int second) = 0;
  virtual void GetCurrentPlaybackLocation(int64_t& location) = 0;
  virtual void EnableSubPic(bool on) = 0;
  virtual bool SetAngleFlag(decode_seamless_flag_t flag) = 0;
  virtual bool ChangeAngle(int angle) = 0;
  virtual bool SetAudioStream(int stream) = 0;
  virtual bool SetSubPicStream(int stream) = 0;
  virtual bool SetStreamAttributes(uint16_t video, uint16_t audioStream, uint16_t audio, uint16_t subPicture,
                                   uint16_t subPictureAttributes, DisplayPresentationMode mode) = 0;
  virtual bool SetVolume(uint16_t left, uint16_t right) = 0;
  virtual unsigned long GetSpSynca(int stream) = 0;
  virtual void SetStillShowPlay(bool on) = 0;
  virtual bool SetButtonColors(unsigned long selection, unsigned long action) = 0;
  virtual void SetDrawRect(const MRect* /*rect*/, bool /*move*/) {}
  // The board's current highlight information, when it keeps it.
  virtual void GetHighlightInfo(uint8_t** /*info*/) {}
  virtual void SetDisplayShape(decoder_tv_shape_t /*shape*/) {}
  virtual void SetOutputMode(int /*mode*/) {}

 protected:
  MRect mDrawRect;
};
