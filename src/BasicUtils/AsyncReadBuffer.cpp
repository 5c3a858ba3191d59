// The read-ahead buffer over sector reads.
#include "AsyncReadBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "File.h"

namespace {

uint8_t* AllocateBlock(int64_t size) {
  void* block = nullptr;
  if (size <= 0 || posix_memalign(&block, 4096, static_cast<size_t>(size)) != 0) return nullptr;
  return static_cast<uint8_t*>(block);
}

// A temporary block with its own record and event. When a wait runs out
// the transfer may still land in it, so it is then left alive on purpose.
struct SPiece {
  uint8_t* block = nullptr;
  STransferRecord record;
  CTransferEvent event;
  ~SPiece() { std::free(block); }
};

}  // namespace

AsyncReadBuffer::AsyncReadBuffer() = default;

AsyncReadBuffer::~AsyncReadBuffer() {
  if (mReadPending) mEvent.Wait(-1);
  ReleaseBuffers();
}

void AsyncReadBuffer::ReleaseBuffers() {
  std::free(mFirst);
  std::free(mSecond);
  mFirst = mSecond = mCurrent = nullptr;
  mAllocated = 0;
}

bool AsyncReadBuffer::StartRead(uint8_t* block, int64_t offset, int32_t count) {
  mPendingOffset = offset;
  return mFile->FReadOverlapped(offset, reinterpret_cast<char*>(Data(block)), count, &mRecord, &mEvent) == 0;
}

bool AsyncReadBuffer::FinishRead(bool& stillRunning) {
  stillRunning = false;
  if (MFileUniv::FWaitOverlappedCompletion(&mEvent, kWaitSeconds) != 0) {
    stillRunning = true;
    return false;
  }
  // The record counts from the sector holding the first wanted byte; a
  // failed or short read (the file shrank) delivers nothing.
  const int64_t remainder = mPendingOffset % MFileUniv::kSectorSize;
  return mRecord.error == 0 && mRecord.transferred >= remainder + mPendingSize;
}

int32_t AsyncReadBuffer::InitReadBuffer(MFileUniv* file, int64_t start, int32_t bufferSize, int32_t) {
  if (mReadPending) {  // the last file's read-ahead must land first
    mEvent.Wait(-1);
    mEvent.Reset();
    mReadPending = false;
  }
  if (!file || bufferSize <= 0) return -2;
  mFile = file;
  mBufferSize = bufferSize;
  if (mFirst && mAllocated < bufferSize) ReleaseBuffers();
  const int64_t blockSize = static_cast<int64_t>(bufferSize) + 2 * kSpare;
  if (!mFirst) {
    mFirst = AllocateBlock(blockSize);
    if (!mFirst) return -2;
    mSecond = AllocateBlock(blockSize);
    if (!mSecond) {
      ReleaseBuffers();
      return -2;
    }
    mAllocated = bufferSize;
  }

  mFileSize = file->GetSize();
  mCurrent = mFirst;
  mValid = 0;
  mRemaining = mFileSize - start;
  if (mRemaining <= 0) return -4;

  const int32_t first = static_cast<int32_t>(std::min<int64_t>(mRemaining, bufferSize));
  mPendingSize = first;
  bool running = false;
  if (!StartRead(mFirst, start, first)) {
    ReleaseBuffers();
    return -3;
  }
  if (!FinishRead(running)) {
    mReadPending = running;  // still landing: released after it landed
    if (!running) ReleaseBuffers();
    return -3;
  }
  mValid = first;
  mRemaining -= first;
  mBufferOffset = start;
  mPendingSize = 0;
  if (mRemaining == 0) return 0;

  const int32_t second = static_cast<int32_t>(std::min<int64_t>(mRemaining, bufferSize));
  if (!StartRead(mSecond, start + first, second)) {
    ReleaseBuffers();
    return -3;
  }
  mReadPending = true;
  mPendingSize = second;
  return 0;
}

int32_t AsyncReadBuffer::FillInReadBuffer(int32_t& got) {
  got = 0;
  if (mReadPending) {
    bool running = false;
    if (!FinishRead(running)) {
      if (!running) mReadPending = false;
      return -1;
    }
    mValid = mPendingSize;
    mRemaining -= mPendingSize;
    mBufferOffset += mBufferSize;
    got = mPendingSize;
    mReadPending = false;
    mPendingSize = 0;
    mCurrent = OtherBuffer();
  }
  if (mRemaining <= 0) return 0;
  if (!mSecond) return -1;
  const int32_t next = static_cast<int32_t>(std::min<int64_t>(mRemaining, mBufferSize));
  if (!StartRead(OtherBuffer(), mBufferOffset + mBufferSize, next)) return -1;
  mReadPending = true;
  mPendingSize = next;
  return 0;
}

int32_t AsyncReadBuffer::ReadBuffer(int64_t offset, char* destination, int32_t count) {
  if (!mFile || !mCurrent || count <= 0 || offset < 0) return count == 0 ? 0 : -1;
  if (offset >= mFileSize) return 0;
  // Never more than the file holds.
  count = static_cast<int32_t>(std::min<int64_t>(count, mFileSize - offset));

  if (offset < mBufferOffset) {
    const int64_t distance = mBufferOffset - offset;
    if (distance >= count || count - distance > mValid) {
      // Wholly before the window, or reaching beyond its bytes: from the file.
      return DoReadPieceOutsideOfBuffer(offset, destination, count) == 0 ? count : -1;
    }
    const int32_t head = static_cast<int32_t>(distance);
    // The tail first: the destination may overlap the window.
    std::memmove(destination + head, Data(mCurrent), static_cast<size_t>(count - head));
    if (DoReadPieceOutsideOfBuffer(offset, destination, head) != 0) return -1;
    return count;
  }

  const int64_t inside = offset - mBufferOffset;
  if (inside > mValid) {
    // Beyond the window: served from the file, the window stays.
    return DoReadPieceOutsideOfBuffer(offset, destination, count) == 0 ? count : -1;
  }
  int32_t available = static_cast<int32_t>(mValid - inside);
  if (available >= count) {
    std::memmove(destination, Data(mCurrent) + inside, static_cast<size_t>(count));
    return count;
  }
  std::memmove(destination, Data(mCurrent) + inside, static_cast<size_t>(available));
  int32_t delivered = available;
  // The window moves on until the request is served or the file ends.
  while (delivered < count) {
    int32_t got = 0;
    if (FillInReadBuffer(got) != 0) return -1;
    if (got == 0) break;
    const int32_t take = std::min(count - delivered, got);
    std::memmove(destination + delivered, Data(mCurrent), static_cast<size_t>(take));
    delivered += take;
  }
  return delivered;
}

int32_t AsyncReadBuffer::DoReadPieceOutsideOfBuffer(int64_t offset, char* destination, int32_t count) {
  if (count <= 0) return 0;
  auto piece = std::make_unique<SPiece>();
  piece->block = AllocateBlock(static_cast<int64_t>(count) + 2 * kSpare);
  if (!piece->block) return -2;
  char* data = reinterpret_cast<char*>(piece->block + kSpare);
  if (mFile->FReadOverlapped(offset, data, count, &piece->record, &piece->event) != 0) return -3;
  if (MFileUniv::FWaitOverlappedCompletion(&piece->event, kWaitSeconds) != 0) {
    (void)piece.release();  // the read may still land in it
    return -3;
  }
  const int64_t remainder = offset % MFileUniv::kSectorSize;
  if (piece->record.error != 0 || piece->record.transferred < remainder + count) return -3;
  std::memcpy(destination, data, static_cast<size_t>(count));
  return 0;
}
