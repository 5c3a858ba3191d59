// The rollback journal: writing it during a commit, and rolling it back.
// The stored form and the protocol are described in ZuzJournal.h.
#include "ZuzJournal.h"

#include "ZuzAccess.h"
#include "ZuzError.h"
#include "ZuzFileIO.h"
#include "ZuzTextEnv.h"
#include "lowlevel/ByteOrder.h"
#include "lowlevel/Crc.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t kMagic[8] = {'Z', 'u', 'z', 'J', 'r', 'n', 'l', 1};
constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kRangeHeaderSize = 16;
constexpr uint32_t kSealSize = 20;
constexpr uint32_t kRangeKind = 0x726E6765;  // 'rnge'
constexpr uint32_t kSealKind = 0x7365616C;   // 'seal'
constexpr uint64_t kMaxRange = uint64_t(1) << 20;
constexpr uint64_t kZeroChunk = 64 * 1024;

uint64_t gSpillLimit = uint64_t(32) << 20;

// CRC-32 (the reflected polynomial 0xEDB88320) and big-endian fields.
using lowlevel::Crc32;
using lowlevel::StoreBE32;
using lowlevel::StoreBE64;
using lowlevel::LoadBE32;
using lowlevel::LoadBE64;

// ---- system calls that raise ---------------------------------------------------

void Check(int result, const char* message) {
  if (result != 0) ZuzThrowSystemError(errno, message);
}

// Removes the journal and makes its removal durable; answers 0, or the
// error number of a failed folder sync (the journal may then come back after
// a power loss).
int RemoveJournalFile(const std::string& path) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  if (io.Unlink(path) != 0) {
    if (errno != ENOENT) ZuzThrowSystemError(errno, kZuzMsgDeleteFailed);
    errno = 0;
    return 0;
  }
  if (io.SyncFolderOf(path) == 0) return 0;
  const int error = errno ? errno : EIO;
  errno = 0;
  return error;
}

// Closes a descriptor of ours, keeping errno.
void CloseQuietly(int descriptor) {
  const int saved = errno;
  CZuzFileIO::GetCurrent().Close(descriptor);
  errno = saved;
}

struct JournalFile {
  int descriptor = -1;
  ~JournalFile() {
    if (descriptor >= 0) CloseQuietly(descriptor);
  }
};

}  // namespace

uint64_t CZuzJournal::GetSpillLimit() { return gSpillLimit; }

void CZuzJournal::SetSpillLimit(uint64_t bytes) { gSpillLimit = bytes ? bytes : 1; }

CZuzJournal::CZuzJournal(int descriptor, std::string databasePath, uint64_t committedLength)
    : m_descriptor(descriptor),
      m_databasePath(std::move(databasePath)),
      m_journalPath(PathFor(m_databasePath)),
      m_committed(committedLength),
      m_length(committedLength),
      m_physical(committedLength) {}

CZuzJournal::~CZuzJournal() {
  if (m_journal >= 0) CloseQuietly(m_journal);
}

// ---- during the commit -----------------------------------------------------------

void CZuzJournal::Read(void* destination, uint64_t offset, uint32_t length) {
  auto* out = static_cast<uint8_t*>(destination);
  ZuzReadAll(m_descriptor, out, offset, length, kZuzMsgReadFailed);
  const uint64_t end = offset + length;
  for (const auto& [start, stop] : m_zeroed.Ranges()) {
    const uint64_t from = std::max(start, offset), to = std::min(stop, end);
    if (from < to) std::memset(out + (from - offset), 0, to - from);
  }
  m_held.CopyOver(out, offset, length);
}

