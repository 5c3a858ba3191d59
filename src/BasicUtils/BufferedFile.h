// CBufferedFile: a plain buffered file (a stdio stream over a descriptor)
// with the small set of operations a framework-style file class offers:
// open with access and creation flags, read, write, seek, position,
// length, status times and close. Failures are answered (false, -1),
// never thrown. MFileWin is built on it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "MString.h"

class CBufferedFile {
 public:
  // Open flags. The access is one of the first three; share flags are
  // accepted and have no effect here (no share modes on this system).
  enum : uint32_t {
    kModeRead = 0x0000,
    kModeWrite = 0x0001,
    kModeReadWrite = 0x0002,
    kShareDenyNone = 0x0040,
    kModeCreate = 0x1000,      // create, or truncate an existing file
    kModeNoTruncate = 0x2000,  // with kModeCreate: keep an existing file
  };
  enum SeekPosition : int32_t { kBegin = 0, kCurrent = 1, kEnd = 2 };

  // The status of a file: its size and its times (seconds since 1970).
  // The creation time is the birth time where the file system keeps one,
  // else the time of the last status change.
  struct SStatus {
    int64_t size = 0;
    std::time_t created = 0;
    std::time_t modified = 0;
    std::time_t accessed = 0;
  };

  CBufferedFile() = default;
  CBufferedFile(const CBufferedFile&) = delete;
  CBufferedFile& operator=(const CBufferedFile&) = delete;
  virtual ~CBufferedFile();

  // Opens the path (an open file is closed first); false when it fails.
  // Without kModeCreate the file must exist.
  virtual bool Open(const MString& path, uint32_t flags);
  virtual void Close();
  // The bytes read (0 at the end, on failure or when closed).
  virtual uint32_t Read(void* buffer, uint32_t count);
  // False when not every byte was written.
  virtual bool Write(const void* buffer, uint32_t count);
  // The new position from the start, or -1 (closed, or before the start).
  virtual int64_t Seek(int64_t offset, SeekPosition from);
  // The position from the start, or -1 when closed.
  virtual int64_t GetPosition();
  // The length in bytes (what the stream holds counts), or -1 when closed.
  virtual int64_t GetLength();
  virtual void Flush();
  // The status of the open file; false when closed.
  virtual bool GetStatus(SStatus& status);
  // The status of any path; false when it cannot be read.
  static bool GetStatus(const MString& path, SStatus& status);

  bool IsOpen() const { return mStream != nullptr; }

 private:
  enum class Direction : uint8_t { kNone, kRead, kWrite };
  // A stdio stream must be repositioned between reading and writing.
  void Turn(Direction direction);

  FILE* mStream = nullptr;
  Direction mLast = Direction::kNone;
};
