// The fault-injecting file I/O of the crash-safety tests.
#include "ZuzFaultyFileIO.h"

#include <cerrno>
#include <fcntl.h>

// Passes file operations on to the real file I/O, but first asks one shared gate, Fails, whether
// this one must fail. The gate keeps the count, the chosen kinds and the failure point, so a test
// calls FailAt, runs the engine and then reads the count and the failure flag. Syncs stop at the
// gate and never reach the system.
CZuzFaultyFileIO::CZuzFaultyFileIO() : m_previous(&CZuzFileIO::GetCurrent()) { CZuzFileIO::SetCurrent(this); }

CZuzFaultyFileIO::~CZuzFaultyFileIO() {
  if (&CZuzFileIO::GetCurrent() == this) CZuzFileIO::SetCurrent(m_previous);
}

void CZuzFaultyFileIO::FailAt(uint64_t k, unsigned kinds, bool sticky) {
  m_failAt = k;
  m_kinds = kinds;
  m_sticky = sticky;
  m_count = 0;
  m_failed = false;
}

bool CZuzFaultyFileIO::Fails(Kind kind) {
  // Kinds outside the mask neither advance the count nor reach the hook, so k counts within the
  // chosen kinds only.
  if (!(m_kinds & kind)) return false;
  ++m_count;
  if (onOperation) onOperation(m_count, kind);
  // With k = 3, only operation 3 fails; with sticky, 4, 5 and so on fail too.
  const bool fails = m_failAt != 0 && (m_count == m_failAt || (m_sticky && m_count > m_failAt));
  if (fails) {
    m_failed = true;
    errno = kind == kWrite ? ENOSPC : EIO;
  }
  return fails;
}

int CZuzFaultyFileIO::Open(const std::string& path, int flags, unsigned mode) {
  if ((flags & O_CREAT) && Fails(kCreate)) return -1;
  return CZuzFileIO::Open(path, flags, mode);
}

long CZuzFaultyFileIO::Write(int descriptor, const void* bytes, size_t count, uint64_t offset) {
  if (Fails(kWrite)) {
    // A torn write: the first half arrives, then the disk is full.
    if (count > 1) CZuzFileIO::Write(descriptor, bytes, count / 2, offset);
    // Set again because the half write just done may have changed errno.
    errno = ENOSPC;
    return -1;
  }
  return CZuzFileIO::Write(descriptor, bytes, count, offset);
}

int CZuzFaultyFileIO::Sync(int descriptor) {
  (void)descriptor;
  return Fails(kSync) ? -1 : 0;
}

int CZuzFaultyFileIO::Truncate(int descriptor, uint64_t length) {
  return Fails(kTruncate) ? -1 : CZuzFileIO::Truncate(descriptor, length);
}

int CZuzFaultyFileIO::Unlink(const std::string& path) {
  return Fails(kRemove) ? -1 : CZuzFileIO::Unlink(path);
}

int CZuzFaultyFileIO::Rename(const std::string& from, const std::string& to) {
  return Fails(kRename) ? -1 : CZuzFileIO::Rename(from, to);
}

int CZuzFaultyFileIO::Link(const std::string& from, const std::string& to) {
  return Fails(kRename) ? -1 : CZuzFileIO::Link(from, to);
}

int CZuzFaultyFileIO::SyncFolderOf(const std::string& path) {
  (void)path;
  return Fails(kSync) ? -1 : 0;
}
