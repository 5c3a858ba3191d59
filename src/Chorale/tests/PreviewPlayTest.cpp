// The preview thread: "Play" starts the current channel's file at its
// typed start, a second "Play" stops and joins the first thread before it
// makes the next, the slider's level reaches the sound output, and
// "&Done" leaves no thread behind. What the sound output receives is
// judged against ffmpeg's decoding of the same file.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "AudioOutput.h"
#include "AudioTestSupport.h"
#include "BoundedWait.h"
#include "ChoraleTestFolder.h"
#include "Clock.h"
#include "EncoderDialogCore.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "PropertyEntryMeta.h"
#include "SWAudioThread.h"

namespace {

// Counts the sinks that ended (a sink ends with its thread) and records
// the attenuations set on them.
struct SSinkLog {
  std::atomic<int> ended{0};
  std::atomic<int> fills{0};  // regions written into the buffer
  std::mutex mutex;
  std::vector<int32_t> attenuations;
};

class CountingSink : public CFileAudioSink {
 public:
  CountingSink(SSinkLog& log, std::string path) : CFileAudioSink(std::move(path)), mLog(log) {}
  ~CountingSink() override { ++mLog.ended; }
  bool Unlock(uint32_t offset, uint32_t written) override {
    ++mLog.fills;
    return CFileAudioSink::Unlock(offset, written);
  }
  bool SetVolume(int32_t attenuation) override {
    std::lock_guard lock(mLog.mutex);
    mLog.attenuations.push_back(attenuation);
    return CFileAudioSink::SetVolume(attenuation);
  }

 private:
  SSinkLog& mLog;
};

class PreviewPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPropertyEntryKinds();
    mPrevious = CQuillmarkSWAudioThread::SetOutputFactory(
        [this] { return std::unique_ptr<IAudioOutput>(new CountingSink(log, sinkPath)); });
  }
  void TearDown() override { CQuillmarkSWAudioThread::SetOutputFactory(mPrevious); }

  SSinkLog log;
  ChoraleTestFolder folder;
  std::string sinkPath;  // empty: the null sink
  CQuillmarkSWAudioThread::OutputFactory mPrevious;
};

TEST_F(PreviewPlayTest, PlayTwiceReplacesTheThreadAndDoneEndsIt) {
  // Half a second of 16-bit stereo silence at 48 kHz in a WAV file.
  auto le = [](uint32_t v, int n) {
    std::string b;
    for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
    return b;
  };
  const uint32_t data = 96000;
  const std::string pcm = folder.Write(
      "c.wav", "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(48000, 4) +
                   le(192000, 4) + le(4, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0'));
  {
    CEncoderDialogCore dialog(MString(u"/tmp/"));
    dialog.OnInitDialog();
    dialog.OnFieldChanged(kFieldCenter, MString::FromUtf8(pcm));
    dialog.OnVolumeChanged(-10000);
    dialog.PlayPreview();
    CQuillmarkSWAudioThread* first = dialog.GetPreviewThread();
    ASSERT_NE(first, nullptr);
    qm::test::PollUntil([&] { return first->IsPlaying(); }, "the first preview to play");
    EXPECT_EQ(log.ended.load(), 0);
    dialog.PlayPreview();
    ASSERT_NE(dialog.GetPreviewThread(), nullptr);
    CQuillmarkSWAudioThread* second = dialog.GetPreviewThread();
    qm::test::PollUntil([&] { return second->IsPlaying(); }, "the second preview to play");
    // The first thread has ended with its output before the next began.
    EXPECT_EQ(log.ended.load(), 1);
    dialog.OnDone();
    EXPECT_EQ(dialog.GetPreviewThread(), nullptr);
    EXPECT_EQ(log.ended.load(), 2);
  }
  std::lock_guard lock(log.mutex);
  ASSERT_FALSE(log.attenuations.empty());
  EXPECT_EQ(log.attenuations.back(), -10000);  // the slider at its bottom: silence
}

// 16-bit samples of little-endian bytes.
std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
  return out;
}

double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& test, size_t count) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < count; ++i) {
    signal += double(reference[i]) * reference[i];
    noise += (double(reference[i]) - test[i]) * (double(reference[i]) - test[i]);
  }
  return noise == 0 ? 200.0 : 10 * std::log10(signal / noise);
}

