// CDtsFile: the DTS reader. It reads DTS coherent acoustics streams (core
// frames opened by the sync word 0x7FFE8001), either a bare file or a WAV
// file whose data carries the frames in 16-bit little-endian words, one
// frame to every 2048 bytes. It finds the first frame, takes the stream's
// attributes from that frame's core header, derives the DVD bit rate from
// the frame size, counts the frames, reads the start time from a time
// stamp burst behind the first frame, hands out frames (plain reads or
// read-ahead), checks the stream against the DVD-Video limits for DTS and
// gives its start and length. Frames are 512 samples at 48 kHz.
//
// Layouts: frames back to back from offset 0 (the frame stride is the
// frame size), or one frame at the start of every 2048-byte slot (stride
// 2048; the rest of a slot is padding, and slots at the end that do not
// begin with a sync word are not frames).
//
// Time stamp burst, inside the first slot behind the first frame (bytes in
// big-endian word order): F8 72 4E 1F, burst information whose low 5 bits
// are 2, burst length, then hours, minutes, seconds and frames as two BCD
// digits in the low byte of one word each, then the start offset in
// samples (16 bits).
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"
#include "Timecode.h"
#include "TypedFile.h"

class CAudioReadAhead;
class CDuration;
class MFileSpecWin;

// The core frame header fields behind the sync word, in stream order.
struct dtsHeader_t {
  uint32_t ftype = 0;
  uint32_t shortCount = 0;
  uint32_t cpf = 0;
  uint32_t nblks = 0;
  uint32_t fsize = 0;
  uint32_t amode = 0;
  uint32_t sfreq = 0;
  uint32_t rate = 0;
  uint32_t fixedBit = 0;
  uint32_t dynf = 0;
  uint32_t timef = 0;
  uint32_t auxf = 0;
  uint32_t hdcdExtAudioId = 0;  // HDCD (1 bit) with EXT_AUDIO_ID (3 bits)
  uint32_t extAudio = 0;
  uint32_t aspf = 0;
  uint32_t lff = 0;
  uint32_t hflag = 0;
  uint32_t filts = 0;
  uint32_t vernum = 0;
  uint32_t chist = 0;
  uint32_t pcmr = 0;
  uint32_t sumf = 0;
  uint32_t sums = 0;
  uint32_t dialnorm = 0;
};

class CDtsFile : public CTypedFile {
 public:
  static constexpr uint32_t kSyncWord = 0x7FFE8001;
  static constexpr int32_t kSlotBytes = 2048;
  static constexpr int32_t kSamplesPerFrame = 512;

  // Results of Open.
  enum : int32_t { kNoFirstFrame = 1, kCannotOpen = 256, kNoFrameHeader = 512 };
  // Results of ReadOneFrame besides the frame size and 0 at the end.
  enum : int32_t {
    kNoSync = -1,
    kReadError = -2,
    kNoReadAhead = -3,
    kBufferTooSmall = -4,  // the frame stride is larger than the caller's buffer
    kCannotReopen = 256,
  };
  // Bits of the DVD conformance mask.
  enum : int32_t {
    kDvdSync = 1,
    kDvdCrcPresent = 2,  // reported alone
    kDvdChannels = 4,
    kDvdSamplingFrequency = 8,
    kDvdBitRateIndex = 32,
    kDvdFrameSize = 64,
    kDvdIndexMismatch = 128,
  };

  CDtsFile();
  ~CDtsFile() override;

