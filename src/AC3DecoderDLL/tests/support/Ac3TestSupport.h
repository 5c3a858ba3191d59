// Helpers of the Ambiola tests: AC-3 fixtures encoded by ffmpeg at test
// time, a small feeder that finds the sync frames of a stream and runs them
// through the frame engine as the decoder interface does (two CRC runs, six
// blocks, 16-bit conversion), and libavcodec's floating-point AC-3 decoder
// as the judge.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "Ac3Engine.h"
#include "Ac3Tables.h"

namespace ac3test {

// An AC-3 file encoded by ffmpeg from a lavfi source, with the options.
inline std::string Encode(const std::string& source, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {
      audiotest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-c:a", "ac3", "-f", "ac3", "{out}"});
  return audiotest::Made(argv, ".ac3");
}

inline std::string ReadFile(const std::string& path) {
  return path.empty() ? std::string() : filetest::ReadAll(path);
}

// The frames of a plain AC-3 stream as byte strings (sizes from the
// headers).
inline std::vector<std::string> Frames(const std::string& stream) {
  std::vector<std::string> frames;
  size_t at = 0;
  while (at + 6 <= stream.size()) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(stream[at + i]); };
    if (b(0) != 0x0B || b(1) != 0x77) break;
    const int words = ac3::FrameWords(b(4) >> 6, b(4) & 63);
    if (words == 0 || at + 2 * static_cast<size_t>(words) > stream.size()) break;
    frames.push_back(stream.substr(at, 2 * static_cast<size_t>(words)));
    at += 2 * static_cast<size_t>(words);
  }
  return frames;
}

inline std::vector<uint16_t> Words(const std::string& frame) {
  std::vector<uint16_t> words(frame.size() / 2);
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<uint16_t>((static_cast<uint8_t>(frame[2 * i]) << 8) |
                                     static_cast<uint8_t>(frame[2 * i + 1]));
  return words;
}

inline int16_t ToPcm(double v) { return ac3::ToPcm16(v); }

// Drives one engine frame by frame like the decoder interface.
class Feeder {
 public:
  explicit Feeder(int channels, bool checkCrc = true) : mChannels(channels), mCheckCrc(checkCrc) {
    mEngine.ac3_engine(ac3::kCommandReset, nullptr);
  }
  ac3::Ac3Engine& Engine() { return mEngine; }

  // Decodes one frame (bytes in stream order) into interleaved 16-bit
  // samples; forceError marks an error from that block on (-1 none).
  // Returns the block statuses.
  std::vector<int> Decode(const std::string& frame, std::vector<int16_t>& pcm, int forceError = -1,
                          std::vector<double>* raw = nullptr) {
    std::vector<uint16_t> words = Words(frame);
    words.resize(std::max<size_t>(words.size(), 10), 0);
    const ac3::Ac3HeaderInfo* info = nullptr;
    mEngine.ac3_engine(ac3::kCommandHeader, words.data(), &info);
    const int frameWords =
        std::min<int>(info->frameWords > 0 ? info->frameWords : static_cast<int>(words.size()),
                      static_cast<int>(words.size()));
    ac3::Ac3BlockRecord rec;
    rec.frame = words.data();
    rec.frameWords = frameWords;
    double out[256 * 6];
    rec.output = out;
    rec.outputMode = mChannels == 1 ? ac3::kOutputMono : ac3::kOutputStereo;
    if (mChannels == 1) rec.slot[1] = 0;
    int error = 0;
    uint32_t crc = 0;
    std::vector<int> statuses;
    for (int n = 0; n < 6; ++n) {
      if (n == 0 && mCheckCrc && info->crc1Words > 0) {
        ac3::Ac3CrcRecord c{words.data() + 1, std::min(info->crc1Words, frameWords - 1)};
        crc = mEngine.ac3_engine(ac3::kCommandCrc, &c) >> 16;
        if (crc != 0) error = 1;
      }
      if (n == 2 && mCheckCrc && info->crc1Words > 0) {
        const int first = info->crc1Words + 1;
        ac3::Ac3CrcRecord c{words.data() + first, std::max(0, frameWords - first)};
        if ((mEngine.ac3_engine(ac3::kCommandCrc | (crc << 16), &c) >> 16) != 0) error = 1;
      }
      if (forceError >= 0 && n >= forceError) error = 1;
      rec.blockNumber = n;
      statuses.push_back(
          static_cast<int>(mEngine.ac3_engine(ac3::kCommandBlock | (error << 16), &rec) >> 16));
      for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < mChannels; ++c) {
          pcm.push_back(ToPcm(out[i * 6 + c]));
          if (raw != nullptr) raw->push_back(out[i * 6 + c]);
        }
      }
    }
    return statuses;
  }

 private:
  ac3::Ac3Engine mEngine;
  int mChannels;
  bool mCheckCrc;
};

