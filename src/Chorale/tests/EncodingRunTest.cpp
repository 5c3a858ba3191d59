// The encoding run from the main dialog's rules: the input checks and
// their texts, the progress tail, a run to success judged by ffprobe, and
// "Stop Encoding" and "&Done" during a long run (the task ends, its output
// goes, and "Start Encoding" comes back only when the task has ended).
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestSupport.h"
#include "BoundedWait.h"
#include "ChoraleTestFolder.h"
#include "EncoderDialogCore.h"
#include "EncoderThread.h"
#include "OutsideJudge.h"
#include "PropertyEntryMeta.h"
#include "ScriptedAnswerer.h"
#include "ThreadDispatcher.h"

namespace {

using audiotest::kFfmpeg;

// Runs the encoder for real from the main dialog's rules, on sine files that ffmpeg makes in a
// scratch folder. A started task reports back through the thread dispatcher, so a test has to pump
// its queue before it can see progress or the end. What the dialog tells the user is read from the
// message pane, message boxes are recorded by the answerer, and the host counts requests to close.
// The finished output is judged by ffprobe.
MString Utf(const std::string& text) { return MString::FromUtf8(text); }

// Answers the dialog's calls to its host without any window: it declines a settings path and
// counts the closings.
class ClosingHost : public IEncoderDialogHost {
 public:
  void RunParameterDialog(EncodingParameters&) override {}
  bool AskSettingsPath(MString&) override { return false; }
  void CloseDialog() override { ++closed; }
  int closed = 0;
};

class EncodingRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg.c_str()), "ffmpeg");
    RegisterPropertyEntryKinds();
    CThreadDispatcher::GetThreadDispatcher();
    dialog.OnInitDialog();
  }
  // A sine file made by ffmpeg.
  std::string Make(const std::string& name, int rate, int channels, double seconds,
                   std::vector<std::string> format) {
    const std::string path = folder / name;
    std::vector<std::string> argv = {
        kFfmpeg,
        "-v",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        "sine=frequency=440:duration=" + std::to_string(seconds) + ":sample_rate=" + std::to_string(rate),
        "-ac",
        std::to_string(channels)};
    // ffmpeg applies options to the next file named, so the format must stand after the input and
    // before the output path.
    argv.insert(argv.end(), format.begin(), format.end());
    argv.push_back(path);
    // A failure here is recorded but does not stop the test; the path is returned all the same.
    EXPECT_TRUE(audiotest::Succeeded(argv)) << path;
    return path;
  }
  std::string Pane() { return dialog.Controls().At(kCtlMessages).text.ToUtf8(); }
  bool Enabled(int32_t id) { return dialog.Controls().At(id).enabled; }
  void PumpUntilEnded() {
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return !dialog.IsEncoding(); },
        "the encoder task's end");
  }

  // The dialog comes last in this group and so is destroyed first, while the host it points to and
  // the folder still exist.
  ChoraleTestFolder folder;
  ClosingHost host;
  ScriptedAnswerer answerer;
  CEncoderDialogCore dialog{Utf(folder.Path() + "/"), &host};
};

const std::vector<std::string> kWav = {"-c:a", "pcm_s16le", "-f", "wav"};

