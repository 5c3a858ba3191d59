// The preview thread: "Play" starts the current channel's file at its
// typed start, a second "Play" stops and joins the first thread before it
// makes the next, the slider's level reaches the sound output, and
// "&Done" leaves no thread behind.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "AudioOutput.h"
#include "BoundedWait.h"
#include "ChoraleTestFolder.h"
#include "EncoderDialogCore.h"
#include "PropertyEntryMeta.h"
#include "SWAudioThread.h"

namespace {

// Counts the sinks that ended (a sink ends with its thread) and records
// the attenuations set on them.
struct SSinkLog {
  std::atomic<int> ended{0};
  std::mutex mutex;
  std::vector<int32_t> attenuations;
};

class CountingSink : public CFileAudioSink {
 public:
  explicit CountingSink(SSinkLog& log) : CFileAudioSink(std::string()), mLog(log) {}
  ~CountingSink() override { ++mLog.ended; }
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
        [this] { return std::unique_ptr<IAudioOutput>(new CountingSink(log)); });
  }
  void TearDown() override { CQuillmarkSWAudioThread::SetOutputFactory(mPrevious); }

  SSinkLog log;
  ChoraleTestFolder folder;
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

}  // namespace
