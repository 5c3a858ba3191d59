// Helpers of the video decoder's tests: the streams made at test time by
// ffmpeg and mpeg2enc (shared with the MPEG video analyser's tests),
// ffmpeg's own decode of a stream as packed RGB, and picture comparison.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "MpegProbeSupport.h"

namespace decodertest {

using Picture = std::vector<uint8_t>;

// ffmpeg's decode of every picture of the stream (display order, each
// once), converted to RGB at width x height with the bicubic scaler.
inline std::vector<Picture> FfmpegPictures(const std::string& path, int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string raw =
      filetest::RunAndCapture({mpegprobe::kFfmpeg, "-v", "error", "-i", path, "-vsync", "passthrough", "-s",
                               size, "-sws_flags", "bicubic", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
  const size_t bytes = static_cast<size_t>(width) * height * 3;
  std::vector<Picture> pictures;
  for (size_t at = 0; at + bytes <= raw.size(); at += bytes)
    pictures.emplace_back(raw.begin() + static_cast<ptrdiff_t>(at),
                          raw.begin() + static_cast<ptrdiff_t>(at + bytes));
  return pictures;
}

// ffmpeg's first picture; empty when it gave none.
inline Picture FfmpegFirstPicture(const std::string& path, int width, int height) {
  std::vector<Picture> pictures = FfmpegPictures(path, width, height);
  return pictures.empty() ? Picture() : pictures[0];
}

// The fields each picture shows (display order), from ffprobe.
inline std::vector<int> FfprobeFields(const std::string& path) {
  std::vector<int> fields;
  for (const mpegprobe::Record& r : mpegprobe::Probe(path, "frame=repeat_pict", "frame"))
    fields.push_back(2 + static_cast<int>(mpegprobe::Number(r, "repeat_pict")));
  return fields;
}

// The display positions of the I pictures, in order (from ffprobe).
inline std::vector<size_t> IPictureFrames(const std::string& path) {
  std::vector<size_t> frames;
  size_t n = 0;
  for (const mpegprobe::Record& r : mpegprobe::Probe(path, "frame=pict_type", "frame")) {
    const auto type = r.find("pict_type");
    if (type != r.end() && type->second == "I") frames.push_back(n);
    ++n;
  }
  return frames;
}

// Peak signal-to-noise ratio in dB (1000 for equal pictures).
inline double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    sum += d * d;
  }
  if (sum == 0) return 1000;
  return 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

// The same for two whole pictures; 0 when their sizes differ.
inline double Psnr(const Picture& a, const Picture& b) {
  return a.size() == b.size() && !a.empty() ? Psnr(a.data(), b.data(), a.size()) : 0;
}

inline const mpegprobe::Fixture& FixtureNamed(const std::string& name) {
  for (const mpegprobe::Fixture& f : mpegprobe::kStandardFixtures)
    if (f.name == name) return f;
  return mpegprobe::kStandardFixtures[0];
}

// Byte offsets of the sequence headers of a stream file.
inline std::vector<int64_t> SequenceHeaders(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
  }
  std::vector<int64_t> offsets;
  for (size_t i = 0; i + 3 < bytes.size(); ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && static_cast<uint8_t>(bytes[i + 3]) == 0xB3)
      offsets.push_back(static_cast<int64_t>(i));
  return offsets;
}

}  // namespace decodertest
