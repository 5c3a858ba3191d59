// AC-3 encoding of imported stereo audio: which files qualify (the rest
// are imported as they are without a question), the encoded file beside
// the input under a free name taken at once, judged by ffprobe and by
// ffmpeg's decoding against the input, and an encoding that cannot write
// its output, which fails the import with the encoder's fault named.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CreateDataEdit.h"
#include "CreateDataEditMedia.h"
#include "FileTestSupport.h"
#include "MFiles.h"
#include "OAudio.h"
#include "OData.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"
#include "dmTestProject.h"
#include "ooObjectCache.h"

namespace {

bool CdeAc3JudgesPresent() {
  return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kTwolame.c_str());
}

// The files decoded by ffmpeg to 16-bit stereo at 48 kHz, all in one run
// (written beside each as .s16): the left samples of each.
std::vector<std::vector<int16_t>> CdeLeftSamples(const std::vector<std::string>& paths) {
  std::vector<std::string> argv = {audiotest::kFfmpeg, "-nostdin", "-v", "error", "-y"};
  for (const std::string& path : paths) argv.insert(argv.end(), {"-i", path});
  for (size_t i = 0; i < paths.size(); ++i)
    argv.insert(argv.end(), {"-map", std::to_string(i) + ":a:0", "-f", "s16le", "-ac", "2", "-ar", "48000",
                             paths[i] + ".s16"});
  int status = -1;
  filetest::RunAndCapture(argv, &status);
  EXPECT_EQ(status, 0);
  std::vector<std::vector<int16_t>> lefts;
  for (const std::string& path : paths) {
    const std::string bytes = filetest::ReadAll(path + ".s16");
    std::vector<int16_t> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], bytes.data() + i * 4, 2);
    lefts.push_back(std::move(left));
  }
  return lefts;
}

