// The in-memory test database.
#include "ZuzTestDatabase.h"

#include "ZuzEnvironment.h"
#include "ZuzError.h"

// Serves one memory stream as a growing file: the constructor lays down a zeroed header area and
// sets one format for both directions, and each later allocation appends at the end.
CZuzTestDatabase::CZuzTestDatabase(uint32_t formatVersion)
    : m_stream(std::vector<uint8_t>(kHeaderSize, 0)),
      m_format(CZuzEnvironment::Get().GetFormat(&m_stream, true, formatVersion, 0)) {
  ZuzFailNil(m_format);
  m_stream.SetReadFormat(m_format);
  m_stream.SetWriteFormat(m_format);
}

uint32_t CZuzTestDatabase::AllocateMark(uint32_t size) {
  // At length 256, a size of 10 gives mark 256 and a new length of 272.
  const uint32_t mark = (m_stream.GetLength() + 7) & ~uint32_t(7);
  const uint32_t rounded = (size + 7) & ~uint32_t(7);
  m_stream.SetLength(mark + rounded, true);
  return mark;
}

int32_t CZuzTestDatabase::AllocateIDs(int32_t count) { return m_nextID.fetch_add(count); }

const std::vector<uint8_t>& CZuzTestDatabase::Bytes() {
  m_stream.Flush(false);
  return m_stream.Bytes();
}
