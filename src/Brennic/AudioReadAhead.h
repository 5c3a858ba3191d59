// CAudioReadAhead: the read-ahead of the audio stream readers. On its
// first use it reopens the reader's file for sector reading (open mode 13)
// and reads it through an AsyncReadBuffer in windows of a reader's chosen
// size, starting on a 1024-byte boundary at or before the read position;
// every read then takes its bytes at the read position and moves it on.
// The windows need not be whole sectors: the file falls back to buffered
// reads where direct I/O refuses them.
#pragma once

#include <cstdint>
#include <memory>

class AsyncReadBuffer;
class MFileUniv;

class CAudioReadAhead {
 public:
  // Results of Start.
  enum : int32_t { kStarted = 0, kReopenFailed = -1, kNoBuffer = -2, kSetUpFailed = -3 };

  CAudioReadAhead();
  CAudioReadAhead(const CAudioReadAhead&) = delete;
  CAudioReadAhead& operator=(const CAudioReadAhead&) = delete;
  ~CAudioReadAhead();

  // Reopens file in mode 13 and starts reading at the read position with
  // windows of window bytes. A buffer that cannot be set up is dropped, so
  // a later Start tries again.
  int32_t Start(MFileUniv& file, int32_t window);
  bool IsStarted() const { return mBuffer != nullptr; }
  // count bytes at the read position, which moves on by the bytes
  // delivered: the count (fewer only at the end of the file), 0 at the
  // end, -1 on a failed read.
  int32_t Read(char* destination, int32_t count);
  // Drops the buffer; the next use starts again.
  void Stop();

  int64_t GetPosition() const { return mPosition; }
  void SetPosition(int64_t position) { mPosition = position; }
  int32_t GetWindow() const { return mWindow; }

 private:
  std::unique_ptr<AsyncReadBuffer> mBuffer;
  int64_t mPosition = 0;
  int32_t mWindow = 0;
};
