// CAC3File: the AC-3 reader. It reads an AC-3 elementary stream (A/52 sync
// frames) in either byte order (sync bytes 0B 77, or 16-bit words swapped:
// 77 0B) and with or without a 16-byte time stamp header in front of every
// frame. From the first frame it takes the stream's attributes (audio
// coding mode, bit stream mode, LFE, bit rate, sampling rate); it counts
// the frames, tells whether they all have one size, reads the start time
// from the first time stamp header, and hands out whole frames, always in
// normal byte order, with plain reads or through a read-ahead buffer.
// Plain reads are served from a large block of the file kept in memory,
// so a frame costs no system call of its own; the position they read from
// is the reader's, not that of the file object underneath.
//
// The file's first byte names its layout: 0 or 1 a time stamp header
// before every frame (two header layouts), 0x0B or 0x77 a bare stream.
// Time stamp header, layout 0: bytes 1, 3, 5 and 7 hold hours, minutes,
// seconds and frames as two BCD digits each. Layout 1: 16-bit words in the
// stream's byte order; the low bytes of the words at 2, 4, 6 and 8 hold
// hours, minutes, seconds and frames (BCD), the word at 10 the number of
// samples by which the audio starts before that time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Duration.h"
#include "MString.h"
#include "Timecode.h"
#include "TypedFile.h"

class CAudioReadAhead;
class MFileSpecWin;

// acmod: the audio coding mode of a frame.
enum ac3_channel_t : int32_t {
  kAc3DualMono = 0,  // 1+1
  kAc3Mono = 1,      // 1/0
  kAc3Stereo = 2,    // 2/0
  kAc3_3_0 = 3,
  kAc3_2_1 = 4,
  kAc3_3_1 = 5,
  kAc3_2_2 = 6,
  kAc3_3_2 = 7,
};

// bsmod: the bit stream mode (kind of service).
enum ac3_bsmod_t : int32_t {
  kAc3MainComplete = 0,
  kAc3MusicAndEffects = 1,
  kAc3VisuallyImpaired = 2,
  kAc3HearingImpaired = 3,
  kAc3Dialogue = 4,
  kAc3Commentary = 5,
  kAc3Emergency = 6,
  kAc3VoiceOver = 7,
};

// The 16-byte time stamp header before each frame.
struct timeFrame_t {
  uint8_t bytes[16];
};

class CAC3File : public CTypedFile {
 public:
  // The largest A/52 frame: 1920 words.
  static constexpr int32_t kMaxFrameBytes = 3840;
  static constexpr int32_t kTimeStampBytes = 16;

  CAC3File();
  ~CAC3File() override;

  // Takes the file's path and opens the file for reading: 0, or -1.
  int Open(MFileSpecWin& spec);
  // Attributes, frame stride and total, variable bit rate and the first
  // frame's time; the file is left at its start. False when the first byte
  // cannot be read or names no layout, or the first 8 frame bytes cannot
  // be read, or they are not an AC-3 frame header (no sync word, a
  // reserved sampling rate or frame size code, an unknown bit stream id),
  // or the first frame is not followed by a second one where more bytes
  // follow (random bytes behind a sync word). The frame total counts the
  // whole frames up to the end or to the first damaged frame.
  bool ExtractAttributes() override;
  void Close();
  // Plain reading from the file's start (the read-ahead position stays).
  int64_t Rewind();
  // Read-ahead position := frame stride x frame; with read-ahead the
  // position is returned, else the file seeks there (the new position or -1).
  int64_t SeekToFrame(int frame, int readAhead);
  // The next frame, in normal byte order, into buffer (at least 3840
  // bytes): its size, -1 at the end of the stream (also a last frame cut
  // short), kDamagedFrame when a frame without a sync word or with a
  // reserved code stands where the next frame should (GetErrorText names
  // its number and byte offset), 0 when read-ahead could not be set up.
  static constexpr int kDamagedFrame = -2;
  int ReadOneFrame(uint8_t* buffer, int readAhead);
  // The damaged frame that ExtractAttributes' count or a read met: its
  // number (from 0) and byte offset, -1 when none; the text that names it.
  int32_t GetDamagedFrame() const { return mDamagedFrame; }
  int64_t GetDamagedOffset() const { return mDamagedOffset; }
  const MString& GetErrorText() const { return mErrorText; }
  // Start and length of the stream in frames of the type (24, 25 or 29.97
  // frames a second for types 0, 1, 3).
  CDuration& GetDuration(frame_type_t type);
  // Tells the user how far the time stamp header's sample offset moved the
  // start, when it did.
  void DisplayStartTimeOffset();

