// Helpers of the PCM reader tests: hand-made AIFF and WAV files, raw
// samples and files made by ffmpeg, the DVD LPCM packing of raw samples
// written out plainly (the tests' own statement of the layout), and an MPEG
// program stream that carries LPCM frames as a DVD does, so that ffmpeg's
// DVD LPCM decoder can judge the frames a reader hands out.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioTestSupport.h"

namespace lpcmtest {

using audiotest::PutBig16;
using audiotest::PutBig32;

inline void PutLittle16(std::string& bytes, uint32_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void PutLittle32(std::string& bytes, uint32_t value) {
  PutLittle16(bytes, value & 0xFFFF);
  PutLittle16(bytes, value >> 16);
}

// A positive whole number as an 80-bit IEEE extended value.
inline std::string Extended(double value) {
  std::string bytes(10, '\0');
  if (value <= 0) return bytes;
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction x 2^exponent
  const uint16_t biased = static_cast<uint16_t>(16383 + exponent - 1);
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  bytes[0] = static_cast<char>(biased >> 8);
  bytes[1] = static_cast<char>(biased & 0xFF);
  for (int i = 0; i < 8; ++i) bytes[2 + i] = static_cast<char>((mantissa >> (56 - 8 * i)) & 0xFF);
  return bytes;
}

// An AIFF file: FORM, COMM, the chunks before, SSND, the chunks after.
struct AiffSpec {
  int16_t channels = 2;
  uint32_t frames = 0;
  int16_t bits = 16;
  double rate = 48000;
  uint32_t commSize = 18;
  std::string before;  // whole chunks between COMM and SSND
  bool ssnd = true;
  uint32_t ssndOffset = 0;
  std::string data;       // the sound data
  int64_t ssndSize = -1;  // -1: the chunk's true size
  std::string after;      // whole chunks behind SSND
};

inline std::string Comm(const AiffSpec& s) {
  std::string comm = "COMM";
  PutBig32(comm, s.commSize);
  PutBig16(comm, static_cast<uint16_t>(s.channels));
  PutBig32(comm, s.frames);
  PutBig16(comm, static_cast<uint16_t>(s.bits));
  comm += Extended(s.rate);
  if (s.commSize > 18) comm.append(s.commSize - 18, '\0');
  return comm;
}

inline std::string SsndHeader(const AiffSpec& s, uint64_t dataBytes) {
  std::string ssnd = "SSND";
  PutBig32(ssnd, static_cast<uint32_t>(s.ssndSize >= 0 ? static_cast<uint64_t>(s.ssndSize)
                                                       : dataBytes + 8 + s.ssndOffset));
  PutBig32(ssnd, s.ssndOffset);
  PutBig32(ssnd, 0);
  ssnd.append(s.ssndOffset, '\0');
  return ssnd;
}

inline std::string BuildAiff(const AiffSpec& s) {
  std::string body = "AIFF" + Comm(s) + s.before;
  if (s.ssnd) {
    body += SsndHeader(s, s.data.size()) + s.data;
    if (s.data.size() % 2) body.push_back('\0');
  }
  body += s.after;
  std::string file = "FORM";
  PutBig32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// An "OFFS" chunk with the start time in seconds.
inline std::string Offs(double seconds) {
  std::string chunk = "OFFS";
  PutBig32(chunk, 20);
  uint64_t bits = 0;
  std::memcpy(&bits, &seconds, 8);
  for (int i = 7; i >= 0; --i) chunk.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  PutBig16(chunk, 0);
  chunk.append(8, '\0');
  PutBig16(chunk, 0);
  return chunk;
}

// A WAV file: RIFF, fmt, the chunks before, data.
struct WavSpec {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 48000;
  uint32_t byteRate = 192000;
  uint16_t bits = 16;
  std::string before;  // whole chunks between fmt and data
  bool data = true;
  std::string samples;
  int64_t dataSize = -1;  // -1: the true size
};

inline std::string BuildWav(const WavSpec& s) {
  std::string body = "WAVEfmt ";
  PutLittle32(body, 16);
  PutLittle16(body, s.tag);
  PutLittle16(body, s.channels);
  PutLittle32(body, s.rate);
  PutLittle32(body, s.byteRate);
  PutLittle16(body, static_cast<uint16_t>(s.channels * ((s.bits + 7) / 8)));
  PutLittle16(body, s.bits);
  body += s.before;
  if (s.data) {
    body += "data";
    PutLittle32(body, static_cast<uint32_t>(s.dataSize >= 0 ? s.dataSize : s.samples.size()));
    body += s.samples;
  }
  std::string file = "RIFF";
  PutLittle32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// A file of size bytes that holds head at its start and is sparse beyond.
inline bool MakeSparse(const std::string& path, const std::string& head, int64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                  ::ftruncate(fd, size) == 0;
  ::close(fd);
  return ok;
}

inline bool WriteAt(const std::string& path, int64_t offset, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return ok;
}

// Noise from ffmpeg in the codec and container (cached beside the tests).
inline std::string FfmpegNoise(int rate, int channels, double seconds, const std::string& codec,
                               const std::string& format, const std::string& extension) {
  std::string source =
      "anoisesrc=d=" + std::to_string(seconds) + ":c=white:a=0.7:seed=11:r=" + std::to_string(rate);
  return audiotest::Made({audiotest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source,
                          "-ac", std::to_string(channels), "-c:a", codec, "-f", format, "{out}"},
                         extension);
}

// The samples of input as raw big-endian 16- or 24-bit samples by ffmpeg.
inline std::string RawSamples(const std::string& input, int bits) {
  const std::string format = bits == 16 ? "s16be" : "s24be";
  return filetest::ReadAll(
      audiotest::FfmpegFile(input, {"-c:a", "pcm_" + format, "-f", format}, "." + format));
}

// The 20-bit reading of big-endian 24-bit samples, kept in 3 bytes (the
// lowest 4 bits cleared).
inline std::string Top20(const std::string& samples24) {
  std::string out = samples24;
  for (size_t i = 2; i < out.size(); i += 3) out[i] = static_cast<char>(out[i] & 0xF0);
  return out;
}

// Big-endian 24-bit samples as packed 20-bit samples (their top 20 bits).
inline std::string Packed20(const std::string& samples24) {
  audiotest::BitWriter w;
  for (size_t i = 0; i + 3 <= samples24.size(); i += 3) {
    const uint32_t v = uint32_t{static_cast<uint8_t>(samples24[i])} << 16 |
                       uint32_t{static_cast<uint8_t>(samples24[i + 1])} << 8 |
                       static_cast<uint8_t>(samples24[i + 2]);
    w.Put(v >> 4, 20);
  }
  return w.Bytes();
}

// Big-endian 24-bit samples as little-endian 20-bit samples packed the WAV
// way: per sample, its low 4 bits, then bits 4 to 11, then 12 to 19.
inline std::string LittlePacked20(const std::string& samples24) {
  audiotest::BitWriter w;
  for (size_t i = 0; i + 3 <= samples24.size(); i += 3) {
    const uint32_t v =
        (uint32_t{static_cast<uint8_t>(samples24[i])} << 16 |
         uint32_t{static_cast<uint8_t>(samples24[i + 1])} << 8 | static_cast<uint8_t>(samples24[i + 2])) >>
        4;
    w.Put(v & 0xF, 4);
    w.Put((v >> 4) & 0xFF, 8);
    w.Put((v >> 12) & 0xFF, 8);
  }
  return w.Bytes();
}

// The DVD LPCM frames of big-endian samples (16-bit samples in 2 bytes,
// 20- and 24-bit samples in 3 bytes; a 20-bit sample is its top 20 bits),
// frames of samplesPerFrame sample frames, written out plainly: per pair
// of sample frames the upper 16 bits of its 2n samples, then their low 8
// bits (24) or low nibbles two to a byte (20).
inline std::vector<std::string> DvdFrames(const std::string& samples, int bits, int channels,
                                          int samplesPerFrame) {
  const size_t width = bits == 16 ? 2 : 3;
  const size_t pairBytes = 2 * channels * width;
  const size_t frameBytes = pairBytes * samplesPerFrame / 2;
  std::vector<std::string> frames;
  for (size_t at = 0; at + frameBytes <= samples.size(); at += frameBytes) {
    std::string frame;
    for (size_t pair = at; pair < at + frameBytes; pair += pairBytes) {
      std::string upper, low;
      for (int i = 0; i < 2 * channels; ++i) {
        const char* s = samples.data() + pair + i * width;
        upper.append(s, 2);
        if (bits == 24) low.push_back(s[2]);
        if (bits == 20 && i % 2 == 0) low.push_back(static_cast<char>(s[2] & 0xF0));
        if (bits == 20 && i % 2 == 1) low.back() = static_cast<char>(low.back() | (s[2] & 0xF0) >> 4);
      }
      frame += upper + low;
    }
    frames.push_back(frame);
  }
  return frames;
}

// Byte-reversed samples of width bytes (big- to little-endian and back).
inline std::string Reversed(const std::string& samples, int width) {
  std::string out = samples;
  for (size_t i = 0; i + width <= out.size(); i += width) {
    for (int a = 0, b = width - 1; a < b; ++a, --b) std::swap(out[i + a], out[i + b]);
  }
  return out;
}

// An MPEG-2 program stream with one LPCM frame in each private stream 1
// packet (sub-stream 0xA0), each behind its DVD audio frame header.
inline std::string LpcmProgramStream(const std::vector<std::string>& frames, int bits, int channels,
                                     int rate) {
  const int quantization = bits == 16 ? 0 : bits == 20 ? 1 : 2;
  const int frequency = rate == 96000 ? 1 : 0;
  std::string stream;
  uint64_t pts = 90000;
  for (size_t i = 0; i < frames.size(); ++i) {
    // Pack header with SCR = pts.
    audiotest::BitWriter pack;
    pack.Put(0x000001BA, 32);
    pack.Put(1, 2);
    pack.Put(static_cast<uint32_t>(pts >> 30) & 7, 3);
    pack.Put(1, 1);
    pack.Put(static_cast<uint32_t>(pts >> 15) & 0x7FFF, 15);
    pack.Put(1, 1);
    pack.Put(static_cast<uint32_t>(pts) & 0x7FFF, 15);
    pack.Put(1, 1);
    pack.Put(0, 9);
    pack.Put(1, 1);
    pack.Put(25200, 22);
    pack.Put(3, 2);
    pack.Put(0x1F, 5);
    pack.Put(0, 3);
    stream += pack.Bytes();

    audiotest::BitWriter header;
    header.Put(0x81, 8);
    header.Put(0x80, 8);
    header.Put(5, 8);
    header.Put(2, 4);
    header.Put(static_cast<uint32_t>(pts >> 30) & 7, 3);
    header.Put(1, 1);
    header.Put(static_cast<uint32_t>(pts >> 15) & 0x7FFF, 15);
    header.Put(1, 1);
    header.Put(static_cast<uint32_t>(pts) & 0x7FFF, 15);
    header.Put(1, 1);
    std::string payload = header.Bytes();
    payload += std::string{static_cast<char>(0xA0),
                           1,
                           0,
                           4,
                           static_cast<char>(i % 20),
                           static_cast<char>(quantization << 6 | frequency << 4 | (channels - 1)),
                           static_cast<char>(0x80)};
    payload += frames[i];
    stream += std::string("\x00\x00\x01\xBD", 4);
    PutBig16(stream, static_cast<uint16_t>(payload.size()));
    stream += payload;
    pts += 150;
  }
  return stream + std::string("\x00\x00\x01\xB9", 4);
}

// What ffmpeg's DVD LPCM decoder makes of the frames, as big-endian 16- or
// 24-bit samples (20-bit samples come out in 24 bits, the lowest 4 zero).
// Its 20- and 24-bit decoding takes the samples in groups of four whatever
// the channel count, which agrees with the DVD grouping for stereo only.
inline std::string DecodeLpcm(const filetest::TempFolder& folder, const std::vector<std::string>& frames,
                              int bits, int channels, int rate) {
  const std::string stream = folder.File("lpcm.mpg");
  filetest::WriteAll(stream, LpcmProgramStream(frames, bits, channels, rate));
  const std::string format = bits == 16 ? "s16be" : "s24be";
  const std::string out = folder.File("lpcm." + format);
  if (!audiotest::Succeeded({audiotest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "mpeg", "-i", stream,
                             "-c:a", "pcm_" + format, "-f", format, out})) {
    return std::string();
  }
  return filetest::ReadAll(out);
}

}  // namespace lpcmtest
