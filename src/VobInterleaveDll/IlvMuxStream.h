// IlvMuxStream: the interleaver's pack I/O on one multiplexed VOB (a plain
// or a multi-part file). The file object opens the VOB for reading,
// creating or appending and writes single packs with progress; the
// IlvMuxStream reads the packs of one range through a buffer of at most
// 2000 packs. Sector s is byte s * 2048 + the base offset (the size of the
// file when it was opened for appending).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "MString.h"

class MFiles;

namespace weftwise {

class IlvMuxFile {
 public:
  enum OpenMode : int { kCreate = 0, kRead = 1, kAppend = 2 };

  IlvMuxFile();
  IlvMuxFile(const IlvMuxFile&) = delete;
  IlvMuxFile& operator=(const IlvMuxFile&) = delete;
  virtual ~IlvMuxFile();

  int SetFileName(const char16_t* name);
  const MString& GetFileName() const { return m_fileName; }
  // 0, 17 when the file cannot be opened.
  int Open(int mode);
  // Writes one pack (only 2048 bytes are accepted) and advances the
  // progress; 0 or -1.
  int WritePack(const uint8_t* buffer, int size);
  int64_t GetPosition() const { return m_position; }
  int64_t GetBaseOffset() const { return m_baseOffset; }
  void SetBaseOffset(int64_t offset) { m_baseOffset = offset; }

 protected:
  MString m_fileName;
  std::unique_ptr<MFiles> m_file;
  int64_t m_position = 0;
  int64_t m_baseOffset = 0;
};

class IlvMuxStream : public IlvMuxFile {
 public:
  static constexpr int kMaxBufferPacks = 2000;

  IlvMuxStream();
  ~IlvMuxStream() override;

  // 0, 16 without a file, 10 when the seek fails.
  int SeekPacks(uint32_t sector);
  // Starts reading the range [first, last]; 0, 16 or 1.
  int InitReadPacks(uint32_t first, uint32_t last);
  // Copies count packs from the file's current position through the
  // buffer, refilling it with up to 2000 packs at a time. A refill that
  // the file cannot complete ends the read with 13.
  int ReadPacks(uint8_t* destination, int count);
  void FreeReadPacks();
  // Reads the pack at the sector; 0 or the seek code, or 13.
  int ReadSector(uint8_t* buffer, uint32_t sector);

  uint32_t GetCurrentSector() const { return m_currentSector; }
  size_t GetBufferSize() const { return m_bufferSize; }
  // The largest buffer allocated since opening (for the tests).
  size_t GetLargestBufferSize() const { return m_largestBuffer; }
  int GetRefillCount() const { return m_refills; }
  const std::string& GetErrorText() const { return m_errorText; }
  const std::string& GetTraceText() const { return m_traceText; }

 private:
  std::unique_ptr<uint8_t[]> m_packBuf;
  size_t m_bufferSize = 0;
  size_t m_validEnd = 0;
  size_t m_readPos = 0;
  uint32_t m_currentSector = 0;
  uint32_t m_firstSector = 0;
  uint32_t m_lastSector = 0;
  uint32_t m_fillSector = 0;  // the next sector a refill reads
  size_t m_largestBuffer = 0;
  int m_refills = 0;
  std::string m_errorText;
  std::string m_traceText;
};

}  // namespace weftwise