TEST_F(EncodingRunTest, ChecksReportTheFirstFault) {
  // Each faulty file has one fault: this one is mono but at 44100, the next has the right rate but
  // two channels.
  const std::string wav44 = Make("a44.wav", 44100, 1, 0.5, kWav);
  const std::string stereo = Make("st.wav", 48000, 2, 0.5, kWav);
  const std::string mp2 = Make("a44.mpa", 44100, 2, 0.5, {"-c:a", "mp2", "-f", "mp2"});
  const std::string aif = Make("r.aif", 48000, 1, 0.5, {"-c:a", "pcm_s16be", "-f", "aiff"});
  const std::string mono = Make("m.wav", 48000, 1, 0.5, kWav);
  const std::string mp2mono = Make("m.mpa", 48000, 1, 0.5, {"-c:a", "mp2", "-b:a", "192k", "-f", "mp2"});
  // With the LFE on, a file for it would be needed too.
  dialog.OnLfeClicked(false);
  // The same stereo file is refused as a plain Left input and accepted when interleaved. In the
  // 44100 mp2 case both inputs are wrong, yet one message is expected.
  struct Case {
    int32_t mode;
    bool interleaved;
    std::string left, right;
    std::string pane;
    bool valid;
  } cases[] = {
      {2, false, wav44, mono,
       "Error : " + wav44 + " : The Sampling rate 44100 does not match with the encoding sampling rate\r\n",
       false},
      {2, false, stereo, mono, "Error : " + stereo + " : Channel Number != 1\r\n", false},
      {2, true, stereo, "", "", true},
      {2, false, mp2, mp2, "Error : " + mp2 + " : Mpa Sampling Rate = 44100, must be 48000\r\n", false},
      {2, false, mono, mono, "", true},
      {2, false, mp2mono, mp2mono, "", true},
  };
  for (const Case& c : cases) {
    dialog.OnCodingModeChanged(c.mode);
    // Must come after the mode, since choosing a mode can switch the interleave off.
    dialog.OnInterleaveClicked(c.interleaved);
    dialog.OnFieldChanged(kFieldLeft, Utf(c.left));
    dialog.OnFieldChanged(kFieldRight, Utf(c.right));
    // The field changes write their own state message here, which would spoil the exact
    // comparison.
    dialog.Controls().SetText(kCtlMessages, MString());
    EXPECT_EQ(dialog.ValidateInputs(), c.valid) << c.left;
    EXPECT_EQ(Pane(), c.pane);
  }
  // File faults go to the pane and raise no message box.
  EXPECT_TRUE(answerer.asked.empty());
  // Mixed kinds: the message box, before any file is opened.
  dialog.OnCodingModeChanged(2);
  dialog.OnInterleaveClicked(false);
  dialog.OnFieldChanged(kFieldLeft, Utf(mono));
  dialog.OnFieldChanged(kFieldRight, Utf(aif));
  // Removed after it was entered: a check that opened the files would now meet a missing one
  // instead of asking about the types.
  std::filesystem::remove(aif);
  EXPECT_FALSE(dialog.ValidateInputs());
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].text, MString(u"All input files must be in same type"));
}

TEST_F(EncodingRunTest, ProgressReplacesTheTail) {
  dialog.Controls().SetText(kCtlMessages, MString(u"Encoding, please wait ..."));
  // The first report has no tail to replace. Going from 100 down to 5 shows that no digit of the
  // longer number remains.
  for (int32_t percent : {37, 100, 5}) {
    dialog.ListenToMessage(kMessageEncodeProgress, &percent);
  }
  EXPECT_EQ(Pane(), "Encoding, please wait ...   5%\r\n");
  int32_t percent = 37;
  dialog.ListenToMessage(kMessageEncodeProgress, &percent);
  // The number is padded with spaces to a fixed width, so 5 and 37 give tails of equal length.
  EXPECT_EQ(Pane(), "Encoding, please wait ...  37%\r\n");
}