void CZuzJournal::Write(const void* source, uint64_t offset, uint32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  const uint64_t end = offset + length;
  if (offset < m_committed) {
    const uint64_t heldEnd = std::min(end, m_committed);
    m_held.Put(offset, bytes, heldEnd - offset);
    m_zeroed.Subtract(offset, heldEnd);
    m_heldBytes += heldEnd - offset;
  }
  if (end > m_committed) {
    const uint64_t from = std::max(offset, m_committed);
    Start();
    ZuzWriteAll(m_descriptor, bytes + (from - offset), from, end - from, kZuzMsgWriteFailed);
  }
  if (m_heldBytes > gSpillLimit) WriteSegment(false);
}

void CZuzJournal::Resize(uint64_t length) {
  if (length < m_length) {
    m_held.ClipFrom(length);
    if (length < m_committed) m_zeroed.Add(length, std::min(m_length, m_committed));
  }
  // Below the committed length the file keeps its bytes until the end.
  const uint64_t physical = std::max(length, m_committed);
  if (physical != m_physical) {
    Start();
    Check(CZuzFileIO::GetCurrent().Truncate(m_descriptor, physical), kZuzMsgSetLengthFailed);
    m_physical = physical;
  }
  m_length = length;
}

void CZuzJournal::Start() {
  if (m_journal >= 0) return;
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  struct stat info;
  const unsigned mode = fstat(m_descriptor, &info) == 0 ? unsigned(info.st_mode & 0666) : 0644u;
  const int journal = io.Open(m_journalPath, O_RDWR | O_CREAT | O_EXCL, mode);
  if (journal < 0) ZuzThrowSystemError(errno, kZuzMsgCreateFailed);
  m_journal = journal;
  m_started = true;
  m_journalEnd = 0;
  m_salt = std::random_device()();

  uint8_t header[kHeaderSize];
  std::memcpy(header, kMagic, sizeof kMagic);
  StoreBE32(header + 8, m_salt);
  StoreBE64(header + 12, m_committed);
  StoreBE32(header + 20, Crc32(0, header, 20));
  m_crc = 0;
  Append(header, kHeaderSize);
  Check(io.Sync(m_journal), kZuzMsgFlushFailed);
  Check(io.SyncFolderOf(m_journalPath), kZuzMsgFlushFailed);
}

void CZuzJournal::Append(const void* bytes, uint32_t length) {
  ZuzWriteAll(m_journal, bytes, m_journalEnd, length, kZuzMsgWriteFailed);
  m_crc = Crc32(m_crc, bytes, length);
  m_journalEnd += length;
}

// Saves the old bytes of every range about to change as one sealed segment,
// syncs the journal, then writes the held bytes into the file. The final
// segment leaves out the zeros beyond the final length: the cut removes them.
void CZuzJournal::WriteSegment(bool final) {
  CZuzIntervals changing = m_zeroed;
  for (const auto& [start, bytes] : m_held.Runs()) changing.Add(start, start + bytes.size());
  std::vector<std::pair<uint64_t, uint64_t>> pieces;
  for (const auto& [start, end] : changing.Ranges())
    for (const auto& gap : m_saved.Gaps(start, end)) pieces.push_back(gap);

  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  if (!pieces.empty()) {
    Start();
    uint32_t count = 0;
    std::vector<uint8_t> old;
    for (const auto& [start, end] : pieces) {
      for (uint64_t at = start; at < end; at += kMaxRange) {
        const uint32_t n = uint32_t(std::min(end - at, kMaxRange));
        old.resize(n);
        // Never written during this commit: these are the committed bytes.
        ZuzReadAll(m_descriptor, old.data(), at, n, kZuzMsgReadFailed);
        uint8_t head[kRangeHeaderSize];
        StoreBE32(head, kRangeKind);
        StoreBE64(head + 4, at);
        StoreBE32(head + 12, n);
        Append(head, kRangeHeaderSize);
        Append(old.data(), n);
        ++count;
      }
      m_saved.Add(start, end);
    }
    uint8_t seal[kSealSize];
    StoreBE32(seal, kSealKind);
    StoreBE32(seal + 4, count);
    StoreBE64(seal + 8, m_journalEnd);
    StoreBE32(seal + 16, Crc32(m_crc, seal, 16));
    Append(seal, kSealSize);
    Check(io.Sync(m_journal), kZuzMsgFlushFailed);
  }

  static const std::vector<uint8_t> zeros(kZeroChunk, 0);
  for (const auto& [start, stop] : m_zeroed.Ranges()) {
    const uint64_t end = final ? std::min(stop, m_length) : stop;
    for (uint64_t at = start; at < end; at += kZeroChunk)
      ZuzWriteAll(m_descriptor, zeros.data(), at, std::min(end - at, kZeroChunk), kZuzMsgWriteFailed);
  }
  for (const auto& [start, bytes] : m_held.Runs())
    ZuzWriteAll(m_descriptor, bytes.data(), start, bytes.size(), kZuzMsgWriteFailed);
  m_zeroed.Clear();
  m_held.Clear();
  m_heldBytes = 0;
}

