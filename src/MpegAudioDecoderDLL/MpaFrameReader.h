// Reads MPEG audio frames from a file descriptor: header words, whole frame
// bodies, the bits of a body, and skips an MPEG-2 extension frame that
// directly follows a base frame.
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
  uint32_t GetBits(int n);
  bool SkipExtensionFrame();

  // Positions the file at the data offset; false on failure.
  bool Rewind();
  int GetFileDescriptor() const { return mFile; }
  int GetBodySize() const { return mBodySize; }
  // Bits handed out beyond the body since the last ReadBody.
  bool HasOverrun() const { return mBitPosition > mBodySize * 8; }

 private:
  // Reads up to size bytes, repeating short reads; the count read or -1.
  int ReadFully(uint8_t* buffer, int size);

  int mFile = -1;
  uint32_t mBody[kMaxBodySize / 4 + 1] = {};
  int mBodySize = 0;
  int mBitPosition = 0;
  int64_t mDataOffset = 0;
};
