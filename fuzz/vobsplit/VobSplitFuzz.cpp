// The fuzz target over the VOB splitter's parser: the probe over the whole
// input, then Process over spans of the sizes the input's first bytes
// choose, each span copied into a block of its exact length (so that a read
// past its end is caught), with the unconsumed bytes carried to the next
// span as the input ring does. Input layout:
//   byte 0: angle mode (low three bits) and audio number (high bits)
//   byte 1: angle (low four bits) and sub-picture number (high bits)
//   bytes 2-3: the seed of the span sizes
//   the rest: the program stream.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "MemoryReader.h"
#include "ProgramStreamParser.h"
#include "SplitterStreams.h"

namespace {

class DrainingSink : public IPacketSink {
 public:
  HRESULT DeliverPacket(uint8_t* data, int32_t length, int64_t, bool) override {
    // Touch the packet's first and last bytes: they must lie in the span.
    if (length > 0) checksum += data[0] + data[length - 1];
    return S_OK;
  }
  HRESULT AddMediaType(const CMediaType&) override { return S_OK; }
  HRESULT SetMediaType(const CMediaType&) override { return S_OK; }
  HRESULT GetConnectionMediaType(CMediaType*) override { return S_OK; }
  unsigned checksum = 0;
};

class DrainingFactory : public ISplitterPinFactory {
 public:
  HRESULT CreateOutputPin(const char*, IPacketSink** sink) override {
    pins.push_back(std::make_unique<DrainingSink>());
    *sink = pins.back().get();
    return S_OK;
  }
  std::vector<std::unique_ptr<DrainingSink>> pins;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  DrainingFactory factory;
  splittertest::RecordingOwner owner;
  CProgramStreamParser parser(&factory, &owner);
  parser.SetAngleMode(data[0] & 7);
  parser.SetAudioNumber(data[0] >> 3);
  parser.SetAngle(data[1] & 15);
  parser.SetSubPictureNumber(data[1] >> 4);
  uint32_t seed = static_cast<uint32_t>(data[2]) << 8 | data[3];
  const std::vector<uint8_t> stream(data + 4, data + size);
  splittertest::MemoryReader reader(stream);
  CSourceStreamReader source(&reader);
  parser.Probe(source);
  parser.Reset();
  std::vector<uint8_t> span;
  size_t at = 0;
  while (at < stream.size()) {
    seed = seed * 1103515245 + 12345;
    const size_t chunk = std::min<size_t>(1 + (seed >> 16) % 6000, stream.size() - at);
    span.insert(span.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                stream.begin() + static_cast<std::ptrdiff_t>(at + chunk));
    at += chunk;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[span.size()]);
    std::memcpy(exact.get(), span.data(), span.size());
    size_t consumed = 0;
    parser.Process(exact.get(), span.size(), &consumed);
    if (consumed > span.size()) abort();
    span.erase(span.begin(), span.begin() + static_cast<std::ptrdiff_t>(consumed));
    // The ring never holds more than its 1000 buffers.
    if (span.size() > 4096 * 1000) abort();
  }
  return 0;
}