// The signal-to-noise ratio in dB of the decoded samples against the
// input's over their common span, at the lag (within a few frames) where
// a tenth of a second of them agrees best.
double CdeSnr(const std::vector<int16_t>& input, const std::vector<int16_t>& decoded) {
  constexpr long kMargin = 4096, kWindow = 4800;
  // Plain pointers: the lag search runs some forty million times.
  const int16_t* const in = input.data();
  const int16_t* const out = decoded.data();
  const long outSize = long(decoded.size());
  const auto sums = [&](long lag, long from, long to, double& signal, double& noise) {
    signal = noise = 0;
    for (long i = from; i < to; ++i) {
      const long j = i + lag;
      if (j < 0 || j >= outSize) continue;
      signal += double(in[i]) * in[i];
      const double error = double(in[i]) - out[j];
      noise += error * error;
    }
  };
  long bestLag = 0;
  double leastNoise = -1, signal = 0, noise = 0;
  for (long lag = -kMargin; lag <= kMargin; ++lag) {
    sums(lag, kMargin, kMargin + kWindow, signal, noise);
    if (leastNoise < 0 || noise < leastNoise) {
      leastNoise = noise;
      bestLag = lag;
    }
  }
  sums(bestLag, kMargin, long(input.size()) - kMargin, signal, noise);
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

class CreateDataEditAc3Test : public dmProjectTest {
 protected:
  ScriptedAnswerer answers;
};

TEST_F(CreateDataEditAc3Test, OnlyStereo48kHz16BitFilesQualifyAndTheRestComeWithoutAQuestion) {
  QM_REQUIRE_JUDGE(CdeAc3JudgesPresent(), "ffmpeg, ffprobe and twolame");
  const struct {
    const char* what;
    std::string path;
    file_type_t kind;
    std::string rate, channels, codec;
    bool qualifies;
  } rows[] = {
      {"WAV 48 kHz stereo", cdemedia::Wav(48000, 2), kFileTypeWav, "48000", "2", "pcm_s16le", true},
      {"WAV 44.1 kHz", cdemedia::Wav(44100, 2), kFileTypeWav, "44100", "2", "pcm_s16le", false},
      {"WAV mono", cdemedia::Wav(48000, 1), kFileTypeWav, "48000", "1", "pcm_s16le", false},
      {"WAV 24-bit", cdemedia::Wav(48000, 2, "pcm_s24le"), kFileTypeWav, "48000", "2", "pcm_s24le", false},
      {"AIFF 48 kHz stereo", cdemedia::Sine(48000, 2, 1, {"-c:a", "pcm_s16be", "-f", "aiff"}, ".aif"),
       kFileTypeAiff, "48000", "2", "pcm_s16be", true},
      {"MPEG audio stereo", cdemedia::StereoMp2(), kFileTypeMpegAudio, "48000", "2", "mp2", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.path.empty());
    auto probe = cdemedia::Probe(row.path);
    EXPECT_EQ(probe["sample_rate"], row.rate);
    EXPECT_EQ(probe["channels"], row.channels);
    EXPECT_EQ(probe["codec_name"], row.codec);
    MFiles file;
    file.SetFileSpec(MFileSpecWin(MString::FromUtf8(row.path)));
    CreateDataEdit edit;
    EXPECT_EQ(edit.CanEncodeToAC3(row.kind, file), row.qualifies);
    if (row.qualifies) continue;
    answers.asked.clear();
    CreateDataEdit::DataRef made = edit.CreateAudioOrEncodeAC3(row.kind, file, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassID(), uint32_t(kOPcmAudioClassId));
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_EQ(file.GetFileSpec().GetFilePath().ToUtf8(), row.path) << "the file is imported as it is";
  }
}

TEST_F(CreateDataEditAc3Test, AStereoWavAnsweredAc3IsEncodedBesideItUnderAFreeName) {
  QM_REQUIRE_JUDGE(CdeAc3JudgesPresent(), "ffmpeg, ffprobe and twolame");
  const std::string made = cdemedia::Wav(48000, 2, "pcm_s16le", 2);
  ASSERT_FALSE(made.empty());
  const std::string input = folder.Path("Song.wav");
  filetest::WriteAll(input, filetest::ReadAll(made));

  const char* const expected[] = {"Song.ac3", "Song_1.ac3", "Song_2.ac3"};
  std::vector<std::string> decodedFiles = {input};
  for (const char* name : expected) {
    SCOPED_TRACE(name);
    answers.Answer(u"AC-3 Audio");
    answers.asked.clear();
    CreateDataEdit edit;
    CreateDataEdit::DataRef out;
    ASSERT_TRUE(edit.CreateFromPath(out, MString::FromUtf8(input), kResolutionNTSC, nullptr));
    ASSERT_EQ(answers.asked.size(), 1u) << "no message besides the question";
    EXPECT_EQ(out->GetClassID(), uint32_t(kOAC3AudioClassId));
    const std::string output = folder.Path(name);
    EXPECT_EQ(out->ODataFile::GetFilePath().ToUtf8(), output);
    auto probe = cdemedia::Probe(output);
    EXPECT_EQ(probe["codec_name"], "ac3");
    EXPECT_EQ(probe["sample_rate"], "48000");
    EXPECT_EQ(probe["channels"], "2");
    EXPECT_EQ(probe["channel_layout"], "stereo");
    EXPECT_EQ(probe["bit_rate"], "192000");
    decodedFiles.push_back(output);
  }
  // The input and the three outputs decoded by one ffmpeg run.
  const std::vector<std::vector<int16_t>> lefts = CdeLeftSamples(decodedFiles);
  const std::vector<int16_t>& original = lefts[0];
  ASSERT_EQ(original.size(), 96000u);
  for (size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(expected[k]);
    const std::vector<int16_t>& decoded = lefts[k + 1];
    // Whole AC-3 frames of 1536 samples, the last one padded.
    EXPECT_GE(decoded.size(), original.size());
    EXPECT_LE(decoded.size(), original.size() + 2 * 1536);
    const double snr = CdeSnr(original, decoded);
    EXPECT_GT(snr, 20.0);
    RecordProperty(std::string("snr_") + expected[k], std::to_string(snr));
  }
  EXPECT_TRUE(filetest::Exists(input)) << "the input stays";
}

// The name is taken by creating the file, so two imports that choose one
// after the other (before either has encoded anything) never share it; a
// dangling link holds its name too.
TEST_F(CreateDataEditAc3Test, TheOutputNameIsTakenWhenItIsChosen) {
  const std::string input = folder.Path("Take.wav");
  ASSERT_EQ(::symlink("/nowhere/at/all", folder.Path("Take_2.ac3").c_str()), 0);
  const char* const expected[] = {"Take.ac3", "Take_1.ac3", "Take_3.ac3"};
  for (const char* name : expected) {
    MFileSpecWin spec(MString::FromUtf8(input));
    EXPECT_TRUE(CreateDataEdit::MakeAC3OutputPath(spec));
    EXPECT_EQ(spec.GetFilePath().ToUtf8(), folder.Path(name));
    EXPECT_EQ(filetest::SizeOf(folder.Path(name)), 0) << "made empty for the encoder";
  }
}

// The input lies in a folder nobody may write into (a process's open
// files): the encoder cannot create its output, the import fails, the
// encoder's fault is shown naming the file, and no object is left.
TEST_F(CreateDataEditAc3Test, AnOutputThatCannotBeMadeFailsTheImportWithTheFaultNamed) {
  QM_REQUIRE_JUDGE(CdeAc3JudgesPresent(), "ffmpeg, ffprobe and twolame");
  const std::string wav = cdemedia::Wav(48000, 2);
  ASSERT_FALSE(wav.empty());
  const int fd = ::open(wav.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string input = "/proc/self/fd/" + std::to_string(fd);
  answers.Answer(u"AC-3 Audio");
  CreateDataEdit edit;
  CreateDataEdit::DataRef out;
  EXPECT_FALSE(edit.CreateFromPath(out, MString::FromUtf8(input), kResolutionNTSC, nullptr));
  ::close(fd);
  EXPECT_FALSE(out);
  EXPECT_EQ(ooObjectHolder::GetHeld(), nullptr) << "the AC-3 asset made for the file is dropped";
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(answers.asked[1].kind, kAskMessage);
  EXPECT_EQ(answers.asked[1].text.ToUtf8(),
            "Failed to encode " + input + " into AC-3: the output file " + input + ".ac3 cannot be created.");
}

}  // namespace
