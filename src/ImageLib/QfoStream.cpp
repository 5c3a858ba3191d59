// Byte streams over files and memory blocks, and the buffered scanner.
#include "QfoStream.h"

#include "GlimmetPrivate.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// ---- CQfoStream ----

bool CQfoStream::open(int32_t dataType) {
  if (!isOpen()) return false;
  m_dataType = dataType;
  return true;
}

bool CQfoStream::seekBegin(uint32_t position, uint32_t* newPosition) {
  // The position travels as the bit pattern of a distance; from the
  // beginning it is read back as unsigned, so every position below 4 GB works.
  return seek(static_cast<int32_t>(position), SEEK_FROM_BEGIN, newPosition);
}

bool CQfoStream::seekCurrent(int32_t distance, uint32_t* newPosition) {
  return seek(distance, SEEK_FROM_CURRENT, newPosition);
}

bool CQfoStream::seekEnd(int32_t distance, uint32_t* newPosition) {
  return seek(distance, SEEK_FROM_END, newPosition);
}

bool CQfoStream::getPosition(uint32_t& position) { return seekCurrent(0, &position); }

bool CQfoStream::setPosition(uint32_t position) { return seekBegin(position, nullptr); }

// The length is found by moving: the old position is noted, seekEnd reports the end, and seekBegin
// goes back. The way back is tried even when seekEnd failed, and either failure makes the result
// false.
bool CQfoStream::getLength(uint32_t& length) {
  uint32_t position = 0;
  if (!getPosition(position)) return false;
  bool atEnd = seekEnd(0, &length);
  bool restored = seekBegin(position, nullptr);
  return atEnd && restored;
}

// Moves to the new length, ends the stream there and returns to the old position. After
// shortening, that position may lie past the new end: setLength(50) at position 80 leaves the
// stream at 80.
bool CQfoStream::setLength(uint32_t length) {
  uint32_t position = 0;
  if (!getPosition(position)) return false;
  bool truncated = seekBegin(length, nullptr) && setEndOfFile();
  bool restored = seekBegin(position, nullptr);
  return truncated && restored;
}

// Makes one read call and does not loop, so a short read counts as failure. countRead still tells
// how many bytes arrived, and those bytes have already moved the position; when read itself fails,
// countRead stays untouched.
bool CQfoStream::readExact(void* buffer, uint32_t count, uint32_t* countRead) {
  uint32_t done = 0;
  if (!read(buffer, count, &done)) return false;
  if (countRead) *countRead = done;
  return done == count;
}

bool CQfoStream::writeExact(const void* buffer, uint32_t count, uint32_t* countWritten) {
  uint32_t done = 0;
  if (!write(buffer, count, &done)) return false;
  if (countWritten) *countWritten = done;
  return done == count;
}

bool CQfoStream::copy(const CQfoStream& other) {
  if (m_dataType != other.m_dataType) return false;
  switch (m_dataType) {
    case EQFO_DT_FILE: {
      auto* self = dynamic_cast<CQfoFile*>(this);
      auto* source = dynamic_cast<const CQfoFile*>(&other);
      return self && source && self->copy(*source);
    }
    case EQFO_DT_TEXT:
    case EQFO_DT_UNICODE: {
      auto* self = dynamic_cast<CQfoFileMem*>(this);
      auto* source = dynamic_cast<const CQfoFileMem*>(&other);
      return self && source && self->copy(*source);
    }
    default:
      return false;
  }
}

// ---- CQfoFile ----

bool CQfoFile::adopt(int fd, bool writable) {
  // m_fd has to be set before the base open, which refuses a stream whose isOpen is still false.
  m_fd = fd;
  m_writable = writable;
  return CQfoStream::open(EQFO_DT_FILE);
}

// The duplicate shares its file offset with the caller's descriptor, so a seek or read through one
// moves the other. Closing this stream leaves the caller's descriptor open. Write access is taken
// from the descriptor's own flags, since the caller does not pass it.
bool CQfoFile::open(Descriptor descriptor) {
  const int handle = static_cast<int>(descriptor);
  if (isOpen() || handle < 0) return false;
  int flags = ::fcntl(handle, F_GETFL);
  if (flags < 0) return false;
  int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  return adopt(fd, (flags & O_ACCMODE) != O_RDONLY);
}

