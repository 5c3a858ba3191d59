// CWavFile: the WAV PCM reader. It reads linear PCM from WAV files and
// hands the samples out as DVD-Video LPCM frames, like the AIFF reader
// (the same geometry, read buffer and output packing), from little-endian
// input; it checks a file against the DVD-Video LPCM limits, gives its
// length, positions a file at its sample data and tells a WAV file that
// carries DTS frames from a PCM one.
//
// The file (little-endian): "RIFF", size, "WAVE", then chunks:
//   "fmt ": size, format tag (1 = PCM), channels (16 bits), samples per
//     second, average bytes per second, block alignment, bits per sample;
//     a format tag of 0xFFFE (extensible) whose sub-format is PCM counts as
//     PCM;
//   "data": size (unsigned 32 bits), then the interleaved samples: 16 bits
//     in 2 bytes, 24 bits in 3 bytes, 20 bits packed two sample frames to
//     5n bytes.
// The sample size is the byte rate's (average bytes per second x 8 /
// frequency / channels): 20-bit samples in 3-byte containers read as
// 24-bit; the bits-per-sample field is not consulted.
#pragma once

#include <cstdint>

#include "LpcmFile.h"

class CDuration;
class MFileSpecWin;
class MFileUniv;

// The results of the WAV reader: the aferror values, and this one.
enum wav_error : int32_t {
  kWavNotPcm = 0x40000,  // the format tag is not PCM
};

// 0 reads; 1 creates the file for writing (nothing is parsed). Any other
// value is refused with kAfBadMode.
enum wav_openmode_t : int32_t { kWavOpenRead = 0, kWavOpenCreate = 1 };

class CWavFile : public CLpcmFile {
 public:
  static constexpr int32_t kFormatRecordBytes = 24;

  CWavFile();
  ~CWavFile() override;

  // Opens the file to inspect it: the DVD conformance mask, or kAfNoPath,
  // kAfNoMemory, kAfCannotOpen, kAfFileStructure, kAfNoSound. The file
  // stays open (without a read buffer).
  int SetPath(const char16_t* path);
  // A WAV file for LPCM reading: aferror, or kWavNotPcm.
  int Open(const char16_t* path, wav_openmode_t mode);

  // The next frame in DVD packing into buffer (one frame size at least):
  // aferror; byte count 0 at the end of the data.
  int ReadPCMFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount);
  // Back to the first sample (a seek that misses leaves the reader open),
  // with the frame numbers at 0; to the start of frame n (n equal to the
  // frame total is the end), with the frame numbers kept. aferror.
  int Reset();
  int SeekToFrame(int32_t frame);

  // The DVD conformance mask from the format record: bits 128, 512, 1024.
  int CheckDVDStandard();
  // Start 00:00:00:00 and the length in frames of the type.
  void GetDuration(CDuration* duration, frame_type_t type) const;

  // file positioned at the first byte of its sample data: 0, or -1 (not a
  // WAV file, no "fmt " or "data" chunk, or an empty data chunk).
  int SkipToData(MFileUniv* file);
  // 1 when the WAV file carries DTS frames (the sync word in 16-bit
  // little-endian words at the start of its data and 2048 bytes on), else
  // 0. The file stays open with the reader until Close.
  int IsDtsAudio(MFileSpecWin spec);

  void SetSamplingFrequency(int32_t frequency) { mFrequency = frequency; }
  void SetSampleQuantization(int32_t size) { mSampleSize = mStoredSampleSize = size; }
  uint64_t GetAudioDataSize() const { return mDataSize; }
  int64_t GetDataEnd() const { return mDataEnd; }
  uint64_t GetSampleFrameCount() const { return mSampleFrames; }
  void Close() override;

 protected:
  int32_t PackFrame(uint8_t* frame, bool inverse) override;

 private:
  // The RIFF header, the format record and the data chunk's size of file,
  // which is left at the first data byte: 0, kAfFileStructure or
  // kAfNoSound.
  int ReadHeaders(MFileUniv& file);
  int UpdateAudioInformation();
  // The format record's fields.
  int32_t FormatTag() const;
  int32_t ChannelsOf() const;
  int32_t FrequencyOf() const;
  uint32_t ByteRateOf() const;
  // Bits a sample from the byte rate; 0 without a frequency or channels.
  int32_t SampleSizeOf() const;

  uint64_t mDataSize = 0;
  int64_t mDataEnd = 0;
  uint8_t mRiffHeader[12] = {};
  uint8_t mFormat[kFormatRecordBytes] = {};
  bool mExtensiblePcm = false;
};
