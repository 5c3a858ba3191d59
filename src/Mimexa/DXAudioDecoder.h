// The preview audio decoders: each turns one audio file into consecutive
// blocks of little-endian linear PCM for the audio preview thread, reports
// the PCM format, the total time and seeks by milliseconds.
//   CDXAC3Decoder   AC-3 files, through Ambiola's Ac3_decoder;
//   CDXMPADecoder   MPEG-1 audio layer I and II, through Audivex's mpa_decoder;
//   CDXWAVEDecoder  WAV files of linear PCM (format tag 1);
//   CDXAIFFDecoder  AIFF files, 16-, 20- and 24-bit samples delivered as 16;
//   CDXPCMDecoder   headerless PCM in a format given before Create.
// The caller constructs the decoder for the file's kind, calls Create,
// GetWaveFormatEx, optionally SeekTo, then Decode until it answers false
// (the rest of the last block is silence). A decoder belongs to one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "FileSpec.h"

class Ac3_decoder;
class MFileUniv;
class mpa_decoder;

// The 18-byte wave format record.
#pragma pack(push, 2)
struct SWaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(SWaveFormat) == 18);

class CDXDecoder {
 public:
  enum Type : int32_t { kNone = 0, kAIFF = 1, kPCM = 2, kWAVE = 3, kAC3 = 4, kMPEG = 5 };

  CDXDecoder(const CDXDecoder&) = delete;
  CDXDecoder& operator=(const CDXDecoder&) = delete;
  virtual ~CDXDecoder();

  // Opens the file and gets ready to deliver from its start; releases what
  // an earlier Create opened. False for a missing, unreadable or
  // unsupported file.
  virtual bool Create(const char16_t* path) = 0;
  virtual int GetFrameRate() = 0;
  // The next size bytes of PCM; true when the whole block came, else the
  // rest is silence and delivered counts only real data.
  virtual bool Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) = 0;
  // Delivers from ms on; false when the decoder cannot go there.
  virtual bool SeekTo(uint32_t ms) = 0;

  Type GetType() const { return mType; }

 protected:
  explicit CDXDecoder(Type type) : mType(type) {}

 private:
  Type mType;
};

class CDXAudioDecoder : public CDXDecoder {
 public:
  // The PCM that Decode delivers.
  virtual bool GetWaveFormatEx(SWaveFormat& format) = 0;
  // Copies the format; the flag is ignored (the PCM decoder keeps it).
  virtual bool SetAudioAttr(const SWaveFormat* format, unsigned long flag);
  virtual MFileSpecWin& GetAudioFile() = 0;

  uint32_t GetTotalTime() const { return mTotalTime; }

 protected:
  explicit CDXAudioDecoder(Type type) : CDXDecoder(type) {}

  SWaveFormat mFormat{};
  uint32_t mTotalTime = 0;
};

class CDXAC3Decoder : public CDXAudioDecoder {
 public:
  CDXAC3Decoder() : CDXAudioDecoder(kAC3) {}
  ~CDXAC3Decoder() override;

  // Total time: frames x 1536 samples at the sampling frequency.
  bool Create(const char16_t* path) override;
  int GetFrameRate() override { return 32; }
  bool Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) override;
  bool SeekTo(uint32_t ms) override;
  bool GetWaveFormatEx(SWaveFormat& format) override;
  MFileSpecWin& GetAudioFile() override;

 protected:
  void Destroy();

 private:
  Ac3_decoder* mDecoder = nullptr;
  MFileSpecWin mNoFile;
};

class CDXMPADecoder : public CDXAudioDecoder {
 public:
  CDXMPADecoder() : CDXAudioDecoder(kMPEG) {}
  ~CDXMPADecoder() override;

  // The total time stays 0.
  bool Create(const char16_t* path) override;
  int GetFrameRate() override { return 41; }
  bool Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) override;
  bool SeekTo(uint32_t ms) override;
  bool GetWaveFormatEx(SWaveFormat& format) override;
  MFileSpecWin& GetAudioFile() override;

 protected:
  void Destroy();

 private:
  mpa_decoder* mDecoder = nullptr;
  MFileSpecWin mNoFile;
};

class CDXWAVEDecoder : public CDXAudioDecoder {
 public:
  CDXWAVEDecoder();
  ~CDXWAVEDecoder() override;

  // Walks the chunks to the "data" chunk after a PCM "fmt " chunk,
  // passing over any other chunk (with the pad byte after an odd size).
  bool Create(const char16_t* path) override;
  int GetFrameRate() override { return 32; }
  // Delivers the data chunk only (up to the end of the file when its size
  // runs past it).
  bool Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) override;
  bool SeekTo(uint32_t ms) override;
  bool GetWaveFormatEx(SWaveFormat& format) override;
  MFileSpecWin& GetAudioFile() override { return mAudioFile; }

  uint32_t GetDataSize() const { return mDataSize; }
  uint32_t GetDataOffset() const { return mDataOffset; }

 protected:
  void Destroy();

 private:
  // The offset of the chunk after the one at offset, 0 to refuse the
  // file; the chunk's tag.
  int64_t ParseTag(int64_t offset, uint32_t& tag);

  uint16_t mFmtTag = 0;
  uint16_t mFmtChannels = 0;
  uint32_t mFmtSamplesPerSec = 0;
  uint32_t mFmtAvgBytesPerSec = 0;
  uint16_t mFmtBlockAlign = 0;
  uint16_t mFmtBitsPerSample = 0;
  uint32_t mDataSize = 0;
  uint32_t mDataOffset = 0;
  MFileSpecWin mAudioFile;
  std::unique_ptr<MFileUniv> mFile;
  int64_t mFileSize = 0;
  int64_t mPosition = 0;
  int64_t mDataEnd = 0;
};

class CDXAIFFDecoder : public CDXAudioDecoder {
 public:
  CDXAIFFDecoder();
  ~CDXAIFFDecoder() override;

  bool Create(const char16_t* path) override;
  int GetFrameRate() override { return 32; }
  bool Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) override;
  bool SeekTo(uint32_t ms) override;
  // 16 bits for 16-, 20- and 24-bit files.
  bool GetWaveFormatEx(SWaveFormat& format) override;
  MFileSpecWin& GetAudioFile() override { return mAudioFile; }

 protected:
  void Destroy();

 private:
  uint32_t mSoundDataStart = 0;
  int64_t mRemaining = 0;
  int64_t mSoundDataEnd = 0;
  // Bits a sample occupies in the file: 16, 20 (packed) or 24.
  int32_t mStoredBits = 0;
  std::unique_ptr<MFileUniv> mFile;
  MFileSpecWin mAudioFile;
};

class CDXPCMDecoder : public CDXAudioDecoder {
 public:
  CDXPCMDecoder();
  ~CDXPCMDecoder() override;

  // The format must be given first (SetAudioAttr).
  bool Create(const char16_t* path) override;
  int GetFrameRate() override { return 30; }
  bool Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) override;
  bool SeekTo(uint32_t ms) override;
  bool GetWaveFormatEx(SWaveFormat& format) override;
  bool SetAudioAttr(const SWaveFormat* format, unsigned long flag) override;
  MFileSpecWin& GetAudioFile() override { return mNoFile; }

 protected:
  void Destroy();

 private:
  std::unique_ptr<MFileUniv> mFile;
  bool mFlag = true;
  MFileSpecWin mNoFile;
};