// The upper 16 bits of the value give the kind of error and the lower 16 the channel's position,
// from 0, among those the mode uses. Position 2 is left surround in mode 6 (L, R, Ls, Rs) but
// right in mode 7 (L, C, R, Ls, Rs). The LFE follows the main channels, so it is 1 in mode 1 and 2
// in mode 0. A position past it gives an empty text, and mode 9, outside 0 to 7, the internal
// error.
TEST_F(EncodingRunTest, ErrorTextsFollowModeAndPosition) {
  const struct {
    int32_t mode, value;
    const char* text;
  } cases[] = {
      {6, (1 << 16) | 2, "Encoding Error: Cannot Open Surroud Left Channel File \r\n"},
      {7, (1 << 16) | 2, "Encoding Error: Cannot Open Right Channel File \r\n"},
      {1, (1 << 16) | 1, "Encoding Error: Cannot Open LFE Channel File \r\n"},
      {0, (1 << 16) | 2, "Encoding Error: Cannot Open LFE Channel File \r\n"},
      {7, 3 << 16, "Encoding Error: Cannot Open Output File \r\n"},
      {9, 1 << 16, "Encoding Error: Encoding Internal Error \r\n"},
      {1, (1 << 16) | 4, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CEncoderDialogCore::ErrorText(c.mode, c.value).ToUtf8(), c.text) << c.mode << " " << c.value;
}

TEST_F(EncodingRunTest, RunEndsInSuccessAndReenablesStart) {
  // Both files share the base name "l", so with the interleave on each one names its output l.ac3.
  const std::string inputs[] = {Make("l.wav", 48000, 2, 1, kWav),
                                Make("l.mpa", 48000, 2, 1, {"-c:a", "mp2", "-b:a", "384k", "-f", "mp2"})};
  dialog.OnInterleaveClicked(true);
  for (const std::string& left : inputs) {
    dialog.OnFieldChanged(kFieldLeft, Utf(left));
    // Stops the test here if Start is not enabled, with the pane's text as the reason.
    ASSERT_TRUE(Enabled(kCtlStart)) << Pane();
    dialog.OnStartEncoding();
    // Checked before any pumping: the buttons change over within the call itself.
    EXPECT_TRUE(Enabled(kCtlStop));
    EXPECT_FALSE(Enabled(kCtlStart));
    PumpUntilEnded();
    EXPECT_EQ(Pane(), "AC3 output successfully encoded\r\n") << left;
    EXPECT_TRUE(Enabled(kCtlStart));
    EXPECT_FALSE(Enabled(kCtlStop));
    // An AC-3 frame holds 1536 samples, 32 ms at 48000. One second is 31.25 frames, rounded up to
    // 32, which gives 1.024 seconds.
    EXPECT_EQ(
        audiotest::Run({audiotest::kFfprobe, "-v", "error", "-show_entries",
                        "stream=codec_name,channels,duration", "-of", "default=nw=1", folder / "l.ac3"}),
        "codec_name=ac3\nchannels=2\nduration=1.024000\n")
        << left;
    // Otherwise the second pass could be judged by the first one's output.
    std::filesystem::remove(folder / "l.ac3");
  }
}

// A ten-minute input: stopped after its first progress report.
TEST_F(EncodingRunTest, StopEndsTheRunningTask) {
  // Long enough that the task is still at work when the stop arrives.
  const std::string center = Make("c.wav", 48000, 1, 600, kWav);
  dialog.OnCodingModeChanged(1);
  dialog.OnLfeClicked(false);
  dialog.OnFieldChanged(kFieldCenter, Utf(center));
  dialog.OnFieldChanged(kFieldOutput, Utf(folder / "c.ac3"));
  // The second pass starts again on the same dialog, so it also shows that a stopped run leaves it
  // usable.
  for (const bool viaDone : {false, true}) {
    dialog.OnStartEncoding();
    ASSERT_TRUE(dialog.IsEncoding()) << Pane();
    // A percent sign in the pane proves that the task is really encoding, not merely started.
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [&] { return Pane().find('%') != std::string::npos; }, "the first progress report");
    if (viaDone) {
      dialog.OnDone();
      // OnDone during a run just asks the task to end; the host is told to close once it has, as
      // checked below.
      EXPECT_EQ(host.closed, 0);
    } else {
      dialog.OnStopEncoding();
      EXPECT_EQ(Pane(), "Encoding Terminated.\r\n");
      EXPECT_FALSE(Enabled(kCtlStart));  // not before the task has ended
    }
    PumpUntilEnded();
    // A stopped run must not leave a partial output behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "c.ac3"));
    if (viaDone) {
      EXPECT_EQ(host.closed, 1);
    } else {
      // The task's end must not replace the text written when Stop was pressed.
      EXPECT_EQ(Pane(), "Encoding Terminated.\r\n");
      EXPECT_TRUE(Enabled(kCtlStart));
    }
  }
}

}  // namespace
