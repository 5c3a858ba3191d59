// Helpers of the audio reader tests: running the outside encoders and
// judges (ffmpeg, ffprobe, twolame) on short generated inputs, a bit
// writer, hand-made MPEG audio frames (main frames with a multichannel
// header, extension frames), AIFF-C containers around a stream and DTS
// frames padded to the sizes DVD-Video allows.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"

namespace audiotest {

const std::string kFfmpeg = "/usr/bin/ffmpeg";
const std::string kFfprobe = "/usr/bin/ffprobe";
const std::string kTwolame = "/usr/bin/twolame";

inline std::string Run(const std::vector<std::string>& argv, int* status = nullptr) {
  return filetest::RunAndCapture(argv, status);
}

inline bool Succeeded(const std::vector<std::string>& argv) {
  int status = -1;
  Run(argv, &status);
  return status == 0;
}

// Generated inputs are kept beside the test programs, named by the command
// that made them, so that the many test processes of one program make each
// only once. A file is made under a temporary name and linked into place
// (never replacing one that another process placed first).
inline std::string FixtureFolder() {
  static const std::string folder = [] {
    char exe[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string("/tmp/x");
    dir = dir.substr(0, dir.rfind('/')) + "/BrennicAudioFixtures";
    ::mkdir(dir.c_str(), 0755);
    return dir;
  }();
  return folder;
}

// The file the command writes where "{out}" stands in its arguments; empty
// when the command fails.
inline std::string Made(const std::vector<std::string>& argv, const std::string& extension) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over the command
  for (const std::string& a : argv) {
    for (char c : a + '\n') hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  const std::string path = FixtureFolder() + "/" + name + extension;
  if (filetest::Exists(path)) return path;
  const std::string part = path + ".part" + std::to_string(::getpid());
  std::vector<std::string> command = argv;
  for (std::string& a : command) {
    const size_t at = a.find("{out}");
    if (at != std::string::npos) a.replace(at, 5, part);
  }
  const bool made = Succeeded(command) && ::link(part.c_str(), path.c_str()) == 0;
  ::unlink(part.c_str());
  return made || filetest::Exists(path) ? path : std::string();
}

// The file ffmpeg makes from a lavfi source with the options (which name
// the codec and the format).
inline std::string LavfiFile(const std::string& source, const std::vector<std::string>& options,
                             const std::string& extension) {
  std::vector<std::string> argv = {kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("{out}");
  return Made(argv, extension);
}

// A WAV file of pink noise (so that encoders spend their bits).
inline std::string NoiseWav(int rate, int channels, double seconds) {
  std::ostringstream source;
  source << "anoisesrc=d=" << seconds << ":c=pink:a=0.5:seed=7:r=" << rate;
  return Made({kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source.str(), "-ac",
               std::to_string(channels), "-c:a", "pcm_s16le", "-f", "wav", "{out}"},
              ".wav");
}

// wav encoded by twolame with the options.
inline std::string TwolameFile(const std::string& wav, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {kTwolame, "--quiet"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {wav, "{out}"});
  return Made(argv, ".mp2");
}

// input run through ffmpeg with the options (which name the output format).
inline std::string FfmpegFile(const std::string& input, const std::vector<std::string>& options,
                              const std::string& extension) {
  std::vector<std::string> argv = {kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", input};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("{out}");
  return Made(argv, extension);
}

// Frames written one after another into one stream.
inline std::string JoinFrames(const std::vector<std::string>& frames) {
  std::string bytes;
  for (const std::string& f : frames) bytes += f;
  return bytes;
}

// The frames (of the given sizes) each padded with zero bytes to `size`,
// their FSIZE field (14 bits from bit 46) telling the new size.
inline std::string PadDtsFrames(const std::string& stream, const std::vector<int>& sizes, int size) {
  std::string out;
  const uint32_t field = static_cast<uint32_t>(size - 1);
  for (size_t i = 0, at = 0; i < sizes.size(); at += static_cast<size_t>(sizes[i]), ++i) {
    std::string padded = stream.substr(at, static_cast<size_t>(sizes[i]));
    padded.resize(static_cast<size_t>(size), '\0');
    auto byte = [&padded](size_t k) -> uint8_t& { return reinterpret_cast<uint8_t&>(padded[k]); };
    byte(5) = static_cast<uint8_t>((byte(5) & 0xFC) | (field >> 12));
    byte(6) = static_cast<uint8_t>(field >> 4);
    byte(7) = static_cast<uint8_t>((byte(7) & 0x0F) | ((field & 0x0F) << 4));
    out.append(padded);
  }
  return out;
}

// What ffprobe finds in the file read as format: the packet sizes, and the
// first audio stream's fields ("key" -> "value").
struct Probe {
  std::vector<int> sizes;
  std::map<std::string, std::string> stream;
};

// With cache, the answer is kept like a generated input (for inputs that
// are themselves kept).
inline Probe ProbeFile(const std::string& path, const std::string& format, bool cache = true) {
  Probe probe;
  std::vector<std::string> argv = {kFfprobe,
                                   "-v",
                                   "error",
                                   "-f",
                                   format,
                                   "-select_streams",
                                   "a:0",
                                   "-show_entries",
                                   "packet=size:stream=sample_rate,channels,channel_layout,bit_rate",
                                   "-of",
                                   "default=nw=1"};
  if (cache) argv.insert(argv.end(), {"-o", "{out}"});
  argv.push_back(path);
  const std::string out = cache ? filetest::ReadAll(Made(argv, ".txt")) : Run(argv);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (key == "size") {
      probe.sizes.push_back(std::stoi(line.substr(equals + 1)));
    } else {
      probe.stream[key] = line.substr(equals + 1);
    }
  }
  return probe;
}

// Fields written most significant bit first; fields wider than 32 bits
// take zeros above the value.
class BitWriter {
 public:
  void Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (mBit == 0) mBytes.push_back(0);
      if (i < 32 && ((value >> i) & 1)) mBytes.back() |= static_cast<char>(0x80 >> mBit);
      mBit = (mBit + 1) % 8;
    }
  }
  int64_t BitCount() const { return static_cast<int64_t>(mBytes.size()) * 8 - (mBit ? 8 - mBit : 0); }
  std::string Bytes() const { return mBytes; }

 private:
  std::string mBytes;
  int mBit = 0;
};

inline void PutBig32(std::string& bytes, uint32_t value) {
  for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PutBig16(std::string& bytes, uint16_t value) {
  bytes.push_back(static_cast<char>(value >> 8));
  bytes.push_back(static_cast<char>(value & 0xFF));
}

// The multichannel header of a hand-made main frame.
struct McFields {
  bool present = true;  // write a multichannel header at all
  uint32_t extBitStreamPresent = 1;
  uint32_t nAdBytes = 0;
  uint32_t center = 1;
  uint32_t surround = 2;
  uint32_t lfe = 1;
  uint32_t dematrix = 0;
  uint32_t multiLingual = 0;
  uint32_t tcSbgrSelect = 0;
  uint32_t dynCrossOn = 0;
  uint32_t predictionOn = 0;
};

// A 48 kHz Layer II frame whose subbands all carry allocation 0, so that
// its audio data ends right after the allocation fields: 32 header bits,
// 16 CRC bits when crc, then the allocation bits of every subband (48 kHz,
// not the reduced-rate tables: 27 subbands of 4, 3 and 2 bits; at the
// reduced rates 8 subbands of 4, 4, 3, ... bits).
struct MainFrameFields {
  uint32_t bitrateIndex = 14;  // 384000 bit/s
  uint32_t frequencyCode = 1;  // 48000 Hz
  uint32_t mode = 0;           // stereo
  uint32_t modeExtension = 0;
  uint32_t emphasis = 0;
  bool crc = true;
  McFields mc;
  int drcByte = -1;    // the last-but-one byte (X and Y); -1 leaves zeros
  int drcPresent = 0;  // the high bit of the last byte
  uint32_t layerCode = 2;
};

inline int MainFrameBytes(uint32_t bitrateIndex, int frequency) {
  static const int kRates[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
  return 144 * kRates[bitrateIndex & 15] * 1000 / frequency;
}

// Bits of the allocation fields of a frame with the fields (two channels
// unless single channel; joint stereo shares the codes from its bound).
inline int AllocationBits(const MainFrameFields& f) {
  const bool mono = f.mode == 3;
  const bool lowRate =
      mono ? (f.bitrateIndex == 1 || f.bitrateIndex == 2) : (f.bitrateIndex >= 4 && f.bitrateIndex <= 6);
  const int sblimit = lowRate ? 8 : 27;
  const int bound = f.mode == 1 ? 4 + 4 * static_cast<int>(f.modeExtension) : sblimit;
  int bits = 0;
  for (int sb = 0; sb < sblimit; ++sb) {
    const int n = lowRate ? (sb < 2 ? 4 : 3) : (sb <= 10 ? 4 : sb <= 22 ? 3 : 2);
    bits += mono || sb >= bound ? n : 2 * n;
  }
  return bits;
}

inline std::string BuildMainFrame(const MainFrameFields& f) {
  BitWriter w;
  w.Put(0xFFF, 12);
  w.Put(1, 1);
  w.Put(f.layerCode, 2);
  w.Put(f.crc ? 0 : 1, 1);
  w.Put(f.bitrateIndex, 4);
  w.Put(f.frequencyCode, 2);
  w.Put(0, 2);  // padding, private
  w.Put(f.mode, 2);
  w.Put(f.modeExtension, 2);
  w.Put(0, 2);  // copyright, original
  w.Put(f.emphasis, 2);
  if (f.crc) w.Put(0xBEEF, 16);
  w.Put(0, AllocationBits(f));
  if (f.mc.present) {
    w.Put(f.mc.extBitStreamPresent, 1);
    if (f.mc.extBitStreamPresent) w.Put(f.mc.nAdBytes, 8);
    w.Put(f.mc.center, 2);
    w.Put(f.mc.surround, 2);
    w.Put(f.mc.lfe, 1);
    w.Put(0, 1);  // audio_mix
    w.Put(f.mc.dematrix, 2);
    w.Put(f.mc.multiLingual, 3);
    w.Put(0, 4);        // multi_lingual_fs, _layer, copyright identification
    w.Put(0x1234, 16);  // mc_crc_check
    w.Put(f.mc.tcSbgrSelect, 1);
    w.Put(f.mc.dynCrossOn, 1);
    w.Put(f.mc.predictionOn, 1);
  }
  static const int kFrequencies[] = {44100, 48000, 32000, 48000};
  std::string bytes = w.Bytes();
  bytes.resize(static_cast<size_t>(MainFrameBytes(f.bitrateIndex, kFrequencies[f.frequencyCode & 3])), '\0');
  if (f.drcByte >= 0) bytes[bytes.size() - 2] = static_cast<char>(f.drcByte);
  if (f.drcPresent) bytes[bytes.size() - 1] = static_cast<char>(0x80);
  return bytes;
}

// An extension frame of length bytes (its 5-byte header included), filled
// with a pattern that never starts a header.
inline std::string BuildExtFrame(uint32_t length, uint32_t sync = 0x7FF, uint8_t fill = 0x5A) {
  BitWriter w;
  w.Put(sync, 12);
  w.Put(0xCAFE, 16);
  w.Put(length, 11);
  w.Put(0, 1);
  std::string bytes = w.Bytes();
  if (length > 5) bytes.append(length - 5, static_cast<char>(fill));
  return bytes;
}

// An AIFF-C file around the stream: FORM, FVER, COMM (compression name
// given), optional padding chunk before SSND (to grow the head), SSND with
// the offset field, then optionally MCHE and APPL with a start record.
struct AiffLayout {
  std::string compressionName = "MPEG-2 layer II";
  uint32_t ssndOffset = 0;
  size_t headPadding = 0;  // bytes of a padding chunk before SSND
  bool mche = true;
  std::string mcheBody = std::string(10, 'm');
  bool appl = true;
  std::string applPrefix = "qmrk";  // APPL data before the start record
  uint32_t recordLength = 12;
  int hours = 1, minutes = 2, seconds = 3, frames = 4;
  std::string trailer;  // bytes behind APPL
};

inline std::string Chunk(const std::string& tag, const std::string& body) {
  std::string bytes = tag;
  PutBig32(bytes, static_cast<uint32_t>(body.size()));
  return bytes + body;
}

inline std::string BuildAiffC(const std::string& stream, const AiffLayout& l = AiffLayout()) {
  std::string comm;
  PutBig16(comm, 2);
  PutBig32(comm, 0);
  PutBig16(comm, 16);
  comm += std::string("\x40\x0E\xBB\x80\x00\x00\x00\x00\x00\x00", 10);  // 48000 as extended
  comm += "MPG2";
  comm.push_back(static_cast<char>(l.compressionName.size()));
  comm += l.compressionName;
  if (comm.size() % 2) comm.push_back('\0');
  std::string body = "AIFC" + Chunk("FVER", std::string("\xA2\x80\x51\x40", 4)) + Chunk("COMM", comm);
  // A stand-in chunk that grows the head beyond the first 512 bytes would
  // hide SSND from the tag search, so the padding goes inside SSND's offset.
  std::string ssnd;
  const uint32_t offset = l.ssndOffset + static_cast<uint32_t>(l.headPadding);
  PutBig32(ssnd, offset);
  PutBig32(ssnd, 0);
  ssnd += std::string(offset, 'p');
  ssnd += stream;
  body += Chunk("SSND", ssnd);
  if (l.mche) {
    body += Chunk("MCHE", l.mcheBody);
    if (l.appl) {
      std::string appl = l.applPrefix + "STRT";
      PutBig32(appl, l.recordLength);
      appl.push_back(static_cast<char>(l.hours));
      PutBig16(appl, static_cast<uint16_t>(l.minutes));
      PutBig16(appl, static_cast<uint16_t>(l.seconds));
      PutBig16(appl, static_cast<uint16_t>(l.frames));
      appl += std::string(5, '\0');
      body += Chunk("APPL", appl);
    }
  }
  body += l.trailer;
  return Chunk("FORM", body);
}

}  // namespace audiotest
