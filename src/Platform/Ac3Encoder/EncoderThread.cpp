// The encoder task on libavcodec's ac3 encoder.
#include "EncoderThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "MpaDecoder.h"
#include "MpaFile.h"
#include "MpaFrameHeader.h"
#include "WavFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// 16-bit samples of count frames (have of them real, the rest silence) as
// floats into out[channel].
void SpreadSamples(const uint8_t* bytes, int32_t channels, bool bigEndian, int32_t have, int32_t count,
                   float* const* out) {
  for (int32_t c = 0; c < channels; ++c) {
    float* plane = out[c];
    const uint8_t* p = bytes + size_t(c) * 2;
    const size_t step = size_t(channels) * 2;
    if (bigEndian) {
      for (int32_t i = 0; i < have; ++i, p += step) plane[i] = float(int16_t((p[0] << 8) | p[1])) / 32768.0f;
    } else {
      for (int32_t i = 0; i < have; ++i, p += step) plane[i] = float(int16_t((p[1] << 8) | p[0])) / 32768.0f;
    }
    std::fill(plane + have, plane + count, 0.0f);
  }
}

// One open input, read from its start in order: its sample frames as
// floats, one plane per channel.
class CEncoderSource {
 public:
  virtual ~CEncoderSource() = default;
  // Reads the next count sample frames into out[channel], silence past
  // the end; the frames that were real, or -1 on a read error.
  virtual int32_t Read(int32_t count, float* const* out) = 0;
  // The sample frames it holds (an estimate where only the end tells).
  int64_t frames = 0;
  int32_t channels = 1;
  // The rate a decoded source plays at; 0 where the input checks compared
  // the file's own rate with the encoding's.
  int32_t rate = 0;

 protected:
  std::vector<uint8_t> mBuffer;
};

// 16-bit PCM at an offset of a file (WAV, AIFF or headerless), read a
// chunk of many encoder frames at a time.
class CPcmSource : public CEncoderSource {
 public:
  ~CPcmSource() override {
    if (fd >= 0) ::close(fd);
  }
  int32_t Read(int32_t count, float* const* out) override {
    const int32_t have = int32_t(std::clamp<int64_t>(frames - mAt, 0, count));
    const size_t frameBytes = size_t(channels) * 2;
    if (mAt + have > mChunkStart + mChunkFrames) {
      const int64_t want = std::min<int64_t>(frames - mAt, std::max<int64_t>(have, kChunkFrames));
      const size_t bytes = size_t(want) * frameBytes;
      mBuffer.resize(bytes);
      size_t done = 0;
      while (done < bytes) {
        const ssize_t n = ::pread(fd, mBuffer.data() + done, bytes - done,
                                  offset + mAt * int64_t(frameBytes) + int64_t(done));
        if (n <= 0) return -1;
        done += size_t(n);
      }
      mChunkStart = mAt;
      mChunkFrames = want;
    }
    SpreadSamples(mBuffer.data() + size_t(mAt - mChunkStart) * frameBytes, channels, bigEndian, have, count,
                  out);
    mAt += have;
    return have;
  }

  int fd = -1;
  int64_t offset = 0;
  bool bigEndian = false;

 private:
  static constexpr int64_t kChunkFrames = 32768;
  int64_t mAt = 0;
  int64_t mChunkStart = 0;
  int64_t mChunkFrames = 0;
};