  // Finds the first frame, extracts the attributes, counts the frames and
  // reads the start time; the file is left at the first frame. 0,
  // kCannotOpen, kNoFirstFrame or kNoFrameHeader.
  int Open(MFileSpecWin& spec);
  void Close();
  // Plain reading from the first frame (the read-ahead position stays).
  void Rewind();
  // Attributes, stride, bit rate and frame total from the first frame;
  // false when its header cannot be read.
  bool ExtractAttributes() override;
  // Reads and parses the header at the file position: 0, or kNoFrameHeader.
  int GetAttributes();
  // 0 found (the file stands at it), 1 not found.
  int SeekToFirstFrame();
  // count bytes; inside a WAV file each 16-bit word comes back swapped
  // (an odd count reads and then gives -1). The read's result.
  int32_t ReadDtsData(uint8_t* buffer, int32_t count);
  // The next frame into buffer, which takes bufferBytes (2048 when not
  // given): the frame size (for slotted streams the rest of the slot
  // follows it in the buffer), 0 at the end, or a negative code (kNoSync,
  // kReadError, kNoReadAhead, kBufferTooSmall), or kCannotReopen. A WAV
  // file is always read plainly.
  // kNoSync is a damaged frame: GetErrorText names its number and byte
  // offset.
  int ReadOneFrame(uint8_t* buffer, int readAhead);
  int ReadOneFrame(uint8_t* buffer, int32_t bufferBytes, int readAhead);
  // The first damaged frame that the count or a read met (from 0), -1
  // when none; the frame total counts the frames before it.
  int32_t GetDamagedFrame() const { return mDamagedFrame; }
  const MString& GetErrorText() const { return mErrorText; }
  // Start (the first frame time less the burst's sample offset) and length
  // in frames of the type (23.976, 25 or 29.97 a second): 0.
  int GetDuration(CDuration* duration, frame_type_t type);
  // Tells the user how far the burst's sample offset moved the start.
  void DisplayStartTimeOffset();
  int CheckDVDStandard() const;

  int32_t GetNumOfChannels() const { return mChannels; }
  int32_t GetLfeOn() const { return mLfeOn; }
  int32_t GetAcmod() const { return mAcmod; }
  int32_t GetBitRateIndex() const { return mBitRateIndex; }
  int32_t GetSamplingFrequency() const { return mSamplingFrequency; }
  int32_t GetFrameSize() const { return mFrameSize; }
  int32_t GetBitRate() const { return mBitRate; }
  int32_t GetTotalFrames() const { return mTotalFrames; }
  bool GetDtsTerminationFlag() const { return mEndOfData; }
  int32_t GetFrameStride() const { return mFrameStride; }
  int64_t GetFirstFrameOffset() const { return mFirstFrameOffset; }
  uint32_t GetSyncWord() const { return mSyncWord; }
  const dtsHeader_t& GetHeader() const { return mHeader; }
  bool IsSlotted() const { return mSlotted; }
  bool IsWavContainer() const { return mWavContainer; }
  const CTimecode& GetFirstFrameTime() const { return mFirstFrameTime; }
  uint16_t GetStartOffsetSamples() const { return mStartOffsetSamples; }
  int32_t GetStartOffsetFrames() const { return mStartOffsetFrames; }
  int64_t GetReadAheadPosition() const;

  // Frame size and bit rate of a DVD bit rate index (0 to 5).
  static int32_t FrameSizeOfIndex(int32_t index);
  static int32_t BitRateOfIndex(int32_t index);

 private:
  void ResetAttributes();
  int SearchWav();
  int SearchBare();
  // Whether a sync word stands at the file offset.
  bool SyncAt(int64_t offset);
  void CountTotalFrames();
  // How many of the first limit frames follow each other with a sync word
  // at every stride (the first one without is noted as damaged).
  int64_t CountSyncedFrames(int64_t limit);
  void InitStartTime();
  int32_t GetStartTimeOffset(frame_type_t type) const;

  int32_t mChannels = 0;
  int32_t mLfeOn = 0;
  int32_t mAcmod = 0;
  int32_t mBitRateIndex = 0;
  int32_t mSamplingFrequency = 48000;
  int32_t mFrameSize = 0;
  int32_t mBitRate = 0;
  int32_t mTotalFrames = 0;
  bool mEndOfData = false;
  int32_t mFrameStride = kSlotBytes;
  int64_t mFirstFrameOffset = 0;
  uint32_t mSyncWord = 0;
  dtsHeader_t mHeader;
  bool mSlotted = false;
  std::unique_ptr<CAudioReadAhead> mReadAhead;
  bool mWavContainer = false;
  CTimecode mFirstFrameTime;
  uint16_t mStartOffsetSamples = 0;
  int32_t mStartOffsetFrames = 0;
  int32_t mFrameNumber = 0;  // of the next frame read
  int32_t mDamagedFrame = -1;
  MString mErrorText;
};
