// MemoryReader: an asynchronous reader over bytes in memory, for the
// splitter's tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "AsyncReader.h"

namespace splittertest {

// Answers reads by copying from one buffer that no method changes after construction, so the
// reported length and the read limit agree.
class MemoryReader : public IAsyncReader {
 public:
  explicit MemoryReader(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
  HRESULT Length(int64_t* total, int64_t* available) override {
    *total = *available = static_cast<int64_t>(mBytes.size());
    return S_OK;
  }
  HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) override {
    const int64_t size = static_cast<int64_t>(mBytes.size());
    if (position < 0 || length < 0) return E_INVALIDARG;
    // With 10 bytes held, 8 wanted at 6 gives 4; at 12 the remainder is -2, raised to 0 so nothing
    // is copied.
    const int64_t got = std::max<int64_t>(0, std::min<int64_t>(length, size - position));
    if (got > 0) std::memcpy(buffer, mBytes.data() + position, static_cast<size_t>(got));
    // A short read leaves the rest of the buffer untouched and the caller learns only S_FALSE, not
    // the count.
    return got == length ? S_OK : S_FALSE;
  }

 private:
  std::vector<uint8_t> mBytes;
};

}  // namespace splittertest
