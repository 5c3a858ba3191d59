// CLpcmFile: what the AIFF and WAV PCM readers (CAudioFile, CWavFile)
// share: the DVD-Video LPCM frame geometry, the read buffer that hands out
// whole frames with their place in the group of frames, the attributes of
// the LPCM stream, the stream's length as a CDuration, and the search for
// a chunk of the containers.
//
// LPCM frame geometry: a frame is 1/600 s, samples per frame 160 at 96 kHz
// and 80 at every other rate; frame size = samples per frame x stored
// sample size x channels / 8; 20 frames make a group of frames (GOF, 1/30
// s); frame total = sample frames / samples per frame (rest dropped); GOF
// total = frame total / 20 + 1. The read buffer holds 30 GOFs (600 frames).
#pragma once

#include <cstdint>
#include <memory>

#include "Timecode.h"
#include "TypedFile.h"

class CDuration;
class MFileUniv;

// Results of the PCM readers. SetPath and CheckDVDStandard or the bits of
// 128 to 4096 into a conformance mask (0 = fit for DVD-Video LPCM).
enum aferror : int32_t {
  kAfNoError = 0,
  kAfNoMemory = 1,
  kAfNoPath = 2,
  kAfBadMode = 4,  // also the AIFF reader's SetPath when the file cannot be opened
  kAfCannotOpen = 8,
  kAfShortRead = 16,  // a read of sample data returned fewer bytes than asked for
  kAfSampleSize = 128,
  kAfFileStructure = 256,  // not the container, or its header chunk is damaged
  kAfChannels = 512,
  kAfFrequency = 1024,
  kAfNoSound = 2048,     // no sample frames declared, or no sound data chunk
  kAfShortSound = 4096,  // the sound chunk is shorter than the sound declared
  kAfNotOpen = 8192,
  kAfBeyondLast = 16384,
  kAfSeekFailed = 32768,
};

class CLpcmFile : public CTypedFile {
 public:
  static constexpr int32_t kFramesPerGof = 20;
  static constexpr int32_t kGofsPerBuffer = 30;

  ~CLpcmFile() override;

  // The attributes are gathered by the opens: nothing, true.
  bool ExtractAttributes() override { return true; }
  // Releases the read buffer, closes the file and restores every default.
  virtual void Close();
  bool IsOpen() const { return mOpen; }

  // Bit/s of the sample data.
  int32_t GetBitrate() const { return mBitRate; }
  int32_t GetNumberOfChannels() const { return mChannels; }
  void SetNumberOfChannels(int16_t channels) { mChannels = channels; }
  int32_t GetSamplingFrequency() const { return mFrequency; }
  int32_t GetSampleQuantization() const { return mSampleSize; }
  int64_t GetDataOffset() const { return mDataOffset; }
  int32_t GetSamplesPerFrame() const { return mSamplesPerFrame; }

  // Stored for whoever writes the stream's LPCM attributes; never used here.
  void SetEmphasis(int32_t on) { mEmphasis = on != 0; }
  bool GetEmphasis() const { return mEmphasis; }
  void SetMute(bool on) { mMute = on; }
  bool GetMute() const { return mMute; }
  void SetDynamicX(int32_t x) { mDynamicX = x; }
  int32_t GetDynamicX() const { return mDynamicX; }
  void SetDynamicY(int32_t y) { mDynamicY = y; }
  int32_t GetDynamicY() const { return mDynamicY; }

