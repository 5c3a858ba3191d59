// CZuzBlobValueBase: what value conversion needs of a blob value (a block of
// bytes a persistent object holds, kept in the file at a place of its own):
// its length, its bytes (read on demand) and replacing them. The blob value
// derives from it; at every address of the types Blob, BlobString and
// BlobUnicode lies a CZuzBlobValueBase.
#pragma once

#include <cstdint>

class CZuzBlobValueBase {
 public:
  virtual ~CZuzBlobValueBase() = default;

  virtual uint32_t GetLength() const = 0;
  // The bytes, read into memory when needed; null when the length is 0.
  virtual const uint8_t* GetBytes() = 0;
  // Replaces the content by a copy of `count` bytes; count 0 empties the
  // blob (no bytes, no place in the file).
  virtual void SetBytes(const void* bytes, uint32_t count) = 0;
  // Copies the other blob's content.
  virtual void CopyFrom(CZuzBlobValueBase& other) = 0;
};
