// Reads MPEG audio frames from a file descriptor: header words, whole frame
// bodies, the bits of a body, and skips an MPEG-2 extension frame that
// directly follows a base frame. The file is read in large pieces and
// handed out from a buffer, so a frame costs no system call of its own.
#pragma once

#include <cstdint>

class MpaFrameReader {
 public:
  static constexpr int kMaxBodySize = 1732;

  // Takes over the open descriptor (closed by the destructor) and positions
  // the file at the data offset.
  MpaFrameReader(int fileDescriptor, int64_t dataOffset);
  // Opens the UTF-16 path read-only itself.
  MpaFrameReader(const char16_t* path, int64_t dataOffset);
  ~MpaFrameReader();
  MpaFrameReader(const MpaFrameReader&) = delete;
  MpaFrameReader& operator=(const MpaFrameReader&) = delete;

  bool ReadHeaderWord(uint32_t& word);
  // Reads a body of size bytes; false when it does not fit or the file ends.
  bool ReadBody(int size);
  // The next n (0..16) bits of the body; bits beyond the body read as 0.
  uint32_t GetBits(int n) {
    if (n <= 0) return 0;
    if (n > 16) n = 16;
    const int at = mBitPosition;
    const int limit = mBodySize * 8;
    if (at >= limit) return 0;  // a damaged frame asks beyond its body: zeros
    mBitPosition += n;
    // The buffer is zero behind the body and has a word to spare, so the two
    // words read here always lie inside it.
    const int w = at >> 5;
    const uint64_t two = (uint64_t(mBody[w]) << 32) | mBody[w + 1];
    return static_cast<uint32_t>(two >> (64 - (at & 31) - n)) & ((1u << n) - 1u);
  }
  bool SkipExtensionFrame();

  // Positions the file at the data offset; false on failure.
  bool Rewind();
  int GetFileDescriptor() const { return mFile; }
  // The file position of the next byte the reader hands out (the
  // descriptor's own offset runs ahead of it by what is buffered).
  int64_t GetPosition() const { return mFileOffset - (mFill - mPos); }
  int GetBodySize() const { return mBodySize; }
  // Bits handed out beyond the body since the last ReadBody.
  bool HasOverrun() const { return mBitPosition > mBodySize * 8; }

 private:
  static constexpr int kBufferSize = 32768;

  // Reads up to size bytes, repeating short reads; the count read or -1.
  int ReadFully(uint8_t* buffer, int size);
  // A move to another position (within the buffer when it holds it); -1
  // or the position reached.
  int64_t Seek(int64_t position);

  int mFile = -1;
  uint8_t mBuffer[kBufferSize] = {};
  int mFill = 0;            // bytes in mBuffer
  int mPos = 0;             // the next byte handed out
  int64_t mFileOffset = 0;  // the descriptor's offset: just past mBuffer's bytes
  uint32_t mBody[kMaxBodySize / 4 + 1] = {};
  int mBodySize = 0;
  int mBitPosition = 0;
  int64_t mDataOffset = 0;
};
