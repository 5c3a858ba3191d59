// Ac3_decoder: decodes an AC-3 file (plain sync frames, or frames each
// behind a 16-byte time stamp header, in either byte order) to signed
// 16-bit little-endian PCM: one channel for 1+1 and 1/0 streams, two
// (down-mixed) for every other mode. It hands out a frame at a time or
// exactly as many bytes as asked, keeping the rest of a partly delivered
// frame for the next call, and positions the stream at a time in
// milliseconds. Each decoder owns its frame engine and frame counter, so
// decoders of different files may run on different threads at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "FileSpec.h"

namespace ac3 {
class Ac3Engine;
}

class Ac3_decoder {
 public:
  Ac3_decoder();
  virtual ~Ac3_decoder();
  Ac3_decoder(const Ac3_decoder&) = delete;
  Ac3_decoder& operator=(const Ac3_decoder&) = delete;

  // 0 when the file is open, -1 when it cannot be opened, is no AC-3 file
  // or its first 2 bytes cannot be read.
  int OpenAc3File(const char16_t* path, long startFrame);
  int CloseAc3File();
  // Positions the file at the start frame; always 0.
  int ResetAc3File();
  // Decodes the next frame into room for GetNumOfChannels() x 1536
  // samples: their count; 1 at the end of the file after decoded frames;
  // 0 for a bad sync word, a short frame or a frame beyond the last.
  int DecodeOneFrame(int16_t* samples);
  // Writes size bytes unless a frame cannot be decoded; answers the count,
  // also stored through written.
  int DecodeNFrames(uint8_t* buffer, int size, uint32_t* written);
  // Continues decoding at the frame that holds the time; false (nothing
  // changed) when it lies beyond the last frame.
  bool SeekTo(unsigned long milliseconds);

  int GetNumOfChannels() const { return mChannels; }
  int GetSamplingFrequency() const { return mFrequency; }
  int GetFileLength() const { return mFileLength; }
  int GetTotalFrames() const { return mTotalFrames; }
  MFileSpecWin& GetAudioFile() { return mAudioFile; }
  // Frames decoded since the open (or the frame position a seek set,
  // counted from the start frame).
  int GetDecodedFrames() const { return mDecodedFrames; }

 private:
  bool HasTimeStamps() const { return mFileType == 0 || mFileType == 1; }
  size_t Read(uint8_t* destination, size_t count);
  void ResetEngine();
  // The byte offset of frame target (a walk from the file's start with a
  // reader of its own); false when the file ends before it.
  bool FrameOffset(int64_t target, int64_t& offset);

  int mTotalFrames = 0;
  int mByteOrder = 1;
  int mChannels = 2;
  int mFrequency = 48000;
  int mFileLength = 0;
  int mStartFrame = 0;
  int mFrameSize = 0;
  int mFrameBytes = 0;
  int mFrameValues = 0;
  int mKeptBytes = 0;
  int mFileType = 0x0B;
  MFileSpecWin mAudioFile;
  std::FILE* mFile = nullptr;
  std::vector<uint8_t> mFrameBuffer;
  std::vector<int16_t> mFrameScratch;  // DecodeNFrames' whole frames

  // The engine, its output configuration and the frame counter.
  std::unique_ptr<ac3::Ac3Engine> mEngine;
  int mOutputMode = 2;
  int mDecodedFrames = 0;
  int mFileFrames = 0;  // the reader's frame count
};
