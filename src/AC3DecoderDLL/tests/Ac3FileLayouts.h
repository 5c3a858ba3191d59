// Helpers of the Ac3_decoder tests: the other file layouts of a plain
// AC-3 stream (words byte-swapped as dd conv=swab makes them; a 16-byte
// time stamp header before every frame), whole-file decoding through
// DecodeNFrames in requests of one size, and the ffmpeg fixtures.
#pragma once

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "Ac3Decoder.h"
#include "Ac3TestSupport.h"
#include "MString.h"

namespace ac3test {

inline std::string Swab(std::string bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

// Every frame behind a 16-byte header whose first byte is kind (0 or 1).
inline std::string WithTimeStamps(const std::string& stream, char kind) {
  std::string out;
  for (const std::string& frame : Frames(stream)) {
    std::string header(16, '\0');
    header[0] = kind;
    out += header + frame;
  }
  return out;
}

// The PCM bytes of a whole file read in requests of size bytes (the last
// requests may come back short).
inline std::string DecodeFile(const std::string& path, int size, int* channels = nullptr) {
  Ac3_decoder decoder;
  std::string pcm;
  if (decoder.OpenAc3File(MString::FromUtf8(path).c_str(), 0) != 0) return pcm;
  if (channels != nullptr) *channels = decoder.GetNumOfChannels();
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  uint32_t written = 0;
  while (decoder.DecodeNFrames(buffer.data(), size, &written) > 0) {
    pcm.append(reinterpret_cast<const char*>(buffer.data()), written);
    if (static_cast<int>(written) < size) break;
  }
  decoder.CloseAc3File();
  return pcm;
}

inline std::string ToneFile(int rate, int channels, const std::string& bitRate, double seconds) {
  return Encode("sine=f=997:r=" + std::to_string(rate) + ":d=" + std::to_string(seconds),
                {"-ac", std::to_string(channels), "-b:a", bitRate});
}

}  // namespace ac3test