// MPEG audio Layer I or II, decoded by Audivex to 16-bit little-endian PCM.
class CMpegSource : public CEncoderSource {
 public:
  ~CMpegSource() override { mDecoder.CloseMpaFile(); }
  bool Open(const MString& path) {
    if (mDecoder.OpenMpaFile(path.c_str(), 0) != 1) return false;
    channels = mDecoder.GetNumOfChannels();
    rate = mDecoder.GetSamplingFrequency();
    // The length from the first frame's: every frame of a DVD stream has
    // the same size but for its padding byte.
    CMpaFile analyser;
    analyser.SetPath(path.c_str());
    const int64_t dataOffset = analyser.GetDataOffset();
    const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t h[4] = {};
    struct stat st {};
    const bool read = ::pread(fd, h, 4, dataOffset) == 4 && ::fstat(fd, &st) == 0;
    ::close(fd);
    MpaFrameHeader header;
    if (!read ||
        !header.SetHeaderWord(uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3]) ||
        header.GetFrameSize() <= 0)
      return false;
    const int64_t samplesPerFrame = header.GetLayer() == 1 ? 384 : 1152;
    frames = (st.st_size - dataOffset) / header.GetFrameSize() * samplesPerFrame;
    return channels > 0;
  }
  int32_t Read(int32_t count, float* const* out) override {
    mBuffer.resize(size_t(count) * size_t(channels) * 2);
    uint32_t written = 0;
    if (!mEnded) {
      mDecoder.DecodeNFrames(mBuffer.data(), uint32_t(mBuffer.size()), &written);
      mEnded = written < mBuffer.size();
    }
    const int32_t have = int32_t(written / (uint32_t(channels) * 2));
    SpreadSamples(mBuffer.data(), channels, false, have, count, out);
    return have;
  }

 private:
  mpa_decoder mDecoder;
  bool mEnded = false;
};

// The source of a channel's file, or null when it cannot be read.
std::unique_ptr<CEncoderSource> OpenSource(const SEncodingRecord& r, int32_t channel) {
  const MString& path = r.inputPath[channel];
  if (path.IsEmpty()) return nullptr;
  const int32_t kind = r.inputKind[channel];
  if (kind == kInputKindMpegAudio) {
    auto mpeg = std::make_unique<CMpegSource>();
    if (!mpeg->Open(path)) return nullptr;
    return mpeg;
  }
  auto source = std::make_unique<CPcmSource>();
  int64_t dataBytes = 0;
  if (kind == kInputKindWav) {
    CWavFile wav;
    if (wav.Open(path.c_str(), kWavOpenRead) != 0 || wav.GetSampleQuantization() != 16) return nullptr;
    source->offset = wav.GetDataOffset();
    source->channels = wav.GetNumberOfChannels();
    dataBytes = int64_t(wav.GetAudioDataSize());
    source->bigEndian = false;
  } else if (kind == kInputKindAiff) {
    CAudioFile aiff;
    if (aiff.Open(path.c_str(), kAfOpenRead) != 0 || aiff.GetSampleQuantization() != 16) return nullptr;
    source->offset = aiff.GetDataOffset();
    source->channels = aiff.GetNumberOfChannels();
    dataBytes = int64_t(aiff.GetTotalAIFFFrames()) * source->channels * 2;
    source->bigEndian = true;
  } else if (kind == kInputKindPcm) {
    source->offset = 0;
    source->channels = (channel == kChannelLeft && r.interleaved) ? 2 : 1;
    source->bigEndian = r.pcmBigEndian != 0;
  } else {
    return nullptr;
  }
  source->fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (source->fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(source->fd, &st) != 0) return nullptr;
  if (kind == kInputKindPcm) dataBytes = st.st_size;
  dataBytes = std::min<int64_t>(dataBytes, st.st_size - source->offset);
  if (source->channels < 1 || dataBytes < 0) return nullptr;
  source->frames = dataBytes / (source->channels * 2);
  return source;
}

// libavcodec's channel of each encoder channel under a coding mode.
uint64_t MaskOf(int32_t channel, int32_t codingMode) {
  switch (channel) {
    case kChannelLeft:
      return AV_CH_FRONT_LEFT;
    case kChannelRight:
      return AV_CH_FRONT_RIGHT;
    case kChannelCenter:
      return AV_CH_FRONT_CENTER;
    case kChannelLfe:
      return AV_CH_LOW_FREQUENCY;
    case kChannelLeftSurround:
      return codingMode == 4 || codingMode == 5 ? AV_CH_BACK_CENTER : AV_CH_SIDE_LEFT;
    case kChannelRightSurround:
      return AV_CH_SIDE_RIGHT;
    default:
      return 0;
  }
}

constexpr double kCenterMixLevels[3] = {0.707, 0.595, 0.5};
constexpr double kSurroundMixLevels[3] = {0.707, 0.5, 0.0};

struct SCodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
  void operator()(AVFrame* f) const { av_frame_free(&f); }
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

}  // namespace

