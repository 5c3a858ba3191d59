// The audio readers' read-ahead (see AudioReadAhead.h).
#include "AudioReadAhead.h"

#include <new>

#include "AsyncReadBuffer.h"
#include "File.h"

namespace {
constexpr int64_t kWindowAlignment = 1024;
}

CAudioReadAhead::CAudioReadAhead() = default;

CAudioReadAhead::~CAudioReadAhead() = default;

int32_t CAudioReadAhead::Start(MFileUniv& file, int32_t window) {
  // The old buffer goes first because it was set up with a pointer to the file that is closed
  // next.
  mBuffer.reset();
  file.FClose();
  if (file.FOpen(MFile::kHandleRead) != 0) return kReopenFailed;
  std::unique_ptr<AsyncReadBuffer> buffer(new (std::nothrow) AsyncReadBuffer);
  if (!buffer) return kNoBuffer;
  mWindow = window;
  const int64_t position = mPosition < 0 ? 0 : mPosition;
  // Rounds down to the boundary: position 2500 gives start 2048, leaving 452 bytes to pass over.
  const int64_t start = position - position % kWindowAlignment;
  if (buffer->InitReadBuffer(&file, start, window, 0) != 0) return kSetUpFailed;
  // The buffer is kept only after its set-up succeeded, so IsStarted stays false on each failure
  // path.
  mBuffer = std::move(buffer);
  // The bytes between the window's start and the read position are passed
  // over once.
  char skipped[kWindowAlignment];
  // The remainder of a division by 1024 is at most 1023, so it fits skipped.
  if (start < position) mBuffer->ReadBuffer(start, skipped, static_cast<int32_t>(position - start));
  return kStarted;
}

int32_t CAudioReadAhead::Read(char* destination, int32_t count) {
  if (!mBuffer) return -1;
  const int32_t delivered = mBuffer->ReadBuffer(mPosition, destination, count);
  if (delivered > 0) mPosition += delivered;
  return delivered;
}

void CAudioReadAhead::Stop() { mBuffer.reset(); }
