// CQtAudioOutput: the sound output on Qt Multimedia. A QAudioSink pulls
// the looping buffer on a thread of its own with a Qt event loop (never
// the caller's thread); the play cursor is the sink's read position in
// the buffer, and the bytes played are those it has pulled. Without a
// QCoreApplication or a sound device, or for a format the device does not
// take, CreateBuffer fails and GetLastError says why.
#pragma once

#include <memory>
#include <string>

#include "AudioOutput.h"

class CQtAudioOutput : public IAudioOutput {
 public:
  CQtAudioOutput();
  ~CQtAudioOutput() override;

  bool CreateBuffer(const SAudioFormat& format, uint32_t size) override;
  void ReleaseBuffer() override;
  bool HasBuffer() const override;
  bool SetPlayPosition(uint32_t offset) override;
  bool GetPlayCursor(uint32_t& cursor) override;
  uint64_t GetPlayedBytes() override;
  LockResult Lock(uint32_t offset, uint32_t bytes, uint8_t*& region) override;
  bool Restore() override { return true; }
  bool Unlock(uint32_t offset, uint32_t written) override;
  bool Play() override;
  bool Stop() override;
  bool SetVolume(int32_t attenuation) override;

  const std::string& GetLastError() const { return mLastError; }

 private:
  struct SState;
  std::unique_ptr<SState> mState;
  std::string mLastError;
};