int CZuzJournal::Finish() {
  WriteSegment(true);
  if (!m_started) return 0;  // the file was never touched
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  if (m_physical != m_length) {
    Check(io.Truncate(m_descriptor, m_length), kZuzMsgSetLengthFailed);
    m_physical = m_length;
  }
  Check(io.Sync(m_descriptor), kZuzMsgFlushFailed);
  const int journal = m_journal;
  m_journal = -1;
  io.Close(journal);
  const int unsynced = RemoveJournalFile(m_journalPath);
  m_started = false;
  return unsynced;
}

void CZuzJournal::Abandon() {
  m_held.Clear();
  m_zeroed.Clear();
  m_heldBytes = 0;
  if (!m_started) return;  // the file was never touched
  if (m_journal >= 0) {
    CloseQuietly(m_journal);
    m_journal = -1;
  }
  RollBack(m_descriptor, m_databasePath);
  m_started = false;
  m_length = m_physical = m_committed;
}

// ---- rolling back ------------------------------------------------------------------

namespace {

// Reads exactly `length` bytes of the journal; false when it ends first.
bool ReadJournal(int journal, uint64_t size, uint64_t offset, void* destination, uint64_t length) {
  if (offset > size || size - offset < length) return false;
  ZuzReadAll(journal, destination, offset, length, kZuzMsgReadFailed);
  return true;
}

struct ParsedJournal {
  bool started = false;  // a complete header
  uint64_t committed = 0;
  uint64_t sealedEnd = 0;  // the end of the last segment whose seal verifies
};

ParsedJournal ParseJournal(int journal, uint64_t size) {
  ParsedJournal parsed;
  uint8_t header[kHeaderSize];
  if (!ReadJournal(journal, size, 0, header, kHeaderSize) ||
      std::memcmp(header, kMagic, sizeof kMagic) != 0 || LoadBE32(header + 20) != Crc32(0, header, 20))
    return parsed;
  // Database files are never longer than their 32-bit marks reach.
  if (LoadBE64(header + 12) > UINT32_MAX) return parsed;
  parsed.started = true;
  parsed.committed = LoadBE64(header + 12);
  parsed.sealedEnd = kHeaderSize;

  uint32_t crc = Crc32(0, header, kHeaderSize);
  uint64_t at = kHeaderSize;
  uint32_t ranges = 0;
  std::vector<uint8_t> data;
  for (;;) {
    uint8_t head[kSealSize];
    if (!ReadJournal(journal, size, at, head, 4)) break;
    const uint32_t kind = LoadBE32(head);
    if (kind == kRangeKind) {
      if (!ReadJournal(journal, size, at, head, kRangeHeaderSize)) break;
      const uint64_t offset = LoadBE64(head + 4);
      const uint32_t length = LoadBE32(head + 12);
      if (length == 0 || length > kMaxRange || offset > parsed.committed ||
          parsed.committed - offset < length)
        break;
      data.resize(length);
      if (!ReadJournal(journal, size, at + kRangeHeaderSize, data.data(), length)) break;
      crc = Crc32(Crc32(crc, head, kRangeHeaderSize), data.data(), length);
      at += kRangeHeaderSize + length;
      ++ranges;
    } else if (kind == kSealKind) {
      if (!ReadJournal(journal, size, at, head, kSealSize)) break;
      crc = Crc32(crc, head, 16);
      if (LoadBE32(head + 4) != ranges || LoadBE64(head + 8) != at || LoadBE32(head + 16) != crc) break;
      crc = Crc32(crc, head + 16, 4);
      at += kSealSize;
      parsed.sealedEnd = at;
      ranges = 0;
    } else {
      break;
    }
  }
  return parsed;
}

}  // namespace

