// IlvMuxStream: see IlvMuxStream.h.
#include "IlvMuxStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "IlvTrace.h"
#include "MFiles.h"
#include "ThreadStatus.h"

namespace weftwise {

namespace {

// A DVD pack fills exactly one 2048-byte sector, so pack counts and sector numbers convert one to
// one.
constexpr int kPack = 2048;

std::string PathText(const MString& name) { return name.ToUtf8(); }

}  // namespace

IlvMuxFile::IlvMuxFile() = default;

IlvMuxFile::~IlvMuxFile() {
  if (m_file) m_file->FClose();
}

// Only stores the name, with null becoming an empty one; a file that is already open stays open
// until Open is called.
int IlvMuxFile::SetFileName(const char16_t* name) {
  m_fileName = MString(name ? name : u"");
  return 0;
}

// Closes a file still open, then opens the stored name. Returns 0, 1 without memory or 17 when
// opening fails; after a failure m_file is null, so later writes and seeks report an error. A mode
// other than kCreate or kAppend opens for reading.
int IlvMuxFile::Open(int mode) {
  if (m_file) m_file->FClose();
  m_file.reset(new (std::nothrow) MFiles());
  if (!m_file) return 1;
  m_position = 0;
  m_baseOffset = 0;
  MFile::file_open_t how = MFile::kReadBinary;
  if (mode == kCreate) how = MFile::kCreateBinary;
  if (mode == kAppend) how = MFile::kEndBinary;
  if (m_file->FOpen(m_fileName.c_str(), how) != 0) {
    m_file.reset();
    return 17;
  }
  if (mode == kAppend) {
    int64_t end = 0;
    if (m_file->FSeek64(0, MFile::kSeekEnd) < 0 || m_file->FTell64(end) < 0) {
      m_file.reset();
      return 17;
    }
    // Sector 0 of an appended stream is the old end of the file. With 4096 bytes already there,
    // sector 1 lies at 4096 + 2048 = 6144.
    m_baseOffset = end;
  }
  return 0;
}

// Accepts exactly one pack per call. m_position counts the bytes written since Open, without the
// base offset, and moves only after a full write.
int IlvMuxFile::WritePack(const uint8_t* buffer, int size) {
  if (size != kPack || !m_file || !buffer) return -1;
  if (m_file->FWrite(reinterpret_cast<const char*>(buffer), kPack) != kPack) return -1;
  m_position += kPack;
  CThreadStatus::AdvancePosition(kPack);
  return 0;
}

IlvMuxStream::IlvMuxStream() = default;
IlvMuxStream::~IlvMuxStream() = default;

int IlvMuxStream::SeekPacks(uint32_t sector) {
  if (!m_file) {
    m_errorText = "(file_ptr is NULL in IlvMuxStream :: SeekPacks())\n";
    return 16;
  }
  // Widened before the multiplication: sector 3000000 lies at byte 6144000000, beyond 32 bits.
  const int64_t offset = static_cast<int64_t>(sector) * kPack + m_baseOffset;
  if (m_file->FSeek64(offset, MFile::kSeekStart) < 0) {
    m_errorText = IlvFormat("(can't seek %s)", PathText(m_fileName).c_str());
    return 10;
  }
  return 0;
}

// Prepares a buffered read of the sectors first to last inclusive. It does not move the file, so
// the caller must also have sought to first before calling ReadPacks.
int IlvMuxStream::InitReadPacks(uint32_t first, uint32_t last) {
  if (!m_file) {
    m_errorText = "(file_ptr is NULL in IlvMuxStream :: InitReadPacks())\n";
    return 16;
  }
  m_firstSector = first;
  m_lastSector = last;
  m_currentSector = first;
  m_fillSector = first;
  // Sectors 100 to 2599 make 2500 packs, so the buffer is capped at kMaxBufferPacks, while sectors
  // 100 to 102 need only 3 packs. A reversed range still gets a buffer of one pack, but ReadPacks
  // then finds nothing left and returns 13.
  const uint64_t packs = last >= first ? static_cast<uint64_t>(last - first) + 1 : 1;
  m_bufferSize = packs < static_cast<uint64_t>(kMaxBufferPacks)
                     ? static_cast<size_t>(packs) * kPack
                     : static_cast<size_t>(kMaxBufferPacks) * kPack;
  m_packBuf.reset(new (std::nothrow) uint8_t[m_bufferSize]);
  if (!m_packBuf) {
    m_bufferSize = 0;
    m_errorText = "(m_pack_buf in IlvMuxStream :: InitReadPacks())\n";
    return 1;
  }
  m_largestBuffer = std::max(m_largestBuffer, m_bufferSize);
  // Equal positions mark the buffer as empty, which makes the first ReadPacks refill it.
  m_validEnd = 0;
  m_readPos = 0;
  return 0;
}

int IlvMuxStream::ReadPacks(uint8_t* destination, int count) {
  if (!m_file || !m_packBuf) {
    m_errorText = "(file_ptr is NULL in IlvMuxStream :: ReadPacks())\n";
    return 16;
  }
  size_t wanted = static_cast<size_t>(count) * kPack;
  // A request may span refills: with 4 packs buffered and 10 wanted, 4 are copied, the buffer is
  // refilled and the other 6 follow.
  while (wanted > 0) {
    if (m_readPos >= m_validEnd) {
      // Refill: as many packs as the range still holds, at most 2000.
      const uint64_t left =
          m_lastSector >= m_fillSector ? static_cast<uint64_t>(m_lastSector - m_fillSector) + 1 : 0;
      const size_t packs = static_cast<size_t>(std::min<uint64_t>(left, m_bufferSize / kPack));
      // The caller asked for more than the range given to InitReadPacks. Packs copied before this
      // point stay in destination.
      if (packs == 0) {
        m_errorText = IlvFormat("(can't read from %s)", PathText(m_fileName).c_str());
        return 13;
      }
      const size_t bytes = packs * kPack;
      size_t got = 0;
      // FRead may deliver less than asked, so reading goes on until the block is full or 0 signals
      // the end of the file.
      while (got < bytes) {
        const int32_t n =
            m_file->FRead(reinterpret_cast<char*>(m_packBuf.get()) + got, static_cast<int32_t>(bytes - got));
        if (n < 0) {
          m_errorText = IlvFormat("(can't read from %s)", PathText(m_fileName).c_str());
          return 13;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
      }
      if (got < bytes) {
        // The file ended before the range: the packs it promised are missing.
        m_traceText = IlvFormat("(can't read specified size (%d) from %s, read %d)", static_cast<int>(bytes),
                                PathText(m_fileName).c_str(), static_cast<int>(got));
        m_errorText = IlvFormat("(can't read from %s)", PathText(m_fileName).c_str());
        return 13;
      }
      ++m_refills;
      // Advanced only after a complete refill, as it tells how much of the range is still to be
      // read from the file.
      m_fillSector += static_cast<uint32_t>(packs);
      m_validEnd = bytes;
      m_readPos = 0;
    }
    const size_t step = std::min(wanted, m_validEnd - m_readPos);
    std::memcpy(destination, m_packBuf.get() + m_readPos, step);
    destination += step;
    m_readPos += step;
    wanted -= step;
  }
  // Reached only when the whole request was met, so m_currentSector does not count a failed call.
  m_currentSector += static_cast<uint32_t>(count);
  return 0;
}

// Leaves the file open; ReadPacks returns 16 until InitReadPacks is called again.
void IlvMuxStream::FreeReadPacks() {
  m_packBuf.reset();
  m_bufferSize = 0;
  m_validEnd = 0;
  m_readPos = 0;
  m_firstSector = m_lastSector = m_currentSector = m_fillSector = 0;
}

// Reads one sector into a buffer of at least 2048 bytes, bypassing the pack buffer. It moves the
// shared file position, so a buffered read in progress needs a new seek before its next refill.
int IlvMuxStream::ReadSector(uint8_t* buffer, uint32_t sector) {
  if (const int result = SeekPacks(sector); result != 0) return result;
  int32_t got = 0;
  while (got < kPack) {
    const int32_t n = m_file->FRead(reinterpret_cast<char*>(buffer) + got, kPack - got);
    if (n <= 0) break;
    got += n;
  }
  if (got < kPack) {
    m_errorText =
        IlvFormat("(can't read lbn# %d from %s)\n", static_cast<int>(sector), PathText(m_fileName).c_str());
    return 13;
  }
  return 0;
}

}  // namespace weftwise