bool CQfoFile::open(const char16_t* path, CQimAccessMode::tagEQIM_ACCESSMODE mode) {
  if (isOpen() || !path) return false;
  int flags = 0;
  switch (mode) {
    case CQimAccessMode::AM_READ:
      flags = O_RDONLY;
      break;
    case CQimAccessMode::AM_WRITE:
      flags = O_WRONLY;
      break;
    case CQimAccessMode::AM_READWRITE:
      flags = O_RDWR;
      break;
    case CQimAccessMode::AM_CREATE:
      flags = O_RDWR | O_CREAT | O_TRUNC;
      break;
    default:
      return false;  // no access requested: the open fails
  }
  std::string name = glimmet::toUtf8(path);
  if (name.empty()) return false;
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info {};
  // A directory can be opened for reading, so it is turned away here. The descriptor is not in
  // m_fd yet, which is why it is closed by hand instead of through close().
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  return adopt(fd, mode != CQimAccessMode::AM_READ);
}

bool CQfoFile::handleGet(int& handle) const {
  if (!isOpen()) return false;
  handle = m_fd;
  return true;
}

// Tests by opening for reading, so a directory or a file this process may not read counts as
// missing. The temporary's destructor closes the file again.
bool CQfoFile::exists(const char16_t* path) {
  CQfoFile file;
  return file.open(path, CQimAccessMode::AM_READ);
}

bool CQfoFile::flush() {
  if (!isOpen()) return false;
  // fdatasync reports EINVAL for descriptors that cannot be synchronized, such as pipes; that
  // counts as flushed. errno is looked at only after fdatasync has failed, so an old value cannot
  // decide the result.
  return !m_writable || ::fdatasync(m_fd) == 0 || errno == EINVAL;
}

bool CQfoFile::abort() { return close(); }

bool CQfoFile::close() {
  if (!isOpen()) return false;
  bool flushed = flush();
  bool closed = ::close(m_fd) == 0;
  // The stream counts as closed even when the flush or ::close failed. Otherwise a second close
  // could hit a descriptor number the system has already given to another file.
  m_fd = -1;
  m_writable = false;
  return flushed && closed;
}

namespace {
bool lockBytes(int fd, short type, uint32_t offset, uint32_t length) {
  // Open file description locks belong to the open file, not to the process: two separate opens
  // conflict even within one process, while duplicates made by copy share the lock. The zeroed
  // structure matters because l_pid must be 0 for these commands. F_OFD_SETLK does not wait, so a
  // conflict fails at once.
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = offset;
  region.l_len = length;
  return ::fcntl(fd, F_OFD_SETLK, &region) == 0;
}
}  // namespace

bool CQfoFile::lockRange(uint32_t offset, uint32_t length) {
  // A zero length is refused because fcntl would take it as "up to the end of the file, however
  // far it grows". The lock type follows the access mode, since a write lock needs a descriptor
  // open for writing.
  return isOpen() && length != 0 && lockBytes(m_fd, m_writable ? F_WRLCK : F_RDLCK, offset, length);
}

bool CQfoFile::unlockRange(uint32_t offset, uint32_t length) {
  return isOpen() && length != 0 && lockBytes(m_fd, F_UNLCK, offset, length);
}

bool CQfoFile::seek(int32_t distance, uint32_t method, uint32_t* position) {
  if (!isOpen()) return false;
  off_t target;
  int whence;
  switch (method) {
    case SEEK_FROM_BEGIN:
      // Undoes the cast in seekBegin: 3,000,000,000 arrives as -1,294,967,296 and becomes
      // 3,000,000,000 again. Without it lseek would be given a negative target.
      target = static_cast<uint32_t>(distance);
      whence = SEEK_SET;
      break;
    case SEEK_FROM_CURRENT:
      target = distance;
      whence = SEEK_CUR;
      break;
    case SEEK_FROM_END:
      target = distance;
      whence = SEEK_END;
      break;
    default:
      return false;
  }
  off_t before = ::lseek(m_fd, 0, SEEK_CUR);
  off_t now = ::lseek(m_fd, target, whence);
  if (now < 0) return false;
  if (now > static_cast<off_t>(UINT32_MAX)) {
    // A place a 32-bit position cannot name is refused rather than reported wrongly.
    ::lseek(m_fd, before, SEEK_SET);
    return false;
  }
  if (position) *position = static_cast<uint32_t>(now);
  return true;
}

