// The encoder task judged by ffprobe and ffmpeg: for a table of coding
// modes and input kinds the output is AC-3 of the mode's layout, sample
// rate and bit rate, and each channel decodes to its own source sine (a
// different frequency per channel proves the order); the little-endian
// output is the big-endian one byte-swapped (dd conv=swab); unreadable
// inputs and an unwritable output give their 12041 values; a stop ends
// the run without output or report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AudioTestSupport.h"
#include "EncoderThread.h"
#include "OutsideJudge.h"

namespace {

using audiotest::kFfmpeg;
using audiotest::kFfprobe;

struct SReport {
  int32_t message;
  int32_t value;
};

class ReportRecorder : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == kMessageEncodeError || message == kMessageEncodeProgress || message == kMessageEncodeDone)
      reports.push_back({message, parameter ? *static_cast<int32_t*>(parameter) : 0});
    return true;
  }
  std::vector<SReport> reports;
};

// The source frequency of each channel (Center, Left, Right, Ls, Rs, LFE).
constexpr int kChannelHz[6] = {440, 500, 700, 900, 1100, 60};

struct SInputKind {
  const char* name;
  int32_t kind;
  std::vector<std::string> options;
};

const SInputKind kKinds[] = {
    {"wav", kInputKindWav, {"-c:a", "pcm_s16le", "-f", "wav"}},
    {"aif", kInputKindAiff, {"-c:a", "pcm_s16be", "-f", "aiff"}},
    {"pcm", kInputKindPcm, {"-f", "s16be"}},
    {"mp2", kInputKindMpegAudio, {"-c:a", "mp2", "-b:a", "192k", "-f", "mp2"}},
};

class EncoderThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg.c_str()), "ffmpeg");
    QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfprobe.c_str()), "ffprobe");
    char pattern[] = "/tmp/ac3enc-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  // A 2-second sine per channel (two in one file for an interleaved Left).
  std::string MakeInput(const SInputKind& kind, int32_t channel, bool stereo, int rate = 48000) {
    const std::string path = folder + "/ch" + std::to_string(channel) + (stereo ? "-stereo-" : "-") +
                             std::to_string(rate) + "." + kind.name;
    if (std::filesystem::exists(path)) return path;  // made for an earlier case
    std::vector<std::string> argv = {kFfmpeg, "-v", "error", "-y"};
    auto sine = [&](int hz) {
      argv.insert(argv.end(), {"-f", "lavfi", "-i",
                               "sine=frequency=" + std::to_string(hz) +
                                   ":duration=2:sample_rate=" + std::to_string(rate)});
    };
    sine(kChannelHz[channel]);
    if (stereo) {
      sine(kChannelHz[kChannelRight]);
      argv.insert(argv.end(), {"-filter_complex", "amerge=inputs=2"});
    }
    argv.insert(argv.end(), kind.options.begin(), kind.options.end());
    argv.push_back(path);
    EXPECT_TRUE(audiotest::Succeeded(argv)) << path;
    return path;
  }

  SEncodingRecord Record(int32_t mode, bool lfe, bool interleaved, const SInputKind& kind) {
    SEncodingRecord r;
    r.codingMode = mode;
    r.lfeOn = lfe;
    r.interleaved = interleaved;
    r.dataRateKbps = 448;
    r.pcmBigEndian = 1;
    r.outputPath = MString::FromUtf8(folder + "/out.ac3");
    int32_t order[6];
    const int32_t n = CEncoderThread::ChannelOrder(mode, lfe, interleaved, order);
    for (int32_t i = 0; i < n; ++i) {
      r.inputPath[order[i]] =
          MString::FromUtf8(MakeInput(kind, order[i], order[i] == kChannelLeft && interleaved));
      r.inputKind[order[i]] = kind.kind;
    }
    return r;
  }

  std::vector<SReport> RunTask(const SEncodingRecord& r, std::shared_ptr<std::atomic<bool>> stop = nullptr) {
    CEncoderThread task;
    ReportRecorder recorder;
    task.AddListener(&recorder);
    task.SetEncodeParameter(r);
    if (stop) task.SetEncodeStopFlag(stop);
    task.RunSelf();
    task.RemoveListener(&recorder);
    return recorder.reports;
  }

  std::string folder;
};