// Our PCM of a whole stream.
// ditherStart: when not 0, the dither state after the first frame.
inline std::vector<int16_t> DecodeStream(const std::string& stream, int channels, uint16_t ditherStart = 0) {
  Feeder feeder(channels);
  std::vector<int16_t> pcm;
  bool first = true;
  for (const std::string& frame : Frames(stream)) {
    feeder.Decode(frame, pcm);
    if (first && ditherStart != 0) feeder.Engine().SetDitherState(ditherStart);
    first = false;
  }
  return pcm;
}

}  // namespace ac3test

namespace ac3test {

// A hand-made sync frame whose blocks carry no mantissa bits (both SNR
// offsets 0): every bin up to 73 of every channel is dither at the level
// of the channel's flat exponent, so decoding it needs no encoder. Block 0
// sends every strategy; blocks 1 to 5 reuse them.
struct SynthFields {
  int bsid = 8;
  int fscod = 0;
  int frmsizecod = 16;  // 128 kbit/s
  int acmod = 2;
  int lfeon = 0;
  int cmixlev = 0;
  int surmixlev = 0;
  int dialnorm = 31;
  int dialnorm2 = 31;
  int exponent[5] = {6, 7, 8, 9, 10};  // per coded channel
  int lfeExponent = 6;
};

inline std::string SynthFrame(const SynthFields& f) {
  audiotest::BitWriter w;
  w.Put(0x0B77, 16);
  w.Put(0, 16);  // crc1 (the tests that use these frames skip the CRCs)
  w.Put(static_cast<uint32_t>(f.fscod), 2);
  w.Put(static_cast<uint32_t>(f.frmsizecod), 6);
  w.Put(static_cast<uint32_t>(f.bsid), 5);
  w.Put(0, 3);  // bsmod
  w.Put(static_cast<uint32_t>(f.acmod), 3);
  if ((f.acmod & 1) && f.acmod != 1) w.Put(static_cast<uint32_t>(f.cmixlev), 2);
  if (f.acmod & 4) w.Put(static_cast<uint32_t>(f.surmixlev), 2);
  if (f.acmod == 2) w.Put(0, 2);
  w.Put(static_cast<uint32_t>(f.lfeon), 1);
  w.Put(static_cast<uint32_t>(f.dialnorm), 5);
  w.Put(0, 3);  // compre, langcode, audprodie
  if (f.acmod == 0) {
    w.Put(static_cast<uint32_t>(f.dialnorm2), 5);
    w.Put(0, 3);
  }
  w.Put(0, 2);  // copyright, origbs
  w.Put(0, 3);  // timecod1e, timecod2e, addbsie
  const int nfchans = ac3::kFullChannels[f.acmod];
  for (int n = 0; n < 6; ++n) {
    const bool first = n == 0;
    w.Put(0, nfchans);                                             // blksw
    w.Put((1u << nfchans) - 1, nfchans);                           // dithflag
    w.Put(0, 1);                                                   // dynrnge
    if (f.acmod == 0) w.Put(0, 1);                                 // dynrng2e
    w.Put(first ? 2 : 0, first ? 2 : 1);                           // cplstre (, cplinu 0)
    if (f.acmod == 2) w.Put(first ? 16 : 0, first ? 5 : 1);        // rematstr (, 4 flags)
    for (int ch = 0; ch < nfchans; ++ch) w.Put(first ? 3 : 0, 2);  // D45 or reuse
    if (f.lfeon) w.Put(first ? 1 : 0, 1);
    if (first) {
      for (int ch = 0; ch < nfchans; ++ch) w.Put(0, 6);  // chbwcod: 73 bins
      for (int ch = 0; ch < nfchans; ++ch) {
        w.Put(static_cast<uint32_t>(f.exponent[ch]), 4);
        for (int g = 0; g < 6; ++g) w.Put(62, 7);  // no change
        w.Put(0, 2);                               // gainrng
      }
      if (f.lfeon) {
        w.Put(static_cast<uint32_t>(f.lfeExponent), 4);
        w.Put(62, 7);
        w.Put(62, 7);
      }
      w.Put(1, 1);  // baie
      w.Put(0, 11);
      w.Put(1, 1);  // snroffste
      w.Put(0, 6);  // csnroffst
      for (int ch = 0; ch < nfchans + f.lfeon; ++ch) w.Put(0, 7);
    } else {
      w.Put(0, 2);  // baie, snroffste
    }
    w.Put(0, 2);  // deltbaie, skiple
  }
  std::string bytes = w.Bytes();
  bytes.resize(2 * static_cast<size_t>(ac3::FrameWords(f.fscod, f.frmsizecod)), '\0');
  return bytes;
}

}  // namespace ac3test
