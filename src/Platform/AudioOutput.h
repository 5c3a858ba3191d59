// IAudioOutput: a looping sound buffer for linear PCM, the shape the audio
// preview thread writes into: a buffer of a given size for a format, the
// play cursor, a region written through Lock and Unlock (with a "lost"
// answer where a back end has one), start (looping) and stop, and the
// volume as attenuation in hundredths of a decibel (gain 10^(att/2000),
// -10000 silent).
//
// CFileAudioSink plays without a sound device: its play cursor follows the
// clock in use (CClock::Get()) from Play on, and what it plays is appended
// to a WAV file (none for an empty path: the null sink). GetPlayedBytes
// counts every byte played since Play, across laps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SAudioFormat {
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;
  uint32_t avgBytesPerSec = 0;
};

class IAudioOutput {
 public:
  enum class LockResult { kLocked, kLost, kFailed };

  IAudioOutput() = default;
  IAudioOutput(const IAudioOutput&) = delete;
  IAudioOutput& operator=(const IAudioOutput&) = delete;
  virtual ~IAudioOutput();

  // A new buffer of size bytes (silent) for the format; the old one goes.
  virtual bool CreateBuffer(const SAudioFormat& format, uint32_t size) = 0;
  virtual void ReleaseBuffer() = 0;
  virtual bool HasBuffer() const = 0;
  virtual bool SetPlayPosition(uint32_t offset) = 0;
  virtual bool GetPlayCursor(uint32_t& cursor) = 0;
  // Bytes played since Play, across laps.
  virtual uint64_t GetPlayedBytes() = 0;
  virtual LockResult Lock(uint32_t offset, uint32_t bytes, uint8_t*& region) = 0;
  virtual bool Restore() = 0;
  virtual bool Unlock(uint32_t offset, uint32_t written) = 0;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool SetVolume(int32_t attenuation) = 0;
};

class CFileAudioSink : public IAudioOutput {
 public:
  // path: the WAV file written (replaced at each CreateBuffer); empty: none.
  explicit CFileAudioSink(std::string path);
  ~CFileAudioSink() override;

  bool CreateBuffer(const SAudioFormat& format, uint32_t size) override;
  void ReleaseBuffer() override;
  bool HasBuffer() const override { return !mRing.empty(); }
  bool SetPlayPosition(uint32_t offset) override;
  bool GetPlayCursor(uint32_t& cursor) override;
  uint64_t GetPlayedBytes() override;
  LockResult Lock(uint32_t offset, uint32_t bytes, uint8_t*& region) override;
  bool Restore() override { return true; }
  bool Unlock(uint32_t offset, uint32_t written) override;
  bool Play() override;
  bool Stop() override;
  bool SetVolume(int32_t attenuation) override;

  int32_t GetVolume() const { return mAttenuation; }
  uint32_t GetBufferSize() const { return static_cast<uint32_t>(mRing.size()); }
  const SAudioFormat& GetFormat() const { return mFormat; }

 private:
  // Moves the played position up to the clock, appending what was played.
  void Advance();
  void CloseFile();

  std::string mPath;
  std::FILE* mFile = nullptr;
  uint64_t mFileBytes = 0;
  SAudioFormat mFormat;
  std::vector<uint8_t> mRing;
  bool mPlaying = false;
  int64_t mStartMs = 0;
  uint32_t mStartOffset = 0;
  uint64_t mPlayed = 0;
  int32_t mAttenuation = 0;
};
