// CEncoderThread: the AC-3 encoder's task. On a worker thread it reads the
// active channel files (WAV, AIFF, MPEG audio decoded by Audivex at the
// encoding rate, or headerless 16-bit PCM of the chosen byte order; an
// interleaved stereo file in the Left slot carries Left and Right), puts them in the channel order of the coding mode, encodes them
// with libavcodec's ac3 encoder and writes the raw AC-3 frames, big-endian
// or byte-swapped. It reports through its broadcaster: 12041 an error (the
// parameter points to a 32-bit value: error type in the high 16 bits, the
// failing file's position in the mode's order in the low 16), 12042 the
// percent done (at most once per percent), 12043 success. A stop flag
// shared with the dialog is polled per frame; a stopped task removes its
// partial output and reports neither an error nor success.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "EncodingParameters.h"
#include "QuillmarkThread.h"

inline constexpr int32_t kMessageEncodeError = 12041;
inline constexpr int32_t kMessageEncodeProgress = 12042;
inline constexpr int32_t kMessageEncodeDone = 12043;

// Error types of 12041.
enum : int32_t {
  kEncodeErrorOpenInput = 1,
  kEncodeErrorOpenOutput = 3,
  kEncodeErrorWrite = 4,
  kEncodeErrorInputMix = 5,
};

class CEncoderThread : public CQuillmarkThread {
 public:
  CEncoderThread();
  ~CEncoderThread() override;

  void SetEncodeParameter(const SEncodingRecord& record) { mRecord = record; }
  // The flag the dialog sets to stop the run; kept alive by the task too.
  void SetEncodeStopFlag(std::shared_ptr<std::atomic<bool>> flag) { mStop = std::move(flag); }
  void RunSelf() override;

  // The input channels of a coding mode in its A/52 order (the positions
  // of 12041): Left, Center, Right, Left Surround, Right Surround as used,
  // then LFE when on; an interleaved "2/0" reads Left only (and LFE).
  static int32_t ChannelOrder(int32_t codingMode, bool lfe, bool interleaved, int32_t* channels);
  // The position of a channel's file in the mode's order as 12041 counts it.
  static int32_t TablePosition(const SEncodingRecord& record, int32_t channel);

 protected:
  LMessageCopy* CopyMessage(int32_t message, void* parameter) override;

 private:
  void Report(int32_t message, int32_t value);
  // 0 when the encoding ran to its end or was stopped; else the 12041 value.
  int32_t Encode();

  SEncodingRecord mRecord;
  std::shared_ptr<std::atomic<bool>> mStop = std::make_shared<std::atomic<bool>>(false);
};
