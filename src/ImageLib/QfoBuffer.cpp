// Pixel buffer base.
#include "QfoBuffer.h"

// Builds and copies the buffer base; a valid handle blocks copying, so a buffer that already names
// content keeps that name.
CQfoBuffer::CQfoBuffer(const CQfoId& owner, const CQimMediaFormat& format) : m_handle(owner) {
  m_format.copy(format);
}

// The handle starts out invalid here, so copy is not refused.
CQfoBuffer::CQfoBuffer(const CQfoBuffer& other) : CQfoObject(other) { copy(other); }

bool CQfoBuffer::copy(const CQfoBuffer& other) {
  init();
  // Copying onto itself still clears both flags, because init has already run.
  if (this == &other) return true;
  if (m_handle.isValid()) return false;
  bool a = m_handle.copy(other.m_handle);
  bool b = m_format.copy(other.m_format);
  return a && b;
}
