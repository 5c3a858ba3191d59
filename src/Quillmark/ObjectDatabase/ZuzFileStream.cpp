// The file stream over POSIX files with 64-bit offsets.
#include "ZuzFileStream.h"

#include "ZuzBuffer.h"
#include "ZuzCodePage.h"
#include "ZuzError.h"
#include "ZuzFileIO.h"
#include "ZuzJournal.h"
#include "ZuzTextEnv.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

CZuzFileStream::CZuzFileStream() = default;

CZuzFileStream::~CZuzFileStream() {
  try {
    Close();
  } catch (const CZuzException&) {
    m_journal.reset();
    if (m_descriptor >= 0) ::close(m_descriptor);
    m_descriptor = -1;
  }
}

uint32_t CZuzFileStream::ReadFileLength() {
  struct stat info;
  if (fstat(m_descriptor, &info) != 0) ZuzThrowSystemError(errno, kZuzMsgGetLengthFailed);
  // Marks are 32-bit: a longer file is no database file of this engine.
  if (info.st_size > off_t(UINT32_MAX)) ZuzThrowSystemError(EFBIG, kZuzMsgGetLengthFailed);
  return uint32_t(info.st_size);
}

void CZuzFileStream::Open(uint32_t access) {
  Close();
  ForgetWindow();
  SetReadOnly(!(access & kZuzAccessWrite));
  CZuzJournal::RecoverBeside(GetPath() ? GetPath() : u"");
  m_rollbackPending = false;
  m_descriptor = CZuzTextEnv::GetCurrent().OpenFile(GetPath() ? GetPath() : u"", access);
  uint32_t length;
  try {
    length = ReadFileLength();
  } catch (const CZuzException&) {
    ::close(m_descriptor);
    m_descriptor = -1;
    throw;
  }
  m_length = length;
  SetCommittedLength(length);
}

void CZuzFileStream::CreateFile() {
  CZuzTextEnv& environment = CZuzTextEnv::GetCurrent();
  const char16_t* path = GetPath() ? GetPath() : u"";
  if (environment.FileExistsByName(path)) environment.DeleteFileByName(path);
  // A journal left beside the deleted file must never reach the new one.
  CZuzJournal::RemoveBeside(environment.NativeName(path));
  environment.CreateNewFile(path);
}

void CZuzFileStream::Close() {
  ForgetWindow();
  if (!IsOpen()) return;
  if (m_journal) AbortCommit();
  CZuzContainerStream::Close();
  // The descriptor is gone after close() whatever it answers.
  const int descriptor = m_descriptor;
  m_descriptor = -1;
  if (::close(descriptor) != 0 && errno != EINTR) ZuzThrowSystemError(errno, kZuzMsgCloseFailed);
}

void CZuzFileStream::Flush(bool toDisk) {
  CZuzContainerStream::Flush(toDisk);
  if (toDisk && IsOpen() && !m_journal && CZuzFileIO::GetCurrent().Sync(m_descriptor) != 0)
    ZuzThrowSystemError(errno, kZuzMsgFlushFailed);
}

uint32_t CZuzFileStream::GetPhysicalLength() {
  if (m_journal) return uint32_t(m_journal->GetLength());
  return IsOpen() ? ReadFileLength() : kClosedLength;
}

void CZuzFileStream::ResizeStorage(uint32_t length) {
  ForgetWindow();
  if (!IsOpen()) ZuzThrowSystemError(EBADF, kZuzMsgSetLengthFailed);
  if (m_journal) {
    const uint64_t before = m_journal->GetLength();
    const bool mayStart = m_zeroBlocks.mayStart && before == m_journal->GetCommittedLength();
    m_zeroBlocks.mayStart = false;
    m_journal->Resize(length);
    constexpr uint64_t kBlock = CZuzBuffer::kSize;
    const uint64_t from = (before + kBlock - 1) / kBlock * kBlock;
    if (mayStart && length > from) {
      m_zeroBlocks.from = from;
      m_zeroBlocks.end = length;
      m_zeroBlocks.taken.assign(size_t((length - from) / kBlock / 64 + 1), 0);
    }
    m_zeroBlocks.end = std::min<uint64_t>(m_zeroBlocks.end, length);
  } else if (CZuzFileIO::GetCurrent().Truncate(m_descriptor, length) != 0) {
    ZuzThrowSystemError(errno, kZuzMsgSetLengthFailed);
  }
}

