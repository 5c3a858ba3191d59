// The emulated DLT tape drive of the emulated device set. Its medium is
// one file in the SIMH tape-image layout: each record is a 4-byte
// little-endian length, the data, and the length again; a zero length word
// is a file mark. On the SCSI side it answers INQUIRY (type 1), TEST UNIT
// READY, REQUEST SENSE, MODE SELECT(6) (block descriptor, data compression
// and device configuration pages), WRITE(6) in fixed blocks, WRITE
// FILEMARKS and REWIND; it reports end of medium at a configured capacity
// and can be told to fail the write of block k. The tape side (reading)
// goes through the tape interface of TapeDevice.h.
#pragma once

#include <cstdint>
#include <string>

#include "ScsiEmulation.h"

class CScsiEmulatedTape : public CScsiEmulatedDevice {
 public:
  // The medium file is created empty when it does not exist.
  CScsiEmulatedTape(std::vector<uint8_t> inquiry, std::string mediumPath);
  ~CScsiEmulatedTape() override;

  void Handle(const SScsiCommand& command, SScsiOutcome& outcome) override;

  const std::string& GetMediumPath() const { return m_mediumPath; }
  // Bytes of data the medium takes before end of medium (0: no limit).
  void SetCapacity(int64_t bytes) { m_capacity = bytes; }
  // The write of data block k (0-based, counted from the start of the
  // medium) fails with a medium error (03/0C/00); -1 for none.
  void SetWriteErrorAtBlock(int64_t block) { m_writeErrorBlock = block; }

  // The settings the last MODE SELECT(6) left.
  uint32_t GetBlockLength() const { return m_blockLength; }
  uint8_t GetDensity() const { return m_density; }
  uint8_t GetBufferedMode() const { return m_bufferedMode; }
  bool GetCompression() const { return m_compression; }

 private:
  void ModeSelect(const SScsiCommand& command, SScsiOutcome& outcome);
  void Write(const SScsiCommand& command, SScsiOutcome& outcome);
  void WriteFilemarks(const SScsiCommand& command, SScsiOutcome& outcome);
  // Appends one record (empty: a file mark) at the write position and cuts
  // the medium there.
  bool AppendRecord(const uint8_t* data, uint32_t size);

  std::string m_mediumPath;
  int64_t m_position = 0;      // byte offset in the medium file
  int64_t m_dataBytes = 0;     // data bytes before the position
  int64_t m_blocksBefore = 0;  // data blocks before the position
  int64_t m_capacity = 0;
  int64_t m_writeErrorBlock = -1;
  uint32_t m_blockLength = 0;
  uint8_t m_density = 0;
  uint8_t m_bufferedMode = 0;
  bool m_compression = true;
};
