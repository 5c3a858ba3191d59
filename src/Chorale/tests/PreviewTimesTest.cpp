// The audio preview's times: a WAV, an AIFF and an AC-3 file of 12.5 s
// end where ffprobe's duration says (at 30 frames a second, to the
// frame), a raw PCM file of 2 s ends at 00:00:02:00 (measured from its
// length), typed times are stored and shown, and a ".pcm" input sets the
// preview format.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "ChoraleTestFolder.h"
#include "EncoderDialogCore.h"
#include "OutsideJudge.h"
#include "PropertyEntryMeta.h"
#include "QuillmarkFileType.h"

namespace {

using audiotest::kFfmpeg;
using audiotest::kFfprobe;

class PreviewTimesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPropertyEntryKinds();
    dialog.OnInitDialog();
  }
  ChoraleTestFolder folder;
  CEncoderDialogCore dialog{MString(u"/tmp/")};
};

TEST_F(PreviewTimesTest, EndTimesMatchFfprobe) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg.c_str()), "ffmpeg");
  const struct {
    const char* name;
    std::vector<std::string> format;
  } files[] = {
      {"t.wav", {"-c:a", "pcm_s16le", "-f", "wav"}},
      {"t.aif", {"-c:a", "pcm_s16be", "-f", "aiff"}},
      {"t.ac3", {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}},
  };
  for (const auto& f : files) {
    const std::string path = folder / f.name;
    std::vector<std::string> argv = {
        kFfmpeg, "-v",    "error", "-y",
        "-f",    "lavfi", "-i",    "sine=frequency=440:duration=12.5:sample_rate=48000",
        "-ac",   "2"};
    argv.insert(argv.end(), f.format.begin(), f.format.end());
    argv.push_back(path);
    ASSERT_TRUE(audiotest::Succeeded(argv)) << path;
    const double seconds = std::stod(audiotest::Run(
        {kFfprobe, "-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path}));
    dialog.OnFieldChanged(kFieldLeft, MString::FromUtf8(path));
    dialog.ReadPreviewTimes(UQuillmarkFileType::GetFileType(MString::FromUtf8(path).c_str()));
    CTimecode expected;
    expected.SetTotalFrame(int32_t(seconds * 30) + 1, kFrameType30);
    MString text;
    expected.GetTime(text);
    EXPECT_EQ(dialog.GetShownEnd().ToUtf8(), text.ToUtf8()) << f.name << " " << seconds << " s";
    EXPECT_EQ(dialog.Controls().At(kEndEdits[2]).text, MString(u"12")) << f.name;
  }
}

TEST_F(PreviewTimesTest, RawPcmEndsAtItsLength) {
  // 2 s of interleaved 16-bit stereo at 44.1 kHz.
  const std::string path = folder.Write("take.pcm", std::string(2 * 44100 * 2 * 2, '\0'));
  dialog.OnCodingModeChanged(2);
  dialog.OnInterleaveClicked(true);
  dialog.Parameters().m_nSampleRateIndex = 1;
  dialog.OnFieldChanged(kFieldLeft, MString::FromUtf8(path));
  dialog.OnFieldFocused(kFieldLeft);  // the interleaved Left named the output, which became current
  const SPreviewFormat& format = dialog.PreviewFormat();
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.sampleRate, 44100);
  EXPECT_EQ(format.bitsPerSample, 16);
  dialog.ReadPreviewTimes(kFileTypeLpcm);
  EXPECT_EQ(dialog.GetShownEnd(), MString(u"00:00:02:00"));
}

TEST_F(PreviewTimesTest, TypedTimesAreStoredAndShown) {
  dialog.OnFieldChanged(kFieldCenter, MString(u"/a/c.wav"));
  const char16_t* start[4] = {u"00", u"00", u"10", u"15"};
  const char16_t* end[4] = {u"00", u"01", u"", u"3"};
  for (int i = 0; i < 4; ++i) {
    dialog.Controls().SetText(kStartEdits[i], MString(start[i]));
    dialog.Controls().SetText(kEndEdits[i], MString(end[i]));
  }
  dialog.ApplyTypedTimes();
  EXPECT_EQ(dialog.FileStart(kChannelCenter).GetTotalFrame(), 316);  // 10.5 s in
  EXPECT_EQ(dialog.GetCurrentTimeText(), MString(u"00:00:10:15"));
  EXPECT_EQ(dialog.Controls().At(kCurrentEdits[3]).text, MString(u"15"));
  MString endText;
  dialog.FileEnd(kChannelCenter).GetTime(endText);
  EXPECT_EQ(endText, MString(u"00:01:00:03"));
}

}  // namespace
