// Linear PCM assets: new assets, the dynamic range limits, the rows a real
// asset and a place holder open, the encode-list blocks (against a golden
// file written by hand), and on ffmpeg's WAV and AIFF files, judged by
// ffprobe, what an asset reads, the paths it refuses and the verification
// of a place holder's file.
#include "dmAudioAssetTest.h"
#include "dmRegistryDump.h"

#include "AudioTestSupport.h"
#include "OutsideJudge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds no state of its own. Its tests create assets through NewPcm, where false as second
// argument gives a real asset and a name alone a place holder, and check them without a file,
// against a golden text, or against ffprobe's reading.
class PcmAudio : public dmAudioAssetTest {};

TEST_F(PcmAudio, NewAssetsAndTheDynamicRangeLimits) {
  OPcmAudio* pcm = NewPcm(u"pcm", false);
  ASSERT_NE(pcm, nullptr);
  // One vector holds all defaults, so a single comparison shows every value that differs. The bit
  // rate is 0 because no file has been read yet.
  const std::vector<int32_t> defaults = {
      pcm->GetAudioType(),    pcm->GetBitRate(),       pcm->GetChannel(),
      pcm->GetQuantization(), pcm->GetSamplingRate(),  pcm->GetEmphasis(),
      pcm->GetMute(),         pcm->GetDynamicRangeX(), pcm->GetDynamicRangeY()};
  EXPECT_EQ(defaults, (std::vector<int32_t>{3, 0, 2, 16, 48000, 0, 0, 4, 0}));
  const struct {
    bool x;
    int32_t asked;
    bool changed;
    // Rows build on each other: once 7 is stored, the refused 8 must leave 7, and after 29 the
    // refused 31 must leave 29. Unlike the MPEG asset, there is no switch to turn on before the
    // two values are taken.
    int32_t stored;
  } rows[] = {{true, 9, false, 4},   {true, -1, false, 4},  {true, 7, true, 7},    {true, 8, false, 7},
              {false, 30, false, 0}, {false, 29, true, 29}, {false, 31, false, 29}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << (row.x ? "X " : "Y ") << row.asked);
    EXPECT_EQ(row.x ? pcm->SetDynamicRangeX(row.asked) : pcm->SetDynamicRangeY(row.asked), row.changed);
    EXPECT_EQ(row.x ? pcm->GetDynamicRangeX() : pcm->GetDynamicRangeY(), row.stored);
  }
  // A real asset keeps its emphasis, mute and dynamic range open.
  const std::pair<uint32_t, bool> realRows[] = {
      {kOPcmAudioEmphasisId, true},      {kOPcmAudioMuteId, true},     {kOPcmAudioDynamicRangeXId, true},
      {kOPcmAudioDynamicRangeYId, true}, {kOPcmAudioChannelId, false}, {kOPcmAudioQuantizationId, false},
      {kOPcmAudioSamplingRateId, false}};
  // Channels, quantization and sampling rate are closed because a real asset reads them from its
  // file; the holder below may plan its sampling rate.
  for (const auto& [id, editable] : realRows)
    EXPECT_EQ(pcm->CanModify(nullptr, id), editable) << std::hex << id;
  // A real asset hides the bit rate, while the place holder below shows it.
  EXPECT_FALSE(pcm->CanShow(nullptr, kOAudioBitRateId));
  OPcmAudio* holder = NewPcm(u"holder");
  EXPECT_TRUE(holder->CanModify(nullptr, kOPcmAudioSamplingRateId));
  EXPECT_TRUE(holder->CanShow(nullptr, kOAudioBitRateId));
  // The bit rate is a number in the sheet as well.
  dmAudioRowRecorder sheet;
  holder->AddPropertyEntry(&sheet);
  EXPECT_EQ(sheet.kinds.at(kOAudioBitRateId), PropertyKind("ulng"));
  EXPECT_EQ(Choices(holder, kOPcmAudioSamplingRateId),
            (std::map<int32_t, std::string>{{48000, "48 mhz"}, {96000, "96 mhz"}}));
  // Thirty choices fit the values 0 to 29, in line with the limits above, where 29 is taken and 30
  // refused.
  EXPECT_EQ(Choices(holder, kOPcmAudioDynamicRangeYId).size(), 30u);
}

TEST_F(PcmAudio, EncodeListBlocksMatchTheGolden) {
  OPcmAudio* voice = NewPcm(u"voice");
  // No file is made at the paths of this test. Voice keeps its default format, while score changes
  // channels, quantization, sampling rate and comment, so the golden text covers both.
  voice->SetFilePath(u"/enc/voice.wav", false);
  PlaceHolderSpan(voice, kResolutionNTSC, kNonDrop);
  OPcmAudio* score = NewPcm(u"score");
  score->SetFilePath(u"/enc/score.aif", false);
  score->SetComment(u"strings");
  PlaceHolderSpan(score, kResolutionPAL, kNonDrop);
  score->SetChannel(6);
  score->SetQuantization(24);
  score->SetSamplingRate(96000);
  OPcmAudio* real = NewPcm(u"real", false);
  std::vector<MString> lines;
  // This order, not the order of creation, must match the golden file, because all blocks are
  // compared as one text.
  for (OPcmAudio* pcm : {voice, real, score}) pcm->WriteScript(lines);
  const std::string golden = dmReadGolden("pcm-blocks.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(BlockText(lines), golden);
}

// Both tools are needed by the tests below: ffmpeg encodes the files and ffprobe gives the reading
// they are compared with.
bool PcmJudgesPresent() {
  return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str());
}

