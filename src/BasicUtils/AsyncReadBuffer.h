// AsyncReadBuffer: sequential reading of a large file with read-ahead.
// While the caller consumes one buffer, the next one is being filled by a
// sector read of a handle-mode MFileUniv (mode 13). The audio stream
// readers walk their files frame by frame through it.
//
// Results: InitReadBuffer 0, -2 (no memory), -3 (a read failed), -4 (the
// start is at or beyond the end); ReadBuffer the bytes delivered (fewer
// only at the end of the file), 0 at or beyond the end, -1 when a read
// failed; FillInReadBuffer 0 or -1.
#pragma once

#include <cstdint>
#include <memory>

#include "TransferEvent.h"

class MFileUniv;

class AsyncReadBuffer {
 public:
  AsyncReadBuffer();
  AsyncReadBuffer(const AsyncReadBuffer&) = delete;
  AsyncReadBuffer& operator=(const AsyncReadBuffer&) = delete;
  // Waits for a read still under way, then releases the buffers.
  virtual ~AsyncReadBuffer();

  // Finishes the pending read, makes its buffer current and starts the
  // next one; got is the bytes now current (0 when nothing was pending).
  virtual int32_t FillInReadBuffer(int32_t& got);
  // Copies count bytes of the file from offset into destination.
  virtual int32_t ReadBuffer(int64_t offset, char* destination, int32_t count);
  // Reads from start with two buffers of bufferSize bytes.
  virtual int32_t InitReadBuffer(MFileUniv* file, int64_t start, int32_t bufferSize, int32_t unused = 0);

  // How long every wait for a transfer may take.
  static constexpr int32_t kWaitSeconds = 120;

 private:
  // Reads a piece outside the read-ahead window without disturbing it:
  // 0, -2 or -3.
  int32_t DoReadPieceOutsideOfBuffer(int64_t offset, char* destination, int32_t count);
  // Starts a read of count bytes at offset into a buffer's data.
  bool StartRead(uint8_t* block, int64_t offset, int32_t count);
  // Waits for the read under way: true when it delivered its bytes.
  bool FinishRead(bool& stillRunning);
  void ReleaseBuffers();
  uint8_t* Data(uint8_t* block) const { return block + kSpare; }
  uint8_t* OtherBuffer() const { return mCurrent == mFirst ? mSecond : mFirst; }

  static constexpr int32_t kSpare = 2048;

  MFileUniv* mFile = nullptr;
  uint8_t* mCurrent = nullptr;
  uint8_t* mFirst = nullptr;
  uint8_t* mSecond = nullptr;
  int32_t mValid = 0;
  int32_t mBufferSize = 0;
  int32_t mAllocated = 0;  // the buffer size the blocks were made for
  int64_t mRemaining = 0;
  int64_t mFileSize = 0;
  int64_t mBufferOffset = 0;
  CTransferEvent mEvent;
  bool mReadPending = false;
  int32_t mPendingSize = 0;
  int64_t mPendingOffset = 0;
  STransferRecord mRecord;
};