// A file's position in the mode's order as the error texts count it: an
// interleaved Left file stands for Left and Right, so LFE keeps its place.
int32_t CEncoderThread::TablePosition(const SEncodingRecord& r, int32_t channel) {
  int32_t order[6];
  const int32_t count = ChannelOrder(r.codingMode, r.lfeOn != 0, false, order);
  for (int32_t i = 0; i < count; ++i) {
    if (order[i] == channel) return i;
  }
  return 0;
}

CEncoderThread::CEncoderThread() : CQuillmarkThread(true) {
  SetWorkerThread(true);
  SetDescription(u"AC-3 encoding");
}

CEncoderThread::~CEncoderThread() = default;

int32_t CEncoderThread::ChannelOrder(int32_t codingMode, bool lfe, bool interleaved, int32_t* channels) {
  int32_t n = 0;
  if (codingMode == 2 && interleaved) {
    channels[n++] = kChannelLeft;
  } else {
    static const int32_t kOrder[5] = {kChannelLeft, kChannelCenter, kChannelRight, kChannelLeftSurround,
                                      kChannelRightSurround};
    EncodingParameters use;
    use.m_nAudioCodingMode = codingMode;
    for (int32_t c : kOrder) {
      if (use.ChannelUsedInCurrentMode(c)) channels[n++] = c;
    }
  }
  if (lfe) channels[n++] = kChannelLfe;
  return n;
}

LMessageCopy* CEncoderThread::CopyMessage(int32_t message, void* parameter) {
  if (message == kMessageEncodeError || message == kMessageEncodeProgress) {
    // The value travels in the copy; the parameter then points into it.
    class CValueCopy : public LMessageCopy {
     public:
      explicit CValueCopy(int32_t value) : mValue(value) {}
      void* GetParameter() override { return &mValue; }

     private:
      int32_t mValue;
    };
    return new CValueCopy(*static_cast<int32_t*>(parameter));
  }
  if (message == kMessageEncodeDone) return new LPointerMessageCopy(nullptr);
  return CQuillmarkThread::CopyMessage(message, parameter);
}

void CEncoderThread::Report(int32_t message, int32_t value) { BroadcastMessage(message, &value); }

void CEncoderThread::RunSelf() {
  const int32_t error = Encode();
  if (mStop->load()) {
    ::unlink(mRecord.outputPath.ToUtf8().c_str());
    return;
  }
  if (error)
    Report(kMessageEncodeError, error);
  else
    Report(kMessageEncodeDone, 0);
}