  ac3_channel_t GetChannel() const { return mChannel; }
  ac3_bsmod_t GetBsmod() const { return mBsmod; }
  int GetLfeOn() const { return mLfeOn; }
  // kbit/s; -1 for a reserved frame size code.
  int GetBitRate() const { return mBitRate; }
  int GetSampleRate() const { return mSampleRate; }
  int GetTotalFrame() const { return mTotalFrames; }
  uint8_t GetAc3FileType() const { return mFileType; }
  bool IsAC3VBR() const { return mVBR; }
  // 1 for 0B 77, 0 for swapped words.
  int GetByteOrder() const { return mByteOrder; }
  int32_t GetFrameStride() const { return mFrameStride; }
  const CTimecode& GetFirstFrameTime() const { return mFirstFrameTime; }
  uint16_t GetStartOffsetSamples() const { return mStartOffsetSamples; }
  int32_t GetStartOffsetFrames() const { return mStartOffsetFrames; }
  int64_t GetReadAheadPosition() const;

  // Frame size in 16-bit words for the sample rate code and the frame size
  // code; 0 for reserved codes.
  static int32_t CalcFrameSize(int fscod, int frmsizecod);

 protected:
  void ExtractBigAttributes();
  void ExtractLittleAttributes();
  // One frame into the frame buffer; words takes its size in 16-bit words.
  // 1, 0 when there is none, -1 when read-ahead cannot be started,
  // kFrameDamaged when the bytes there are no frame.
  static constexpr int kFrameDamaged = 2;
  int ReadOneAC3Frame(int32_t& words, int readAhead);
  int ReadBigOneAC3Frame(int32_t& words, int readAhead);
  int ReadLittleOneAC3Frame(int32_t& words, int readAhead);
  void DetermineAc3VBR();
  void ReadFirstFrameTimecode(CTimecode& time);
  void ReadTimecodePack(const timeFrame_t& header, CTimecode& time);
  int32_t GetStartTimeOffset(frame_type_t type) const;

 private:
  bool HasTimeStamps() const { return mFileType == 0 || mFileType == 1; }
  int32_t ReadBytes(uint8_t* destination, int32_t count, bool readAhead);
  // Plain reading through the block: count bytes from the plain position
  // (the bytes read, or the file's error when none could be), and moving
  // that position (the new position, or the file's -1).
  int32_t PlainRead(uint8_t* destination, int32_t count);
  int64_t PlainSeek(int64_t position);
  // Forgets the block and where the file object stands (a new file).
  void DropPlainBlock();
  int ReadFrameBody(int32_t& words, bool readAhead, bool swapped);
  // Walks the frames from the file's start in large blocks: the number of
  // whole frames before the end or the first damaged frame (noted).
  int32_t WalkFrames();
  void NoteDamage(int32_t frame, int64_t offset);

  uint8_t mByteOrder = 0;
  uint8_t mFileType = 0;
  ac3_channel_t mChannel = kAc3DualMono;
  int32_t mLfeOn = 0;
  ac3_bsmod_t mBsmod = kAc3MainComplete;
  int32_t mBitRate = 0;
  int32_t mSampleRate = 0;
  int32_t mTotalFrames = 0;
  CDuration mDuration;
  bool mVBR = false;
  uint8_t mFrame[kMaxFrameBytes] = {};
  CTimecode mFirstFrameTime;
  int32_t mFrameStride = 0;
  std::unique_ptr<CAudioReadAhead> mReadAhead;
  // The block of plain reads: its bytes, where they start in the file and
  // how many are valid; the plain position, and where the file object
  // stands (-1 when unknown).
  std::vector<uint8_t> mPlainBlock;
  int64_t mPlainBlockStart = 0;
  int32_t mPlainBlockBytes = 0;
  int64_t mPlainPosition = 0;
  int64_t mFilePosition = -1;
  timeFrame_t mTimeStamp = {};
  uint16_t mStartOffsetSamples = 0;
  int32_t mStartOffsetFrames = 0;
  int32_t mFrameNumber = 0;  // of the next frame read
  int32_t mDamagedFrame = -1;
  int64_t mDamagedOffset = -1;
  MString mErrorText;
};
