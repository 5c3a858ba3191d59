// IAsyncReader: a source of bytes that a pull-mode input pin reads by
// position (a file, in tests a block of memory).
#pragma once

#include <cstdint>

#include "FilterResults.h"

class IAsyncReader {
 public:
  virtual ~IAsyncReader() = default;
  // The source's length, and how much of it can be read now.
  virtual HRESULT Length(int64_t* total, int64_t* available) = 0;
  // Reads length bytes at position: S_OK when all were read, S_FALSE when
  // the source ended first, or a failure.
  virtual HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) = 0;
};