int32_t CEncoderThread::Encode() {
  const SEncodingRecord& r = mRecord;
  int32_t order[6];
  const int32_t count = ChannelOrder(r.codingMode, r.lfeOn != 0, r.interleaved != 0, order);
  std::vector<std::unique_ptr<CEncoderSource>> sources;
  for (int32_t position = 0; position < count; ++position) {
    sources.push_back(OpenSource(r, order[position]));
    if (!sources.back()) return (kEncodeErrorOpenInput << 16) | TablePosition(r, order[position]);
    const int32_t wanted = (order[position] == kChannelLeft && r.interleaved) ? 2 : 1;
    if (sources.back()->channels != wanted) return (kEncodeErrorInputMix << 16) | position;
    // Decoded MPEG audio is not resampled: its rate must be the encoding's.
    const int32_t rate = sources.back()->rate;
    if (rate != 0 && rate != r.sampleRate) return (kEncodeErrorInputMix << 16) | position;
  }

  // Plane of each encoder channel: its bit's rank in the layout's mask.
  const int32_t mode = r.codingMode == 0 ? 2 : r.codingMode;  // 1+1 is coded as 2/0
  uint64_t mask = 0;
  for (int32_t position = 0; position < count; ++position) {
    mask |= MaskOf(order[position], mode);
    if (order[position] == kChannelLeft && r.interleaved) mask |= AV_CH_FRONT_RIGHT;
  }
  const AVCodec* codec = avcodec_find_encoder_by_name("ac3");
  std::unique_ptr<AVCodecContext, SCodecDeleter> context(codec ? avcodec_alloc_context3(codec) : nullptr);
  if (!context) return kEncodeErrorWrite << 16;
  av_channel_layout_from_mask(&context->ch_layout, mask);
  context->sample_rate = r.sampleRate;
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context->bit_rate = int64_t(r.dataRateKbps) * 1000;
  context->cutoff = r.bandwidthLowpass ? r.cutoffHz : 0;
  void* priv = context->priv_data;
  av_opt_set_int(priv, "dialnorm", -r.dialogueNormalization, 0);
  av_opt_set_int(priv, "dsur_mode", r.dolbySurroundMode, 0);
  av_opt_set_int(priv, "copyright", r.copyrightBit, 0);
  av_opt_set_int(priv, "original", r.originalBitStream, 0);
  av_opt_set_double(priv, "center_mixlev", kCenterMixLevels[std::clamp(r.centerMixLevel, 0, 2)], 0);
  av_opt_set_double(priv, "surround_mixlev", kSurroundMixLevels[std::clamp(r.surroundMixLevel, 0, 2)], 0);
  if (r.audioProductionInfo) {
    av_opt_set_int(priv, "mixing_level", r.mixLevel, 0);
    av_opt_set_int(priv, "room_type", r.roomType, 0);
  }
  // libavcodec has no option for the compression profile, RF
  // overmodulation protection, the LFE and DC filters, the 90-degree phase
  // shift, digital de-emphasis or the 3 dB surround attenuation; those
  // members are kept in the settings but not coded.
  context->audio_service_type = AVAudioServiceType(std::clamp(r.bitStreamMode, 0, 8));
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return kEncodeErrorWrite << 16;

  const std::string outPath = r.outputPath.ToUtf8();
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return kEncodeErrorOpenOutput << 16;

  int64_t total = 0;
  for (const auto& s : sources) total = std::max(total, s->frames);
  std::unique_ptr<AVFrame, SCodecDeleter> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, SCodecDeleter> packet(av_packet_alloc());
  frame->nb_samples = context->frame_size;
  frame->format = context->sample_fmt;
  av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
  frame->sample_rate = context->sample_rate;
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    ::close(out);
    return kEncodeErrorWrite << 16;
  }
  int32_t error = 0;
  int32_t lastPercent = -1;
  auto drain = [&]() {
    while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
      if (!r.outputBigEndian) {
        for (int i = 0; i + 1 < packet->size; i += 2) std::swap(packet->data[i], packet->data[i + 1]);
      }
      const ssize_t size = packet->size;
      const ssize_t n = ::write(out, packet->data, size_t(size));
      av_packet_unref(packet.get());
      if (n != size) return false;
    }
    return true;
  };
  // Until every source has ended (a decoded one tells only at its end).
  for (int64_t at = 0; !error; at += context->frame_size) {
    if (mStop->load()) break;
    if (av_frame_make_writable(frame.get()) < 0) {
      error = kEncodeErrorWrite << 16;
      break;
    }
    int32_t real = 0;
    for (size_t i = 0; i < sources.size() && !error; ++i) {
      float* planes[2];
      const int32_t channel = order[i];
      const AVChannel own = AVChannel(__builtin_ctzll(MaskOf(channel, mode)));
      planes[0] = reinterpret_cast<float*>(
          frame->extended_data[av_channel_layout_index_from_channel(&context->ch_layout, own)]);
      if (sources[i]->channels == 2)
        planes[1] = reinterpret_cast<float*>(frame->extended_data[av_channel_layout_index_from_channel(
            &context->ch_layout, AV_CHAN_FRONT_RIGHT)]);
      const int32_t read = sources[i]->Read(context->frame_size, planes);
      if (read < 0) error = (kEncodeErrorInputMix << 16) | int32_t(i);
      real = std::max(real, read);
    }
    if (error || real == 0) break;
    frame->pts = at;
    if (avcodec_send_frame(context.get(), frame.get()) < 0 || !drain()) {
      error = kEncodeErrorWrite << 16;
      break;
    }
    const int32_t percent = int32_t(std::min<int64_t>(100, (at + real) * 100 / std::max<int64_t>(total, 1)));
    if (percent != lastPercent) {
      lastPercent = percent;
      Report(kMessageEncodeProgress, percent);
    }
  }
  if (!error && !mStop->load() && lastPercent != 100) Report(kMessageEncodeProgress, 100);
  if (!error && !mStop->load()) {
    avcodec_send_frame(context.get(), nullptr);
    if (!drain()) error = kEncodeErrorWrite << 16;
  }
  if (::close(out) != 0 && !error) error = kEncodeErrorWrite << 16;
  return error;
}
