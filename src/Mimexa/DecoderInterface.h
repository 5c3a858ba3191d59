// CDecoderInterface and CVobDecoder: a device-independent decoder
// interface whose operations all do nothing. Nothing creates either; they
// are kept for the boards' decoder objects to derive from.
#pragma once

#include <cstdint>

class CDecoderInterface {
 public:
  explicit CDecoderInterface(void* /*window*/) {}
  virtual ~CDecoderInterface() = default;
  virtual void Pause() {}
  virtual bool IsPaused() { return false; }
  virtual void Resume() {}
  virtual void SetPlaybackSpeed(unsigned short /*speed*/) {}
  virtual void Play() {}
  virtual void Stop() {}
  virtual void SetAudioVolume(unsigned short /*left*/, unsigned short /*right*/) {}
};

class CVobDecoder : public CDecoderInterface {
 public:
  using CDecoderInterface::CDecoderInterface;
  virtual void SetAudioId(int /*id*/) {}
  virtual void SetSubPicId(int /*id*/) {}
  virtual void EnableSubPic(bool /*on*/) {}
  virtual void SetSubPictureColor(int /*entry*/, unsigned char /*y*/, unsigned char /*cr*/,
                                  unsigned char /*cb*/) {}
  virtual void SetButtonColors(unsigned char, unsigned char, unsigned char, unsigned char, unsigned char,
                               unsigned char) {}
  virtual void DeselectButton() {}
  virtual void SelectButton() {}
  virtual void ActivateButton() {}
};