// Half a second of noise at the rate and channels, in the codec and format.
std::string PcmFile(int rate, int channels, const std::string& codec, const std::string& format) {
  // An empty path means that the noise could not be made; it is handed on, and the callers assert
  // on it before using the file. The format doubles as the file extension, so "aiff" gives
  // ".aiff".
  const std::string wav = audiotest::NoiseWav(rate, channels, 0.5);
  if (wav.empty()) return std::string();
  return audiotest::FfmpegFile(wav, {"-c:a", codec, "-f", format}, "." + format);
}

std::map<std::string, std::string> PcmProbe(const std::string& path) {
  // Asks for the first audio stream and gets key=value lines without section marks, which
  // dmKeyValues turns into a map. A key that ffprobe leaves out makes the callers' at() throw.
  const std::string out = audiotest::Run(
      {audiotest::kFfprobe, "-v", "error", "-select_streams", "a:0", "-show_entries",
       "stream=channels,sample_rate,bits_per_sample,bit_rate,duration_ts", "-of", "default=nw=1", path});
  return dmKeyValues(out);
}

TEST_F(PcmAudio, WavAndAiffAssetsReadWhatFfprobeReads) {
  QM_REQUIRE_JUDGE(PcmJudgesPresent(), "ffmpeg and ffprobe");
  const struct {
    int rate, channels;
    const char* codec;
    const char* format;
    // The resolution decides the frame rate in which the duration is counted, so the rows mix NTSC
    // and PAL over both formats.
    resolution_t resolution;
  } rows[] = {
      {48000, 2, "pcm_s16le", "wav", kResolutionNTSC},  {96000, 6, "pcm_s24le", "wav", kResolutionPAL},
      {48000, 1, "pcm_s24le", "wav", kResolutionPAL},   {48000, 2, "pcm_s16be", "aiff", kResolutionPAL},
      {96000, 4, "pcm_s24be", "aiff", kResolutionNTSC},
  };
  for (const auto& row : rows) {
    const std::string path = PcmFile(row.rate, row.channels, row.codec, row.format);
    SCOPED_TRACE(path);
    ASSERT_FALSE(path.empty());
    const std::map<std::string, std::string> probe = PcmProbe(path);
    OPcmAudio* pcm = NewPcm(u"pcm", false);
    // Set before the path, so that the length read from the file is counted in the frames of this
    // row's resolution.
    pcm->SetResolution(row.resolution);
    ASSERT_TRUE(pcm->SetFilePath(MString::FromUtf8(path)));
    EXPECT_EQ(std::to_string(pcm->GetChannel()), probe.at("channels"));
    EXPECT_EQ(std::to_string(pcm->GetSamplingRate()), probe.at("sample_rate"));
    EXPECT_EQ(std::to_string(pcm->GetQuantization()), probe.at("bits_per_sample"));
    EXPECT_EQ(std::to_string(pcm->GetBitRate()), probe.at("bit_rate"));
    // For these files duration_ts counts samples. Half a second at 48000 is 24000 / 48000 = 0.5 s:
    // at 29.97 that is 14.985, rounded to 15, and at 25 it is 12.5, rounded up to 13. The asset's
    // total is one higher, 16 or 14.
    const double seconds = std::stod(probe.at("duration_ts")) / row.rate;
    const double fps = row.resolution == kResolutionPAL ? 25.0 : 29.97;
    EXPECT_EQ(pcm->GetDuration().GetTotalFrame() - 1, int32_t(std::floor(seconds * fps + 0.5)));
  }
}

// Refused paths keep the old one and say why; a place holder whose WAV
// breaks a DVD check stays a place holder and is told what differs.
TEST_F(PcmAudio, FilesThatBreakTheRulesAreRefused) {
  QM_REQUIRE_JUDGE(PcmJudgesPresent(), "ffmpeg and ffprobe");
  // Two kinds of refusal: a proper WAV file with a sampling rate that is not allowed, and a file
  // that is neither WAV nor AIFF.
  const std::string at44 = PcmFile(44100, 2, "pcm_s16le", "wav");
  const std::string mp2 = PcmFile(48000, 2, "mp2", "mp2");
  ASSERT_FALSE(at44.empty() || mp2.empty());
  const struct {
    std::string path;
    std::vector<std::string> errors;
  } rows[] = {
      {at44, {"Invalid sampling frequency.", "Failed to import audio file."}},
      {mp2, {"The file \"" + mp2 + "\" is not aiff or wave file format."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    OPcmAudio* pcm = NewPcm(u"pcm", false);
    // Gives the asset a path to lose. No file is made there; it only has to be found unchanged
    // after the refusal.
    pcm->SetFilePath(u"/old/path", false);
    dmMessageCapture messages;
    EXPECT_FALSE(pcm->SetFilePath(MString::FromUtf8(row.path)));
    EXPECT_EQ(pcm->GetFilePath().ToUtf8(), "/old/path");
    EXPECT_EQ(Texts(messages, 0), row.errors);
  }

  OPcmAudio* holder = NewPcm(u"holder");
  // The place holder accepts the 44100 Hz file at first. Its contents are checked when
  // SetPlaceHolder(false) tries to make it a real asset, which must fail and leave it a place
  // holder.
  ASSERT_TRUE(holder->SetFilePath(MString::FromUtf8(at44)));
  dmMessageCapture messages;
  EXPECT_FALSE(holder->SetPlaceHolder(false));
  EXPECT_TRUE(holder->IsPlaceHolder());
  const std::vector<std::string> warnings = Texts(messages, 1);
  // Searches among the warnings instead of comparing all of them, so further differences may be
  // reported too. The errors below must be exactly the one text.
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "The sampling rate of wave file \"" + at44 + "\" has changed."),
            warnings.end());
  EXPECT_EQ(Texts(messages, 0),
            std::vector<std::string>{"The wave file \"" + at44 + "\" is not DVD compliant."});
}

}  // namespace
