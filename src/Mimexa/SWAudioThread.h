// CQuillmarkSWAudioThread: plays one audio file from a start position. It
// decodes the file with the preview decoder of its kind into a looping
// two-second sound buffer, refilling one half while the other plays, and
// stops itself once everything written has been played (by the output's
// own count of played bytes). Other threads drive it with SetAudioFile,
// Play (0x54A), Stop (0x54B) and SetVolume (0x54C); a new file while
// playing restarts (0x54D).
//
// The sound output comes from the factory the program installs (the Qt
// back end, a file sink in tests). Without one, or when it has no device,
// the thread runs but no buffer can be made: "Failed to create DirectSound
// buffer." and nothing plays.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "DXAudioDecoder.h"
#include "FileSpec.h"
#include "QuillmarkWinThread.h"

class IAudioOutput;

class CQuillmarkSWAudioThread : public CQuillmarkWinThread {
 public:
  enum : uint32_t {
    kMsgPlay = 0x54A,
    kMsgStop = 0x54B,
    kMsgSetVolume = 0x54C,
    kMsgResetAudio = 0x54D,
  };
  static constexpr char16_t kBufferError[] = u"Failed to create DirectSound buffer.";

  // Makes the sound output of a thread (on the thread); null for none.
  using OutputFactory = std::function<std::unique_ptr<IAudioOutput>()>;
  // Installs the factory (null: none); answers the previous one.
  static OutputFactory SetOutputFactory(OutputFactory factory);

  // The attenuation (hundredths of a decibel) of a level: -10000 for 0 up
  // to 0 for 10; 0 for any level outside 0 to 10.
  static int32_t GetAttenuation(long level);

  CQuillmarkSWAudioThread();
  ~CQuillmarkSWAudioThread() override;

  // Any thread. The window is kept; no output needs it.
  void SetWindow(void* window) { mWindow = window; }
  // Stores the file and the start (and end, unused) in ms; while playing,
  // restarts on it.
  void SetAudioFile(const MFileSpecWin& file, long start, long end);
  void Play() { SelfMessage(kMsgPlay, 0, 0); }
  void Stop() { SelfMessage(kMsgStop, 0, 0); }
  // Stores and posts a level that differs from the stored one.
  void SetVolume(long level);
  bool IsPlaying() const { return mPlaying.load(); }

  // The decoder kind of a file: MPEG audio 5, AIFF 1, WAVE 3, AC-3 4,
  // anything else 0.
  static CDXDecoder::Type GetDecoderType(const MFileSpecWin& file);

 protected:
  virtual void OnPlay(unsigned wParam, long lParam);
  virtual void OnStop(unsigned wParam, long lParam);
  virtual void OnSetVolume(unsigned wParam, long lParam);
  virtual void OnResetAudio(unsigned wParam, long lParam);

  bool InitInstance() override;
  int ExitInstance() override;
  // The refill by halves while playing.
  bool OnIdle(long count) override;
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override;

  bool OpenAudio();
  bool CloseAudio();
  bool CreateSoundBuffer();
  // Decodes bytes (of the played format) into the buffer at offset; the
  // bytes written. False at the end of the data or when the buffer
  // cannot be written.
  bool Decode(uint32_t offset, uint32_t bytes, uint32_t& written);
  // One 16-bit sample per source sample: its two most significant bytes.
  void CompactTo16Bits(uint8_t* destination, uint32_t bytes) const;
  bool SeekTo(uint32_t ms);

  IAudioOutput* GetOutput() const { return mOutput.get(); }
  uint32_t GetBufferSize() const { return mBufferSize; }
  size_t GetConversionBufferSize() const { return mConversion.size(); }
  const SWaveFormat& GetWaveFormat() const { return mWaveFormat; }

 private:
  void* mWindow = nullptr;
  std::unique_ptr<IAudioOutput> mOutput;
  std::unique_ptr<CDXAudioDecoder> mDecoder;
  SWaveFormat mWaveFormat{};
  std::mutex mFileMutex;  // the file and positions SetAudioFile writes
  MFileSpecWin mAudioFile;
  long mStart = 0;
  long mEnd = 0;
  uint32_t mNextHalf = 0;
  std::atomic<bool> mPlaying{false};
  bool mEndOfData = false;
  bool mStopPosted = false;
  uint64_t mDecodedBytes = 0;
  std::atomic<long> mVolume{8};
  std::vector<uint8_t> mConversion;
  uint32_t mSourceSampleBytes = 0;
  bool mSoundReady = false;
  uint32_t mBufferSize = 0;
};
