// MClipboard: the system clipboard as the object layer sees it. Format 1 is
// plain text as 8-bit Windows-1252 bytes; an implementation converts at the
// system's boundary. Implementations hold no data of their own beyond the
// system's (an in-memory one may stand in for tests).
#pragma once

#include <cstdint>
#include <cstdlib>

inline constexpr int32_t kClipboardText = 1;

class MClipboard {
 public:
  virtual ~MClipboard() = default;
  // Replaces the clipboard's content by `size` bytes of `data` under the
  // format; nothing when the clipboard cannot be reached.
  virtual void Put(int32_t format, int32_t size, const void* data) = 0;
  // When the clipboard holds data of the format (more than 0 bytes): a new
  // buffer (std::malloc; the caller frees it) with a copy of the bytes into
  // *data. Otherwise *data stays as it was.
  virtual void GetAlloc(int32_t format, void** data) = 0;
  // Copies at most `size` bytes of the format's data into the buffer.
  virtual void Get(int32_t format, int32_t size, void* buffer) = 0;
  // Whether the clipboard holds data of the format (more than 0 bytes);
  // here through a copy, which an implementation may spare.
  virtual bool Has(int32_t format) {
    void* data = nullptr;
    GetAlloc(format, &data);
    const bool has = data != nullptr;
    std::free(data);
    return has;
  }
};
