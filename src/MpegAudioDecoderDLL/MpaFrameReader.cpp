// Frame reading for the MPEG audio decoder: every length is checked before
// it is trusted, and bits are never taken from outside the body buffer.
#include "MpaFrameReader.h"

#include "AppBits.h"
#include "MString.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Supplies frames from a file descriptor it owns: header words, bodies laid out as 32-bit words
// for bit access, and a step over an extension frame. Reading goes through ReadFully and mBuffer,
// and Seek moves within that buffer where it can. mFileOffset is the file position just behind the
// buffered bytes, and mPos is the next unread byte in the buffer. After each header word the
// caller must request a body of the matching size, because nothing here searches for the next sync
// word.
MpaFrameReader::MpaFrameReader(int fileDescriptor, int64_t dataOffset)
    : mFile(fileDescriptor), mDataOffset(dataOffset) {
  Rewind();
}

MpaFrameReader::MpaFrameReader(const char16_t* path, int64_t dataOffset) : mDataOffset(dataOffset) {
  if (path != nullptr) {
    mFile = ::open(MString::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  }
  Rewind();
}

MpaFrameReader::~MpaFrameReader() {
  if (mFile >= 0) ::close(mFile);
}

bool MpaFrameReader::Rewind() { return mFile >= 0 && Seek(mDataOffset) == mDataOffset; }

int64_t MpaFrameReader::Seek(int64_t position) {
  const int64_t bufferStart = mFileOffset - mFill;
  // With 4096 bytes buffered and mFileOffset at 4096, position 1000 just sets mPos to 1000. The
  // end position is allowed too: mPos then equals mFill and the next read refills the buffer.
  if (mFill > 0 && position >= bufferStart && position <= mFileOffset) {
    mPos = static_cast<int>(position - bufferStart);
    return position;
  }
  // Emptied before the system call, so old bytes cannot be served from the new position.
  mFill = 0;
  mPos = 0;
  const off_t reached = ::lseek(mFile, static_cast<off_t>(position), SEEK_SET);
  if (reached >= 0) mFileOffset = reached;
  return reached;
}

// Answers fewer bytes than asked at the end of the file and -1 on a read error. An interrupted
// read is repeated.
int MpaFrameReader::ReadFully(uint8_t* buffer, int size) {
  int done = 0;
  while (done < size) {
    if (mPos == mFill) {
      const ssize_t got = ::read(mFile, mBuffer, kBufferSize);
      if (got < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (got == 0) break;
      mFileOffset += got;
      mFill = static_cast<int>(got);
      mPos = 0;
    }
    const int n = std::min(size - done, mFill - mPos);
    std::memcpy(buffer + done, mBuffer + mPos, static_cast<std::size_t>(n));
    mPos += n;
    done += n;
  }
  return done;
}

bool MpaFrameReader::ReadHeaderWord(uint32_t& word) {
  uint8_t bytes[4];
  if (mFile < 0 || ReadFully(bytes, 4) != 4) return false;
  word = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  return true;
}

bool MpaFrameReader::ReadBody(int size) {
  if (size < 0 || size > kMaxBodySize || mFile < 0) return false;
  uint8_t bytes[sizeof mBody];
  if (ReadFully(bytes, size) != size) return false;
  // The body's words and the spare word behind them, zero past the body:
  // GetBits reads no further (the words beyond may hold an older body).
  const std::size_t words = std::min(static_cast<std::size_t>(size + 3) / 4 + 1, sizeof mBody / 4);
  // A body of 622 bytes takes 157 words, or 628 bytes, so 6 bytes are cleared.
  std::memset(bytes + size, 0, 4 * words - static_cast<std::size_t>(size));
  for (std::size_t w = 0; w < words; ++w) {
    const uint8_t* b = bytes + 4 * w;
    // Assembled with the first byte on top, so bits come out in stream order on any host.
    mBody[w] = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
  }
  mBodySize = size;
  mBitPosition = 0;
  return true;
}

bool MpaFrameReader::SkipExtensionFrame() {
  if (mFile < 0) return false;
  const int64_t start = GetPosition();
  if (start < 0) return false;
  uint8_t bytes[5] = {};
  const int got = ReadFully(bytes, 5);
  if (got < 0) return false;
  // The few bytes read are used up, so the next header read meets the end of the file.
  if (got < 5) return true;  // the file ends here: stay where reading stopped
  CAppBits bits(bytes, 5);
  const uint32_t sync = bits.GetBits(12, 1);
  bits.GetBits(16, 1);  // check word
  const uint32_t length = bits.GetBits(11, 1);
  bits.GetBits(1, 1);
  // The length counts from the start of the extension frame. Without its sync word the five bytes
  // belong to the next frame, and the position goes back to the start.
  const int64_t next = sync == 0x7FF ? start + static_cast<int64_t>(length) : start;
  return Seek(next) == next;
}
