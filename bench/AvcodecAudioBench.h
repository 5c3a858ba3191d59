// Helpers of the audio decoder benchmarks: libavcodec's decoder of the same
// stream timed in the same process as ours, both giving interleaved 16-bit
// PCM of the same channel count, runs taken alternately (so that load on a
// shared machine falls on both alike) and their medians printed as
// multiples of real time with the ratio ours / libavcodec's. Times are the
// calling thread's processor time (user and system), which a loaded
// machine disturbs far less than wall time; both decoders run on this one
// thread.
#pragma once

#include <time.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace bench {

// One libavcodec decoder on one thread giving interleaved 16-bit PCM of
// `channels` channels (a 5.1 AC-3 stream asked for a stereo down-mix).
class AvcodecAudio {
 public:
  AvcodecAudio(const char* name, int channels) : mChannels(channels) {
    const AVCodec* codec = avcodec_find_decoder_by_name(name);
    if (codec == nullptr) return;
    mContext = avcodec_alloc_context3(codec);
    mContext->thread_count = 1;
    AVDictionary* options = nullptr;
    if (channels == 2 && codec->id == AV_CODEC_ID_AC3) av_dict_set(&options, "downmix", "stereo", 0);
    if (avcodec_open2(mContext, codec, &options) != 0) avcodec_free_context(&mContext);
    av_dict_free(&options);
    mPacket = av_packet_alloc();
    mFrame = av_frame_alloc();
  }
  ~AvcodecAudio() {
    av_frame_free(&mFrame);
    av_packet_free(&mPacket);
    avcodec_free_context(&mContext);
  }
  AvcodecAudio(const AvcodecAudio&) = delete;
  AvcodecAudio& operator=(const AvcodecAudio&) = delete;

  bool Usable() const { return mContext != nullptr; }

  // Decodes the padded packets into out (interleaved 16-bit); the bytes
  // written, or -1 when the decoder gives another channel count.
  long long Decode(const std::vector<std::string>& packets, std::vector<int16_t>& out) {
    size_t at = 0;
    for (const std::string& p : packets) {
      mPacket->data = reinterpret_cast<uint8_t*>(const_cast<char*>(p.data()));
      mPacket->size = static_cast<int>(p.size() - AV_INPUT_BUFFER_PADDING_SIZE);
      if (avcodec_send_packet(mContext, mPacket) != 0) continue;
      while (avcodec_receive_frame(mContext, mFrame) == 0) {
        if (mFrame->ch_layout.nb_channels != mChannels) return -1;
        const size_t values = static_cast<size_t>(mFrame->nb_samples) * mChannels;
        if (out.size() < at + values) out.resize(at + values);
        Interleave(out.data() + at);
        at += values;
      }
    }
    return static_cast<long long>(at * 2);
  }

 private:
  void Interleave(int16_t* out) const {
    const int n = mFrame->nb_samples;
    for (int c = 0; c < mChannels; ++c) {
      switch (mFrame->format) {
        case AV_SAMPLE_FMT_FLTP: {
          const auto* in = reinterpret_cast<const float*>(mFrame->extended_data[c]);
          for (int i = 0; i < n; ++i) {
            const float v = std::clamp(in[i] * 32768.0f, -32768.0f, 32767.0f);
            out[i * mChannels + c] = static_cast<int16_t>(std::lrintf(v));
          }
          break;
        }
        case AV_SAMPLE_FMT_S16P: {
          const auto* in = reinterpret_cast<const int16_t*>(mFrame->extended_data[c]);
          for (int i = 0; i < n; ++i) out[i * mChannels + c] = in[i];
          break;
        }
        default: {  // interleaved 16-bit
          const auto* in = reinterpret_cast<const int16_t*>(mFrame->extended_data[0]);
          for (int i = 0; i < n; ++i) out[i * mChannels + c] = in[i * mChannels + c];
          break;
        }
      }
    }
  }

  int mChannels;
  AVCodecContext* mContext = nullptr;
  AVPacket* mPacket = nullptr;
  AVFrame* mFrame = nullptr;
};

// Every packet followed by libavcodec's zero padding.
inline std::vector<std::string> Padded(std::vector<std::string> packets) {
  for (std::string& p : packets) p.append(AV_INPUT_BUFFER_PADDING_SIZE, '\0');
  return packets;
}

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A decoding run: the PCM bytes it gave (-1 on failure).
using DecodeRun = std::function<long long()>;

// Times ours and theirs alternately `runs` times and prints the medians
// of both rates (multiples of real time) and of the per-run ratio.
inline bool CompareRates(const char* name, int runs, double bytesPerSecond, const DecodeRun& ours,
                         const DecodeRun& theirs) {
  std::vector<double> oursRate, theirsRate, ratio;
  // One untimed run each first: files in the page cache, buffers grown.
  ours();
  theirs();
  for (int run = 0; run < runs; ++run) {
    double start = ThreadSeconds();
    const long long oursBytes = ours();
    const double oursSeconds = ThreadSeconds() - start;
    start = ThreadSeconds();
    const long long theirsBytes = theirs();
    const double theirsSeconds = ThreadSeconds() - start;
    if (oursBytes <= 0 || theirsBytes <= 0) {
      std::fprintf(stderr, "%s: a decoder failed (ours %lld bytes, libavcodec %lld)\n", name, oursBytes,
                   theirsBytes);
      return false;
    }
    if (oursBytes != theirsBytes) {
      std::fprintf(stderr, "%s: note: ours gave %lld bytes, libavcodec %lld\n", name, oursBytes, theirsBytes);
    }
    oursRate.push_back(oursBytes / bytesPerSecond / oursSeconds);
    theirsRate.push_back(theirsBytes / bytesPerSecond / theirsSeconds);
    ratio.push_back(oursRate.back() / theirsRate.back());
  }
  std::printf(
      "%-28s ours %7.1f x real time, libavcodec %7.1f x, ratio %.2f (median of %d; range %.2f-%.2f)\n", name,
      Median(oursRate), Median(theirsRate), Median(ratio), runs,
      *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
  std::fflush(stdout);
  return true;
}

// Times our decoding of a stereo 48 kHz stream against libavcodec's decoder
// `codec` on the same packets (unpadded), as CompareRates does.
inline bool CompareStereo48k(const char* name, int runs, const DecodeRun& ours, const char* codec,
                             const std::vector<std::string>& packets) {
  AvcodecAudio theirs(codec, 2);
  if (!theirs.Usable()) {
    std::fprintf(stderr, "%s: libavcodec cannot open its %s decoder\n", name, codec);
    return false;
  }
  const std::vector<std::string> padded = Padded(packets);
  std::vector<int16_t> pcm(packets.size() * 1536 * 2);  // room for the largest frames
  return CompareRates(name, runs, 2.0 * 2.0 * 48000.0, ours, [&] { return theirs.Decode(padded, pcm); });
}

// The command line of both benchmarks: [seconds] [runs] [folder].
struct AudioBenchArguments {
  int length = 60;
  int runs = 7;
  std::string folder;
};

inline AudioBenchArguments ParseAudioBenchArguments(int argc, char** argv) {
  AudioBenchArguments a;
  if (argc > 1) a.length = std::max(1, std::atoi(argv[1]));
  if (argc > 2) a.runs = std::max(1, std::atoi(argv[2]));
  const char* tmp = std::getenv("TMPDIR");
  a.folder = argc > 3 ? argv[3] : (tmp && *tmp ? tmp : "/tmp");
  return a;
}

inline void PrintLoad() {
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace bench