// The slider at the top plays the samples unscaled: what the sound output
// receives from the typed start on equals ffmpeg's decoding from the same
// point, exactly for PCM, within the decoders' rounding for AC-3.
TEST_F(PreviewPlayTest, SinkSamplesMatchFfmpegFromTheTypedStart) {
  using audiotest::kFfmpeg;
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg.c_str()), "ffmpeg");
  struct Case {
    const char* name;
    int32_t field;
    size_t channels;
    std::vector<std::string> format;
    const char16_t* start[4];
    const char* seek;  // ffmpeg's start, the same as the typed one
    double minSnrDb;   // 0: bit-exact
  };
  const Case cases[] = {
      {"in.wav", kFieldCenter, 1, {"-ac", "1", "-c:a", "pcm_s16le"}, {u"00", u"00", u"01", u"00"}, "1", 0},
      {"out.ac3",
       kFieldOutput,
       2,
       {"-ac", "2", "-c:a", "ac3", "-b:a", "384k"},
       {u"00", u"00", u"00", u"00"},
       "0",
       60},
  };
  CFakeClock clock;
  CScopedClock installed(clock);
  for (const Case& c : cases) {
    const std::string path = folder / c.name;
    std::vector<std::string> make = {kFfmpeg, "-nostdin", "-v",
                                     "error", "-y",       "-f",
                                     "lavfi", "-i",       "sine=frequency=997:duration=3:sample_rate=48000"};
    make.insert(make.end(), c.format.begin(), c.format.end());
    make.push_back(path);
    ASSERT_TRUE(audiotest::Succeeded(make)) << c.name;
    const std::vector<int16_t> judge = Samples(
        audiotest::Run({kFfmpeg, "-nostdin", "-v", "error", "-ss", c.seek, "-i", path, "-f", "s16le", "-"}));

    sinkPath = folder / (std::string(c.name) + ".played.wav");
    log.fills = 0;
    CEncoderDialogCore dialog(MString(u"/tmp/"));
    dialog.OnInitDialog();
    dialog.OnFieldChanged(c.field, MString::FromUtf8(path));
    ASSERT_EQ(dialog.GetPreviewFile(), MString::FromUtf8(path)) << c.name;
    for (int i = 0; i < 4; ++i) dialog.Controls().SetText(kStartEdits[i], MString(c.start[i]));
    dialog.OnVolumeChanged(0);
    dialog.PlayPreview();
    // Both halves of the two-second buffer are written before half a
    // second has played: the first at once, the second one pass later.
    qm::test::PollUntil([&] { return log.fills.load() >= 1 && clock.GetWaiterCount() >= 1; },
                        "the first half written");
    clock.Advance(CQuillmarkWinThread::kIdlePaceMs);
    qm::test::PollUntil([&] { return log.fills.load() >= 2; }, "the second half written");
    clock.Advance(500 - CQuillmarkWinThread::kIdlePaceMs);
    dialog.EndPreviewThread();

    const std::string wav = filetest::ReadAll(sinkPath);
    const std::vector<int16_t> played = Samples(wav.size() > 44 ? wav.substr(44) : std::string());
    const size_t count = 24000 * c.channels;  // the first half second
    ASSERT_GE(judge.size(), count) << c.name;
    ASSERT_GE(played.size(), count) << c.name;
    if (c.minSnrDb == 0) {
      EXPECT_TRUE(std::equal(judge.begin(), judge.begin() + std::ptrdiff_t(count), played.begin())) << c.name;
    } else {
      EXPECT_GE(SnrDb(judge, played, count), c.minSnrDb) << c.name;
    }
  }
  std::lock_guard lock(log.mutex);
  ASSERT_FALSE(log.attenuations.empty());
  EXPECT_EQ(log.attenuations.back(), 0);  // the slider at its top: unscaled
}

}  // namespace
