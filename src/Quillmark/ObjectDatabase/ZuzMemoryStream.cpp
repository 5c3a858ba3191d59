// The container stream over a byte vector.
#include "ZuzMemoryStream.h"

#include "ZuzError.h"

#include <cerrno>
#include <cstring>

// Serves a container stream's reads and writes from a byte vector that grows on demand; a stream
// made from given bytes starts with both lengths at their size.
CZuzMemoryStream::CZuzMemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
  m_length = uint32_t(m_bytes.size());
  SetCommittedLength(m_length);
}

void CZuzMemoryStream::Open(uint32_t access) {
  Close();
  SetReadOnly(!(access & kZuzAccessWrite));
  m_open = true;
  m_length = uint32_t(m_bytes.size());
  SetCommittedLength(m_length);
}

void CZuzMemoryStream::CreateFile() { m_bytes.clear(); }

void CZuzMemoryStream::Close() {
  if (!m_open) return;
  CZuzContainerStream::Close();
  m_open = false;
}

void CZuzMemoryStream::ReadAt(void* destination, uint64_t offset, uint32_t length) {
  if (!m_open) ZuzThrowSystemError(EBADF, kZuzMsgReadFailed);
  // The offset is tested first, so that size minus offset cannot wrap: of 10 bytes, 4 at offset 8
  // fail as 2 < 4.
  if (offset > m_bytes.size() || m_bytes.size() - offset < length) ZuzThrowSystemError(0, kZuzMsgReadFailed);
  std::memcpy(destination, m_bytes.data() + offset, length);
}

void CZuzMemoryStream::WriteAt(const void* source, uint64_t offset, uint32_t length) {
  if (!m_open || IsReadOnly()) ZuzThrowSystemError(EBADF, kZuzMsgWriteFailed);
  // Bytes skipped between the old end and the offset become zero.
  if (offset + length > m_bytes.size()) m_bytes.resize(offset + length);
  std::memcpy(m_bytes.data() + offset, source, length);
}