bool CZuzFileStream::SZeroBlocks::Take(uint64_t offset) {
  const uint64_t block = (offset - from) / CZuzBuffer::kSize;
  uint64_t& word = taken[block / 64];
  const uint64_t bit = uint64_t(1) << (block % 64);
  const bool was = (word & bit) != 0;
  word |= bit;
  return !was;
}

bool CZuzFileStream::TakeZeroBlock(uint32_t offset) {
  return m_journal && m_zeroBlocks.Holds(offset) && m_zeroBlocks.Take(offset);
}

namespace {

// The size of a read-ahead window (the four together take 128 KiB), and
// the largest read the windows serve.
constexpr uint32_t kWindowSize = 32 * 1024;
constexpr uint32_t kWindowedRead = 8 * 1024;
constexpr uint32_t kWindowAlign = 4096;

}  // namespace

bool CZuzFileStream::ReadFromWindow(void* destination, uint64_t offset, uint32_t length) {
  if (length > kWindowedRead) return false;
  SWindow* found = nullptr;
  for (SWindow& window : m_windows)
    if (window.Holds(offset, length)) found = &window;
  if (!found) {
    // A read just past a window continues the walk that window served
    // and moves it on; any other read takes the window used longest ago.
    for (SWindow& window : m_windows)
      if (window.length > 0 && offset >= window.start && offset < window.start + window.length + kWindowSize)
        found = &window;
    if (!found) {
      found = &m_windows[0];
      for (SWindow& window : m_windows)
        if (window.used < found->used) found = &window;
    }
    found->length = 0;
    // A closed stream fails as asking its file's length failed.
    if (m_descriptor < 0) ZuzThrowSystemError(EBADF, kZuzMsgGetLengthFailed);
    const uint64_t start = offset - offset % kWindowAlign;
    if (!found->bytes) found->bytes = std::make_unique_for_overwrite<uint8_t[]>(kWindowSize);
    // One read, without asking the file's length first (a system call as
    // dear as the read): a window holds what the read answers, which is
    // less than its size only at the end of the file. A read the window
    // does not cover goes to the file directly and fails there.
    long count;
    do count = CZuzFileIO::GetCurrent().Read(m_descriptor, found->bytes.get(), kWindowSize, start);
    while (count < 0 && errno == EINTR);
    if (count < 0) ZuzThrowSystemError(errno, kZuzMsgReadFailed);
    found->start = start;
    found->length = uint32_t(count);
    if (!found->Holds(offset, length)) return false;
  }
  found->used = ++m_windowClock;
  std::memcpy(destination, found->bytes.get() + (offset - found->start), length);
  return true;
}

void CZuzFileStream::ReadAt(void* destination, uint64_t offset, uint32_t length) {
  if (m_journal)
    m_journal->Read(destination, offset, length);
  else if (!ReadFromWindow(destination, offset, length))
    ZuzReadAll(m_descriptor, destination, offset, length, kZuzMsgReadFailed);
}

void CZuzFileStream::WriteAt(const void* source, uint64_t offset, uint32_t length) {
  ForgetWindow();
  if (m_descriptor < 0) ZuzThrowSystemError(EBADF, kZuzMsgWriteFailed);
  if (IsReadOnly()) ZuzThrowSystemError(EBADF, kZuzMsgWriteFailed);
  m_zeroBlocks.mayStart = false;
  if (length > 0) {
    // The blocks the write reaches no longer read as zeros.
    const uint64_t first = std::max(offset, m_zeroBlocks.from) / CZuzBuffer::kSize * CZuzBuffer::kSize;
    const uint64_t end = std::min(offset + length, m_zeroBlocks.end);
    for (uint64_t block = first; block < end; block += CZuzBuffer::kSize)
      if (m_zeroBlocks.Holds(block)) m_zeroBlocks.Take(block);
  }
  if (m_journal)
    m_journal->Write(source, offset, length);
  else
    ZuzWriteAll(m_descriptor, source, offset, length, kZuzMsgWriteFailed);
}