bool CQfoFile::setEndOfFile() {
  if (!isOpen()) return false;
  off_t now = ::lseek(m_fd, 0, SEEK_CUR);
  return now >= 0 && ::ftruncate(m_fd, now) == 0;
}

// At the end of the file this returns true with a count of 0, whereas CQfoFileMem::read returns
// false there. Code that works on any stream has to handle both.
bool CQfoFile::read(void* buffer, uint32_t count, uint32_t* countRead) {
  if (!isOpen() || (!buffer && count)) return false;
  ssize_t n;
  do {
    n = ::read(m_fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  if (countRead) *countRead = static_cast<uint32_t>(n);
  return true;
}

bool CQfoFile::write(const void* buffer, uint32_t count, uint32_t* countWritten) {
  if (!isOpen() || (!buffer && count)) return false;
  ssize_t n;
  do {
    n = ::write(m_fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  if (countWritten) *countWritten = static_cast<uint32_t>(n);
  return true;
}

bool CQfoFile::copy(const CQfoFile& other) {
  // Checked first because close() below would shut the source as well. For two different objects
  // this one is closed before the source is examined, so copying from a closed file leaves both
  // closed.
  if (this == &other) return isOpen();
  close();
  if (!other.isOpen()) return false;
  int fd = ::fcntl(other.m_fd, F_DUPFD, 0);  // the copy stays open in child processes
  if (fd < 0) return false;
  return adopt(fd, other.m_writable);
}

bool CQfoFile::copy(const CQfoStream& other) { return CQfoStream::copy(other); }

// Compares descriptor numbers, not files: a duplicate made by copy has a number of its own and so
// differs from its source.
bool CQfoFile::operator==(const CQfoStream& other) const {
  auto* file = dynamic_cast<const CQfoFile*>(&other);
  return file && m_dataType == file->m_dataType && m_fd == file->m_fd;
}

// ---- CQfoFileMem ----

bool CQfoFileMem::open(char16_t* text, bool attach, int64_t position, uint32_t growth) {
  if (!text) return false;
  size_t length = std::char_traits<char16_t>::length(text);
  if (length > UINT32_MAX / 2 || growth > UINT32_MAX / 2) return false;
  // The block is handled in bytes, so each character count is doubled; the check above keeps the
  // products within 32 bits. Five characters with position 2 and growth 8 become 10 bytes, byte
  // position 4 and a step of 16. The terminator is not part of the size.
  if (!open(text, static_cast<uint32_t>(length * 2), attach, position * 2, growth * 2)) return false;
  // Has to follow the block open, which ends by recording EQFO_DT_MEMORY.
  return CQfoStream::open(EQFO_DT_UNICODE);
}

bool CQfoFileMem::open(char* text, bool attach, int64_t position, uint32_t growth) {
  if (!text) return false;
  size_t length = std::strlen(text);
  if (length > UINT32_MAX) return false;
  if (!open(text, static_cast<uint32_t>(length), attach, position, growth)) return false;
  return CQfoStream::open(EQFO_DT_TEXT);
}

bool CQfoFileMem::open(void* block, uint32_t size, bool attach, int64_t position, uint32_t growth) {
  return bufferAttach(block, size, attach, position, growth);
}

bool CQfoFileMem::bufferAttach(void* block, uint32_t size, bool attach, int64_t position, uint32_t growth) {
  if (isOpen() || !block) return false;
  uint8_t* data = static_cast<uint8_t*>(block);
  if (!attach) {
    // malloc(0) may return null, which would look like a failed allocation, so an empty block
    // still gets one byte.
    data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!data) return false;
    std::memcpy(data, block, size);
  }
  m_attached = attach;
  m_data = data;
  m_growth = growth;
  m_size = size;
  m_position = std::clamp<int64_t>(position, 0, size);
  return CQfoStream::open(EQFO_DT_MEMORY);
}

// Ask isAttached before calling this: afterwards it returns true in either case, and the caller
// can no longer tell whether the block has to be freed.
void* CQfoFileMem::bufferDetach(uint32_t* size) {
  if (!isOpen()) return nullptr;
  void* block = m_data;
  if (size) *size = m_size;
  m_data = nullptr;
  m_attached = true;
  m_size = 0;
  m_growth = 0;
  m_position = 0;
  return block;
}

// Succeeds on a closed stream too, unlike CQfoFile::close; freeing a null pointer does nothing.
bool CQfoFileMem::close() {
  if (!m_attached) std::free(m_data);
  m_data = nullptr;
  m_attached = true;
  m_size = 0;
  m_growth = 0;
  m_position = 0;
  return true;
}

bool CQfoFileMem::resizeMemory(uint32_t size) {
  if (!isOpen() || size == 0 || m_growth == 0) return false;
  // Rounds up to a multiple of the growth step: size 20 with step 16 gives (20 + 15) / 16 * 16 =
  // 32. The sum is formed in 64 bits so that sizes near 4 GB do not wrap before the check. A step
  // of 0 marks a block of fixed size and was refused above.
  uint64_t rounded = (uint64_t{size} + m_growth - 1) / m_growth * m_growth;
  if (rounded > UINT32_MAX) return false;
  uint8_t* grown;
  if (m_attached) {
    // The caller's block stays untouched; the stream carries on in its own.
    grown = static_cast<uint8_t*>(std::malloc(rounded));
    if (!grown) return false;
    std::memcpy(grown, m_data, std::min<uint64_t>(rounded, m_size));
  } else {
    grown = static_cast<uint8_t*>(std::realloc(m_data, rounded));
    if (!grown) return false;
  }
  // m_size still holds the old size here, so this must come before it is updated. The zeros also
  // fill the gap when a write starts past the old end.
  if (rounded > m_size) std::memset(grown + m_size, 0, rounded - m_size);
  m_data = grown;
  m_attached = false;
  m_size = static_cast<uint32_t>(rounded);
  return true;
}

bool CQfoFileMem::seek(int32_t distance, uint32_t method, uint32_t* position) {
  if (!isOpen()) return false;
  bool known = true;
  switch (method) {
    case SEEK_FROM_BEGIN:
      m_position = static_cast<uint32_t>(distance);
      break;
    case SEEK_FROM_CURRENT:
      m_position += distance;
      break;
    case SEEK_FROM_END:
      m_position = int64_t{m_size} + distance;
      break;
    default:
      known = false;
      break;
  }
  // A target before the start becomes 0, where CQfoFile::seek would fail. A target past the end is
  // kept: read then fails, and write succeeds only if the block can grow.
  if (m_position < 0) m_position = 0;
  if (!known) return false;
  if (position) *position = static_cast<uint32_t>(m_position);
  return true;
}

bool CQfoFileMem::setEndOfFile() {
  if (!isOpen() || m_position > UINT32_MAX) return false;
  return resizeMemory(static_cast<uint32_t>(m_position));
}

bool CQfoFileMem::read(void* buffer, uint32_t count, uint32_t* countRead) {
  if (!isOpen() || !buffer || m_position >= m_size) return false;
  uint32_t n = static_cast<uint32_t>(std::min<int64_t>(count, m_size - m_position));
  if (n == 0) return false;
  std::memcpy(buffer, m_data + m_position, n);
  m_position += n;
  if (countRead) *countRead = n;
  return true;
}

bool CQfoFileMem::write(const void* buffer, uint32_t count, uint32_t* countWritten) {
  if (!isOpen() || !buffer) return false;
  uint32_t n = count;
  // With growth 0 the write is cut at the end of the block: size 10, position 8 and count 4 store
  // 2 bytes and still return true. With growth 16 the same write needs 12 bytes, and the block
  // becomes 16 bytes long.
  if (m_position + int64_t{count} > m_size) {
    if (m_growth == 0) {
      if (m_position >= m_size) return false;
      n = static_cast<uint32_t>(m_size - m_position);
    } else if (m_position + int64_t{count} > UINT32_MAX ||
               !resizeMemory(static_cast<uint32_t>(m_position + count))) {
      return false;
    }
  }
  if (n == 0) return false;
  std::memcpy(m_data + m_position, buffer, n);
  m_position += n;
  if (countWritten) *countWritten = n;
  return true;
}

bool CQfoFileMem::copy(const CQfoFileMem& other) {
  if (this == &other) return isOpen();
  close();
  if (!other.isOpen()) return false;
  // An owned block is duplicated, but an attached one is used in place by both streams, so a write
  // through one shows in the other.
  if (!bufferAttach(other.m_data, other.m_size, other.m_attached, other.m_position, other.m_growth))
    return false;
  // bufferAttach recorded EQFO_DT_MEMORY; this brings back the text types.
  m_dataType = other.m_dataType;
  return true;
}

bool CQfoFileMem::copy(const CQfoStream& other) { return CQfoStream::copy(other); }

bool CQfoFileMem::operator==(const CQfoStream& other) const {
  auto* mem = dynamic_cast<const CQfoFileMem*>(&other);
  // Compares the block's address, not its contents, so a copy of an owned block is unequal to its
  // source. The position does not count.
  return mem && m_dataType == mem->m_dataType && m_data == mem->m_data && m_size == mem->m_size &&
         m_growth == mem->m_growth;
}

// ---- CQfoStreamBuffered ----

CQfoStreamBuffered::CQfoStreamBuffered(CQfoStream* stream, uint32_t size, uint32_t start) {
  if (!stream || size == 0) return;
  m_stream = stream;
  m_capacity = size;
  // If the stream cannot be moved to the start, m_buffer stays null and isValid reports false. The
  // stream is borrowed: the destructor frees just the buffer.
  if (m_stream->seekBegin(start, nullptr)) {
    m_buffer = static_cast<uint8_t*>(std::malloc(size));
    m_windowStart = start;
  }
}

CQfoStreamBuffered::~CQfoStreamBuffered() { std::free(m_buffer); }

bool CQfoStreamBuffered::isValid() const {
  return m_stream && m_stream->isOpen() && m_capacity != 0 && m_buffer;
}

bool CQfoStreamBuffered::getPosition(uint32_t& position) const {
  position = static_cast<uint32_t>(m_windowStart + m_index);
  return true;
}

bool CQfoStreamBuffered::seekBegin(uint32_t position) {
  // Inside the window only m_index moves and the stream is left alone. A window starting at 100
  // with 50 bytes serves 100 to 149; 150 empties it and seeks the stream.
  if (position >= m_windowStart && position < m_windowStart + m_filled) {
    m_index = static_cast<uint32_t>(position - m_windowStart);
    return true;
  }
  m_filled = 0;
  m_index = 0;
  if (!m_stream || !m_stream->seekBegin(position, nullptr)) return false;
  m_windowStart = position;
  return true;
}

bool CQfoStreamBuffered::seekCurrent(int32_t distance) {
  int64_t target = static_cast<int64_t>(m_windowStart + m_index) + distance;
  if (target < 0 || target > UINT32_MAX) return false;
  return seekBegin(static_cast<uint32_t>(target));
}

bool CQfoStreamBuffered::seekEnd(int32_t distance) {
  uint32_t position = 0;
  if (!m_stream || !m_stream->seekEnd(distance, &position)) return false;
  m_filled = 0;
  m_index = 0;
  m_windowStart = position;
  return true;
}

bool CQfoStreamBuffered::seekToFirstCharEqualTo(uint8_t c, uint32_t& position) {
  return scan(c, true, position);
}

bool CQfoStreamBuffered::seekToFirstCharNotEqualTo(uint8_t c, uint32_t& position) {
  return scan(c, false, position);
}

bool CQfoStreamBuffered::scan(uint8_t c, bool equal, uint32_t& position) {
  // position is both the starting place and the result; it is written only on a hit, so a failed
  // scan leaves it unchanged.
  if (!isValid() || !seekBegin(position)) return false;
  for (;;) {
    while (m_index >= m_filled) {
      m_windowStart += m_filled;
      uint32_t got = 0;
      if (!m_stream->read(m_buffer, m_capacity, &got)) return false;
      m_filled = got;
      m_index = 0;
      if (got == 0) return false;
    }
    for (uint32_t i = m_index; i < m_filled; ++i) {
      if ((m_buffer[i] == c) == equal) {
        m_index = i;
        position = static_cast<uint32_t>(m_windowStart + i);
        return true;
      }
    }
    // Marks the window as used up, which makes the loop above fetch the next one.
    m_index = m_filled;
  }
}
