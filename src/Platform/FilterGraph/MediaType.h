// CMediaType: what a pin offers or accepts: major type, subtype, format
// type and the format block as owned bytes (the framework's little-endian
// structure image, so two types compare byte for byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Guid.h"

class CMediaType {
 public:
  Guid majortype;
  Guid subtype;
  Guid formattype;
  bool bFixedSizeSamples = true;
  bool bTemporalCompression = false;
  uint32_t lSampleSize = 1;

  // The format block; empty when the type has none.
  const std::vector<uint8_t>& Format() const { return mFormat; }
  uint32_t FormatLength() const { return static_cast<uint32_t>(mFormat.size()); }
  // Replaces the format block by bytes zero bytes; false when it cannot be
  // allocated.
  bool AllocFormat(size_t bytes);
  uint8_t* FormatData() { return mFormat.data(); }
  void SetFormat(const uint8_t* data, size_t bytes) { mFormat.assign(data, data + bytes); }
  void ResetFormat() { mFormat.clear(); }

  friend bool operator==(const CMediaType&, const CMediaType&) = default;

 private:
  std::vector<uint8_t> mFormat;
};
