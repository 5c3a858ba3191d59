// CAudioFile: the AIFF PCM reader. It reads linear PCM from AIFF files and
// hands the samples out one DVD-Video LPCM frame at a time, already in the
// DVD packing (LpcmPacking.h); it checks a file against the DVD-Video LPCM
// limits, gives its start time (from an "OFFS" chunk) and length, opens
// 16-bit material in frames of 1536 sample frames for the AC-3 encoder, and
// turns a raw file of DVD LPCM frames back into interleaved samples.
// CAiffFile is the minimal AIFF attribute holder beside it.
//
// The file (all values big-endian):
//   "FORM", form size (the container ends at form size + 8), "AIFF", then
//   chunks at even offsets:
//   "COMM", size 18: channels (16 bits), sample frames (32, unsigned),
//     sample size (16: 16, 20 or 24 bits), rate (80-bit IEEE extended);
//   "SSND", size (unsigned), offset, block size, then after offset bytes
//     the interleaved samples: 16 bits in 2 bytes, 24 bits in 3 bytes, 20
//     bits either in 3 bytes (the 4 low bits zero) or packed, 2.5 bytes a
//     sample; the padded form is recognised by the sound data being at
//     least 1.19 times the packed size;
//   "OFFS" before "SSND": size, start time (double, seconds), a code value
//     (16 bits), a second time (double) and a second code value.
// The data runs from the first sample to the end of the file.
#pragma once

#include <cstdint>

#include "Duration.h"
#include "LpcmFile.h"
#include "MString.h"

class MFileSpecWin;

// 0 reads (the file's chunks are parsed); 1 creates the file for writing
// (nothing is parsed). Any other value is refused with kAfBadMode.
enum afopenmode_t : int32_t { kAfOpenRead = 0, kAfOpenCreate = 1 };

class CAudioFile : public CLpcmFile {
 public:
  CAudioFile();
  ~CAudioFile() override;

  // Opens the file only to inspect it: the DVD conformance mask, or
  // kAfNoPath, kAfNoMemory, kAfBadMode (cannot be opened). The reader stays
  // open when the check ran.
  int SetPath(const char16_t* path);
  // An AIFF file for LPCM reading: aferror.
  int Open(const char16_t* path, afopenmode_t mode);
  // A 16-bit mono or stereo AIFF file at 32, 44.1 or 48 kHz in frames of
  // 1536 sample frames: aferror.
  int OpenForAC3(const char16_t* path, afopenmode_t mode);
  // A raw file of DVD LPCM frames with the given parameters (nothing is
  // checked): aferror.
  int OpenPcm(const char16_t* path, afopenmode_t mode, int16_t channels, int32_t frequency,
              int32_t sampleSize);
  void Close() override;

  // The next frame in DVD packing into buffer (one frame size at least):
  // aferror; byte count 0 at the end of the data.
  int ReadPCMFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount);
  // The next frame of a raw LPCM file as interleaved big-endian samples.
  int PcmToAiffFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount);
  // Back to the first sample / to the start of frame n (n equal to the
  // frame total is the end): aferror. Both start the frame numbers over at
  // 0 and read on from the new place.
  int Rewind();
  int SeekToFrame(int32_t frame);

  // The DVD conformance mask of the open file: bits of 128 to 4096.
  int CheckDVDStandard();
  // Start (the "OFFS" time) and length in frames of the type.
  void GetDuration(CDuration* duration, frame_type_t type) const;

  // Writes the stored sample size (bits a sample occupies in the file).
  void SetSampleQuantization(int32_t size) { mStoredSampleSize = size; }
  bool IsSampleZeroPadded() const { return mStoredSampleSize != mSampleSize; }
  int32_t GetStoredSampleSize() const { return mStoredSampleSize; }
  // Sample frames x stored sample size x channels / 8.
  uint64_t GetAudioDataSize() const;
  uint32_t GetTotalAIFFFrames() const { return static_cast<uint32_t>(mSampleFrames); }
  int64_t GetFileLength() const { return mFileLength; }
  double GetStartTime() const { return mStartTime; }
  uint32_t GetSoundOffset() const { return mSoundOffset; }
  int64_t GetOffsetSampleFrames() const { return mOffsetSampleFrames; }
  const MString& GetPath() const { return mPath; }

  // The value of an 80-bit IEEE extended number (10 big-endian bytes).
  static double ExtendedToDouble(const uint8_t* bytes);

 protected:
  int32_t PackFrame(uint8_t* frame, bool inverse) override;

 private:
  enum class Walk { kLpcm, kAC3 };
  // Shared start of the opens: path, mode and file; 0 or the code.
  int OpenFile(const char16_t* path, afopenmode_t mode);
  int OpenAiff(const char16_t* path, afopenmode_t mode, Walk walk);
  // Checks "FORM"/"AIFF" and sets the form end: 0 or kAfFileStructure.
  int ReadFormHeader();
  // The "COMM" chunk's fields behind the header: 0 or kAfFileStructure.
  int ReadCommonChunk();
  int UpdateAudioInformation(Walk walk);
  int FindSoundData();
  int GetSMPTE();
  void ResetAiff();

  MString mPath;
  int64_t mFileLength = 0;
  int64_t mFormEnd = 0;
  int64_t mSoundTag = -1;
  uint32_t mSoundOffset = 0;
  int64_t mAvailableData = 0;
  double mStartTime = 0.0;
  int16_t mFirstCode = 0;
  double mSecondTime = 0.0;
  int16_t mSecondCode = 0;
  int64_t mOffsetSampleFrames = 0;
  // The "COMM" fields as read.
  int16_t mCommChannels = 0;
  int16_t mCommSampleSize = 0;
  int32_t mCommFrequency = 0;
};

class CAiffFile : public CTypedFile {
 public:
  CAiffFile();
  ~CAiffFile() override;

  using CTypedFile::SetFile;
  // Does nothing: 0.
  int SetFile(MFileSpecWin& spec);
  // Opens the file given by SetFileSpec: false when it cannot be opened;
  // otherwise 1 channel, 48 (kHz), 16 bits and the default duration, the
  // file closed again, true.
  bool ExtractAttributes() override;

  int32_t GetChannel() const { return mChannel; }
  int32_t GetSampleRate() const { return mSampleRate; }
  int32_t GetQuantization() const { return mQuantization; }
  CDuration& GetDuration(frame_type_t type);

 private:
  int32_t mChannel = 0;
  int32_t mSampleRate = 0;
  int32_t mQuantization = 0;
  int32_t mFurther = 0;
  CDuration mDuration;
};
