// An in-memory stand-in for a database, for the engine's own tests: a
// memory-backed container stream with a 256-byte header area, file space
// handed out in multiples of 8 bytes at 8-byte-aligned marks, and object IDs
// handed out from 1 upwards. Records can be written and read back at their
// marks before the database file exists.
#pragma once

#include "ZuzMemoryStream.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CZuzFormat;

class CZuzTestDatabase {
 public:
  static constexpr uint32_t kHeaderSize = 256;

  // Read and write formats of the given version (0x600 unless asked).
  explicit CZuzTestDatabase(uint32_t formatVersion = 0x600);

  CZuzMemoryStream& Stream() { return m_stream; }
  CZuzFormat* Format() const { return m_format; }

  // A new place of `size` bytes (rounded up to 8) at the end of the file;
  // the file grows physically so the buffers may write there.
  uint32_t AllocateMark(uint32_t size);
  // Reserves `count` object IDs; answers the first.
  int32_t AllocateIDs(int32_t count);
  int32_t GetNextID() const { return m_nextID; }

  // Writes the changed buffers and answers the stored bytes.
  const std::vector<uint8_t>& Bytes();

 private:
  CZuzMemoryStream m_stream;
  CZuzFormat* m_format;
  std::atomic<int32_t> m_nextID{1};
};