bool CZuzJournal::RollBack(int descriptor, const std::string& databasePath) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  const std::string journalPath = PathFor(databasePath);
  JournalFile journal;
  journal.descriptor = io.Open(journalPath, O_RDONLY, 0);
  if (journal.descriptor < 0) {
    if (errno == ENOENT) return false;
    ZuzThrowSystemError(errno, kZuzMsgOpenFailed);
  }
  struct stat info;
  if (fstat(journal.descriptor, &info) != 0) ZuzThrowSystemError(errno, kZuzMsgGetLengthFailed);
  const uint64_t size = uint64_t(info.st_size);
  const ParsedJournal parsed = ParseJournal(journal.descriptor, size);
  if (parsed.started) {
    std::vector<uint8_t> data;
    for (uint64_t at = kHeaderSize; at < parsed.sealedEnd;) {
      uint8_t head[kRangeHeaderSize];
      ZuzReadAll(journal.descriptor, head, at, 4, kZuzMsgReadFailed);
      if (LoadBE32(head) == kSealKind) {
        at += kSealSize;
        continue;
      }
      ZuzReadAll(journal.descriptor, head, at, kRangeHeaderSize, kZuzMsgReadFailed);
      const uint32_t length = LoadBE32(head + 12);
      data.resize(length);
      ZuzReadAll(journal.descriptor, data.data(), at + kRangeHeaderSize, length, kZuzMsgReadFailed);
      ZuzWriteAll(descriptor, data.data(), LoadBE64(head + 4), length, kZuzMsgWriteFailed);
      at += kRangeHeaderSize + length;
    }
    Check(io.Truncate(descriptor, parsed.committed), kZuzMsgSetLengthFailed);
    Check(io.Sync(descriptor), kZuzMsgFlushFailed);
  }
  io.Close(journal.descriptor);
  journal.descriptor = -1;
  // A journal that comes back after a power loss because this sync failed
  // restores bytes equal to the file's (the file now holds them), which is
  // harmless.
  (void)RemoveJournalFile(journalPath);
  return true;
}

void CZuzJournal::RecoverBeside(const char16_t* path) {
  CZuzTextEnv& environment = CZuzTextEnv::GetCurrent();
  const std::string native = environment.NativeName(path);
  if (native.empty() || ::access(PathFor(native).c_str(), F_OK) != 0 || ::access(native.c_str(), F_OK) != 0) {
    errno = 0;
    return;
  }
  // Opening for writing claims the file: a journal of a file that another
  // opener holds is that opener's commit under way, never touched here.
  const int descriptor = environment.OpenFile(path, kZuzAccessReadWrite);
  try {
    RollBack(descriptor, native);
  } catch (const CZuzException&) {
    CloseQuietly(descriptor);
    throw;
  }
  if (CZuzFileIO::GetCurrent().Close(descriptor) != 0) ZuzThrowSystemError(errno, kZuzMsgCloseFailed);
}

void CZuzJournal::RemoveBeside(const std::string& databasePath) {
  // A failed folder sync is not reported here: the journal belongs to a
  // file removed just before, whose own removal is no more durable.
  (void)RemoveJournalFile(PathFor(databasePath));
}