// ---- crash-safe commits -------------------------------------------------------

std::string CZuzFileStream::NativePath() const {
  return CZuzTextEnv::GetCurrent().NativeName(m_hasPath ? m_path.c_str() : u"");
}

void CZuzFileStream::BeginCommit() {
  ForgetWindow();
  if (m_journal) return;
  if (!IsOpen() || IsReadOnly()) ZuzThrowSystemError(!IsOpen() ? EBADF : EACCES, kZuzMsgWriteFailed);
  if (m_rollbackPending) {
    CZuzJournal::RollBack(m_descriptor, NativePath());
    m_rollbackPending = false;
    DropBuffers();
    m_length = ReadFileLength();
    SetCommittedLength(m_length);
  }
  m_journal = std::make_unique<CZuzJournal>(m_descriptor, NativePath(), ReadFileLength());
  m_zeroBlocks = SZeroBlocks{};
  m_zeroBlocks.mayStart = true;
}

void CZuzFileStream::EndCommit() {
  ForgetWindow();
  if (!m_journal) return;
  int unsynced = 0;
  try {
    CZuzContainerStream::Flush(false);
    unsynced = m_journal->Finish();
  } catch (const CZuzException&) {
    RollBackCommit();
    throw;
  }
  m_journal.reset();
  m_zeroBlocks = SZeroBlocks{};
  // The commit is in the file, but a power loss could still take it back:
  // the caller must not be told it is durable.
  if (unsynced != 0) ZuzThrowSystemError(unsynced, kZuzMsgFlushFailed);
}

void CZuzFileStream::AbortCommit() {
  if (m_journal) RollBackCommit();
}

void CZuzFileStream::RollBackCommit() {
  ForgetWindow();
  const uint32_t committed = uint32_t(m_journal->GetCommittedLength());
  DropBuffers();
  try {
    m_journal->Abandon();
  } catch (const CZuzException&) {
    m_rollbackPending = true;
  }
  m_journal.reset();
  m_zeroBlocks = SZeroBlocks{};
  m_length = committed;
  SetCommittedLength(committed);
}

// ---- paths ------------------------------------------------------------------

const char16_t* CZuzFileStream::GetPath() { return m_hasPath ? m_path.c_str() : nullptr; }

std::u16string CZuzFileStream::GetFileName() {
  const size_t separator = m_path.find_last_of(u"/\\");
  return separator == std::u16string::npos ? m_path : m_path.substr(separator + 1);
}

std::string CZuzFileStream::GetFileNameNarrow() { return ZuzUtf16ToCodePage(GetFileName()); }

std::u16string CZuzFileStream::GetPathName() { return m_path; }

std::string CZuzFileStream::GetPathNameNarrow() { return ZuzUtf16ToCodePage(m_path); }

void CZuzFileStream::SetPath(const char16_t* path) {
  m_hasPath = path != nullptr;
  m_path = path ? path : u"";
}

void CZuzFileStream::SetNativePath(const char16_t* path) {
  m_hasPath = path != nullptr;
  m_path = path ? ZuzCodePageToUtf16(ZuzUtf16ToCodePage(path)) : u"";
}

void CZuzFileStream::SetPathNarrow(const char* path) {
  m_hasPath = path != nullptr;
  m_path = path ? ZuzCodePageToUtf16(path) : u"";
}

bool CZuzFileStream::FileExists() {
  return CZuzTextEnv::GetCurrent().FileExistsByName(GetPath() ? GetPath() : u"");
}

void CZuzFileStream::DeleteFile() {
  CZuzTextEnv& environment = CZuzTextEnv::GetCurrent();
  const char16_t* path = GetPath() ? GetPath() : u"";
  environment.DeleteFileByName(path);
  // A journal of the deleted file has nothing left to roll back (a commit
  // into it whose syncs failed leaves one).
  CZuzJournal::RemoveBeside(environment.NativeName(path));
}