// ffprobe's codec, sample rate, layout and bit rate of the first stream,
// one line each.
std::string Probe(const std::string& path) {
  return audiotest::Run({kFfprobe, "-v", "error", "-select_streams", "a:0", "-show_entries",
                         "stream=codec_name,sample_rate,channel_layout,bit_rate", "-of", "default=nw=1",
                         path});
}

// The SNR of a decoded channel against a sine of the frequency (phase and
// amplitude fitted, so the codec's delay does not count), over 1 s from
// 0.25 s in.
double SineSnr(const std::vector<float>& samples, int channels, int channel, int hz) {
  const int start = 12000, count = 48000;
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0, yy = 0;
  for (int i = start; i < start + count; ++i) {
    const double t = 2 * M_PI * hz * i / 48000.0;
    const double s = std::sin(t), c = std::cos(t),
                 y = samples[size_t(i) * size_t(channels) + size_t(channel)];
    ss += s * s, sc += s * c, cc += c * c, ys += y * s, yc += y * c, yy += y * y;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  const double signal = a * ys + b * yc;
  return 10 * std::log10(signal / std::max(yy - signal, 1e-12));
}

TEST_F(EncoderThreadTest, ModesAndKindsDecodeToTheirSources) {
  struct SMode {
    int32_t mode;
    bool lfe, interleaved;
    const char* layout;
    std::vector<int32_t> decodedOrder;  // our channel at each decoded position
  } modes[] = {
      {1, false, false, "mono", {kChannelCenter}},
      {2, false, true, "stereo", {kChannelLeft, kChannelRight}},
      {7,
       true,
       false,
       "5.1(side)",
       {kChannelLeft, kChannelRight, kChannelCenter, kChannelLfe, kChannelLeftSurround,
        kChannelRightSurround}},
      {0, false, false, "stereo", {kChannelLeft, kChannelRight}},  // 1+1 is coded as 2/0
  };
  // Each case's output is kept under its own name and all are decoded by
  // one ffmpeg run at the end (a start of ffmpeg costs more than a decode).
  struct SDecoded {
    std::string trace;
    const SMode* mode;
    std::string raw;
  };
  std::vector<SDecoded> decodes;
  std::vector<std::string> decodeArgv = {kFfmpeg, "-v", "error", "-y"};
  for (const SMode& m : modes) {
    for (const SInputKind& kind : kKinds) {
      const std::string trace =
          std::string(m.layout) + " from " + kind.name + " mode " + std::to_string(m.mode);
      SCOPED_TRACE(trace);
      SEncodingRecord r = Record(m.mode, m.lfe, m.interleaved, kind);
      const std::string out = folder + "/out" + std::to_string(decodes.size()) + ".ac3";
      r.outputPath = MString::FromUtf8(out);
      const std::vector<SReport> reports = RunTask(r);
      ASSERT_FALSE(reports.empty());
      ASSERT_EQ(reports.back().message, kMessageEncodeDone) << reports.back().value;
      int last = -1;
      for (const SReport& report : reports) {
        if (report.message != kMessageEncodeProgress) continue;
        EXPECT_GT(report.value, last);
        last = report.value;
      }
      EXPECT_EQ(last, 100);
      EXPECT_EQ(Probe(out), "codec_name=ac3\nsample_rate=48000\nchannel_layout=" + std::string(m.layout) +
                                "\nbit_rate=448000\n");
      decodeArgv.insert(decodeArgv.end(), {"-i", out});
      decodes.push_back({trace, &m, folder + "/decoded" + std::to_string(decodes.size()) + ".f32"});
    }
  }
  for (size_t i = 0; i < decodes.size(); ++i)
    decodeArgv.insert(decodeArgv.end(), {"-map", std::to_string(i) + ":a:0", "-f", "f32le", decodes[i].raw});
  ASSERT_TRUE(audiotest::Succeeded(decodeArgv));
  for (const SDecoded& d : decodes) {
    SCOPED_TRACE(d.trace);
    const int channels = int(d.mode->decodedOrder.size());
    std::ifstream in(d.raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> decoded(bytes.size() / sizeof(float));
    std::memcpy(decoded.data(), bytes.data(), decoded.size() * sizeof(float));
    ASSERT_GE(decoded.size(), size_t(60000 * channels));
    for (int k = 0; k < channels; ++k) {
      const int hz = kChannelHz[d.mode->decodedOrder[size_t(k)]];
      EXPECT_GE(SineSnr(decoded, channels, k, hz), 30.0) << "decoded channel " << k << " at " << hz << " Hz";
    }
  }
}

TEST_F(EncoderThreadTest, LittleEndianOutputIsTheBigEndianSwapped) {
  SEncodingRecord r = Record(2, false, false, kKinds[0]);
  ASSERT_EQ(RunTask(r).back().message, kMessageEncodeDone);
  std::filesystem::rename(folder + "/out.ac3", folder + "/big.ac3");
  r.outputBigEndian = 0;
  ASSERT_EQ(RunTask(r).back().message, kMessageEncodeDone);
  ASSERT_TRUE(audiotest::Succeeded({"/usr/bin/dd", "if=" + folder + "/out.ac3",
                                    "of=" + folder + "/swapped.ac3", "conv=swab", "status=none"}));
  auto read = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string big = read(folder + "/big.ac3");
  EXPECT_GT(big.size(), 1000u);
  EXPECT_EQ(read(folder + "/swapped.ac3"), big);
  EXPECT_EQ(uint8_t(big[0]), 0x0B);  // the sync word 0x0B77 first
  EXPECT_EQ(uint8_t(big[1]), 0x77);
}

TEST_F(EncoderThreadTest, ErrorsNameTheFailingFile) {
  // 3/2 without LFE: a missing Right surround is position 4; the output
  // in a folder that does not exist is type 3.
  SEncodingRecord r = Record(7, false, false, kKinds[0]);
  std::filesystem::remove(r.inputPath[kChannelRightSurround].ToUtf8());
  std::vector<SReport> reports = RunTask(r);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, kMessageEncodeError);
  EXPECT_EQ(reports[0].value, (kEncodeErrorOpenInput << 16) | 4);

  // Interleaved 2/0 + LFE: the LFE file keeps position 2.
  r = Record(2, true, true, kKinds[0]);
  std::filesystem::remove(r.inputPath[kChannelLfe].ToUtf8());
  reports = RunTask(r);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].value, (kEncodeErrorOpenInput << 16) | 2);

  // MPEG audio is decoded, not resampled: a 44.1 kHz Center file of 3/0
  // cannot be mixed into a 48 kHz run.
  r = Record(3, false, false, kKinds[3]);
  r.inputPath[kChannelCenter] = MString::FromUtf8(MakeInput(kKinds[3], kChannelCenter, false, 44100));
  reports = RunTask(r);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].value, (kEncodeErrorInputMix << 16) | 1);

  r = Record(1, false, false, kKinds[0]);
  r.outputPath = MString::FromUtf8(folder + "/no/such/out.ac3");
  reports = RunTask(r);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].value, kEncodeErrorOpenOutput << 16);
}

TEST_F(EncoderThreadTest, StoppedRunLeavesNoOutputAndNoReport) {
  const SEncodingRecord r = Record(1, false, false, kKinds[0]);
  auto stop = std::make_shared<std::atomic<bool>>(true);
  const std::vector<SReport> reports = RunTask(r, stop);
  for (const SReport& report : reports) EXPECT_EQ(report.message, kMessageEncodeProgress);
  EXPECT_FALSE(std::filesystem::exists(folder + "/out.ac3"));
}

}  // namespace