  int32_t GetFrameSize() const { return mFrameSize; }
  void SetFrameSize(int32_t size) { mFrameSize = size; }
  int32_t GetGOFSize() const { return mGofSize; }
  void SetGOFSize(int32_t size) { mGofSize = size; }
  // The frame that the next read delivers: its number in its GOF (0 to
  // 19) and the GOF's number (from 0).
  int32_t GetGOFFrameNum() const { return mFrameInGof; }
  int32_t GetGOFNum() const { return mGofNumber; }
  bool GOFHead() const { return mFrameInGof == 0; }
  bool GOFTail() const { return mFrameInGof == kFramesPerGof - 1; }
  uint32_t GetFrameTotal() const { return mFrameTotal; }
  void SetFrameTotal(uint32_t total) { mFrameTotal = total; }
  int32_t GetGOFTotal() const { return mGofTotal; }
  void SetGOFTotal(int32_t total) { mGofTotal = total; }
  // Set when a read found no further whole frame.
  bool IsEndOfData() const { return mEndOfData; }
  // Once the reads have found no further whole frame: the part of a frame
  // that ends the data (which they never deliver), as whole groups of
  // samples packed as a frame is, into buffer (room for a frame); the bytes
  // delivered, 0 when there is no such part or it was taken already.
  int32_t ReadLastPart(uint8_t* buffer);
  // Set when the file ends before the sound data its header declares: the
  // sample frames, the frame total and the duration count only the bytes
  // present, and the read after the last whole frame answers kAfShortRead.
  bool IsDataCut() const { return mDataCut; }

 protected:
  CLpcmFile();

  // Every field but the file back to its default; the buffer released.
  void ResetLpcm();
  // Frame size, GOF size, frame total and GOF total from samples per
  // frame, stored sample size, channels and sample frames.
  void ComputeGeometry();
  // The read buffer, 30 x GOF size bytes, empty: 0, or kAfNoMemory.
  int AllocateReadBuffer();
  // The frame loop: reports the next frame's numbers, copies its stored
  // bytes into buffer, has PackFrame repack them (inverse: back to the
  // file's layout) and moves the numbers on. 0 with byteCount the frame's
  // bytes, or 0 with byteCount 0 at the end (end of data set); a short read
  // closes the reader: kAfShortRead. The end of data that was cut short
  // (IsDataCut) is a short read too, after the last whole frame.
  int ReadFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount, bool inverse);
  // Repacks one frame of mFrameSize stored bytes in place; the bytes
  // delivered.
  virtual int32_t PackFrame(uint8_t* frame, bool inverse) = 0;
  // After a seek to position: the buffer emptied (at full size), the data
  // from position up to dataEnd left to read.
  void RestartData(int64_t position, int64_t dataEnd);
  // The end of data that was cut short: the reader closes, kAfShortRead.
  int CutShort(int32_t& byteCount);
  // To the start of frame (the frame total is the end; a negative frame or
  // one beyond: kAfBeyondLast), the frame numbers started over when
  // restartNumbers; a failing seek closes the reader (kAfSeekFailed).
  int SeekFrame(int32_t frame, int64_t dataEnd, bool restartNumbers);
  // Start at startFrames, length of the sample frames at the frequency, in
  // frames of the type (23.976, 25 or 29.97 a second).
  void FillDuration(CDuration* duration, frame_type_t type, double startSeconds) const;

  // Position of the first chunk tagged tag (4 bytes) whose header starts
  // in [from, end): the chunks are walked by their sizes (big- or
  // little-endian, padded to even lengths); where the walk does not find
  // the tag, the bytes are searched for it at every step-th offset from
  // from. -1 when neither finds it.
  static int64_t FindChunk(MFileUniv& file, int64_t from, int64_t end, const char* tag, bool bigEndianSizes,
                           int32_t step);

  bool mOpen = false;
  int32_t mBitRate = 0;
  int32_t mChannels = 2;
  int32_t mFrequency = 48000;
  int32_t mStoredSampleSize = 16;
  int32_t mSampleSize = 0;
  int64_t mDataOffset = 0;
  int64_t mRemainingData = 0;
  bool mEmphasis = false;
  bool mMute = false;
  int32_t mDynamicX = 4;
  int32_t mDynamicY = 0;
  int32_t mFrameSize = 0;
  int32_t mGofSize = 0;
  int32_t mSamplesPerFrame = 0;
  int32_t mFrameInGof = 0;
  int32_t mGofNumber = 0;
  uint32_t mFrameTotal = 0;
  uint64_t mSampleFrames = 0;
  int32_t mGofTotal = 0;
  bool mEndOfData = false;
  bool mDataCut = false;

 private:
  std::unique_ptr<uint8_t[]> mBuffer;
  int64_t mBufferCapacity = 0;
  int64_t mBufferSize = 0;
  int64_t mCursor = 0;
  int64_t mEnd = 0;
};
