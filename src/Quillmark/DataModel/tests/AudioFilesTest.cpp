// AC-3 and DTS assets on ffmpeg's files, judged by ffprobe: the attributes
// and the length an asset reads, paths refused, place holders verified
// against their files (in use on a track or not), and assets that survive
// commit and reopen with readers made again on demand.
#include "dmAudioAssetTest.h"

#include "AudioTestSupport.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"

#include "ooKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kAudioDd = "/usr/bin/dd";

bool AudioJudgesPresent() {
  return qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
         qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()) &&
         qm::test::JudgeProgramPresent(kAudioDd.c_str());
}

// An AC-3 stream of a second of noise: rate, channels, bit rate and, when
// given, the audio service type (which ffmpeg writes as bsmod).
std::string AudioAc3File(int rate, int channels, const std::string& bitRate,
                         const std::string& service = "") {
  const std::string wav = audiotest::NoiseWav(rate, channels, 1.0);
  if (wav.empty()) return std::string();
  std::vector<std::string> options = {"-c:a", "ac3", "-b:a", bitRate};
  if (!service.empty()) options.insert(options.end(), {"-audio_service_type", service});
  options.insert(options.end(), {"-f", "ac3"});
  return audiotest::FfmpegFile(wav, options, ".ac3");
}

// The same stream with its 16-bit words byte-swapped.
std::string AudioSwabbed(const std::string& stream) {
  return audiotest::Made({kAudioDd, "if=" + stream, "of={out}", "conv=swab", "status=none"}, ".ac3");
}

// ffmpeg's DTS stream of a second of noise.
std::string AudioDtsFile(int channels, int bitRate) {
  const std::string wav = audiotest::NoiseWav(48000, channels, 1.0);
  if (wav.empty()) return std::string();
  return audiotest::FfmpegFile(
      wav, {"-c:a", "dca", "-strict", "-2", "-b:a", std::to_string(bitRate), "-f", "dts"}, ".dts");
}

// ffmpeg's DTS frames brought to a DVD frame size: FSIZE rewritten, each
// frame cut or padded; with crc the header's CRC flag is set as well.
std::string AudioDvdFrames(const std::string& stream, int size, bool crc = false) {
  std::string out;
  for (size_t at = 0; at + 8 <= stream.size();) {
    const auto byte = [&](size_t i) { return uint32_t(uint8_t(stream[at + i])); };
    const size_t own = ((byte(5) & 0x03) << 12 | byte(6) << 4 | byte(7) >> 4) + 1;
    std::string frame = stream.substr(at, own);
    at += own;
    const uint32_t fsize = uint32_t(size - 1);
    frame[5] = char((frame[5] & 0xFC) | (fsize >> 12));
    frame[6] = char((fsize >> 4) & 0xFF);
    frame[7] = char((frame[7] & 0x0F) | ((fsize & 0x0F) << 4));
    if (crc) frame[4] = char(frame[4] | 0x02);
    frame.resize(size_t(size), '\0');
    out += frame;
  }
  return out;
}

void AudioPutLittle(std::string& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

// The frames in a 16-bit stereo 48 kHz WAV file: one frame at the start of
// every 2048-byte slot, as 16-bit little-endian words.
std::string AudioDtsInWav(const std::string& frames, int size) {
  std::string data;
  for (size_t at = 0; at + size_t(size) <= frames.size(); at += size_t(size)) {
    std::string slot = frames.substr(at, size_t(size));
    slot.resize(2048, '\0');
    data += slot;
  }
  for (size_t i = 0; i + 1 < data.size(); i += 2) std::swap(data[i], data[i + 1]);
  std::string wav = "RIFF";
  AudioPutLittle(wav, uint32_t(36 + data.size()), 4);
  wav += "WAVEfmt ";
  AudioPutLittle(wav, 16, 4);
  AudioPutLittle(wav, 1, 2);
  AudioPutLittle(wav, 2, 2);
  AudioPutLittle(wav, 48000, 4);
  AudioPutLittle(wav, 192000, 4);
  AudioPutLittle(wav, 4, 2);
  AudioPutLittle(wav, 16, 2);
  wav += "data";
  AudioPutLittle(wav, uint32_t(data.size()), 4);
  return wav + data;
}

// What ffprobe reads in the file's first audio stream, the packets counted
// (size is the last packet's).
std::map<std::string, std::string> AudioProbe(const std::string& path, const std::string& format) {
  const std::string out = audiotest::Run(
      {audiotest::kFfprobe, "-v", "error", "-f", format, "-select_streams", "a:0", "-count_packets",
       "-show_entries", "packet=size:stream=channels,channel_layout,bit_rate,sample_rate,nb_read_packets",
       "-of", "default=nw=1", path});
  return dmKeyValues(out);
}

// The length of packets frames of samples each at 48 kHz, in frames of the
// resolution, rounded.
int32_t AudioFramesOf(const std::map<std::string, std::string>& probe, int samples, resolution_t resolution) {
  const double seconds = std::stod(probe.at("nb_read_packets")) * samples / 48000.0;
  return int32_t(std::floor(seconds * (resolution == kResolutionPAL ? 25.0 : 29.97) + 0.5));
}

class AudioFiles : public dmAudioAssetTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder.Path(name);
    filetest::WriteAll(path, bytes);
    return path;
  }
  // A real asset at the resolution, its path set with validation.
  template <class Audio>
  Audio* Read(Audio* audio, resolution_t resolution, const std::string& path) {
    audio->SetResolution(resolution);
    EXPECT_TRUE(audio->SetFilePath(MString::FromUtf8(path))) << path;
    return audio;
  }
};

// What each asset reads equals ffprobe's reading; the length is ffprobe's
// packet count in frames of the asset's rate, also after a change of
// resolution.
TEST_F(AudioFiles, AC3AssetsReadWhatFfprobeReads) {
  QM_REQUIRE_JUDGE(AudioJudgesPresent(), "ffmpeg, ffprobe and dd");
  // ffmpeg takes voice over for one channel only and karaoke for more.
  const struct {
    const char* what;
    std::string path;
    int32_t mode, bsmod;
    bool karaoke;
    resolution_t resolution;
  } rows[] = {
      {"1/0 at 96k, voice over", AudioAc3File(48000, 1, "96k", "vo"), 1, 7, false, kResolutionNTSC},
      {"2/0 at 192k, karaoke", AudioAc3File(48000, 2, "192k", "ka"), 2, 7, true, kResolutionPAL},
      {"3/2 with LFE at 448k, hearing impaired", AudioAc3File(48000, 6, "448k", "hi"), 7, 3, false,
       kResolutionNTSC},
      {"3/2 with LFE at 384k", AudioAc3File(48000, 6, "384k"), 7, 0, false, kResolutionPAL},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.path.empty());
    const std::map<std::string, std::string> probe = AudioProbe(row.path, "ac3");
    const bool lfe = probe.at("channel_layout").find(".1") != std::string::npos;
    for (const std::string& path : {row.path, AudioSwabbed(row.path)}) {
      OAC3Audio* audio = Read(NewAc3(u"ac3", false), row.resolution, path);
      EXPECT_EQ(audio->GetChannel(), row.mode);
      EXPECT_EQ(audio->GetBsmod(), row.bsmod);
      EXPECT_EQ(audio->IsKaraoke(), row.karaoke);
      EXPECT_EQ(audio->GetLFEOn(), lfe);
      EXPECT_EQ(std::to_string(audio->GetNumberOfChannels(true)), probe.at("channels"));
      EXPECT_EQ(std::to_string(audio->GetBitRate()), probe.at("bit_rate"));
      EXPECT_EQ(audio->GetDuration().GetTotalFrame() - 1, AudioFramesOf(probe, 1536, row.resolution));
      EXPECT_EQ(audio->GetStartTime().GetTotalFrame(), 1);
      const resolution_t other = row.resolution == kResolutionPAL ? kResolutionNTSC : kResolutionPAL;
      EXPECT_TRUE(audio->SetResolution(other));
      EXPECT_EQ(audio->GetDuration().GetTotalFrame() - 1, AudioFramesOf(probe, 1536, other));
    }
  }
}

TEST_F(AudioFiles, DtsAssetsReadWhatFfprobeReads) {
  QM_REQUIRE_JUDGE(AudioJudgesPresent(), "ffmpeg, ffprobe and dd");
  const struct {
    const char* what;
    int channels, bitRate, frameSize;
    int32_t acmod;
  } rows[] = {{"stereo at 754.5k", 2, 754500, 1006, 2}, {"5.1 at 1509.75k", 6, 1509750, 2013, 9}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string made = AudioDtsFile(row.channels, row.bitRate);
    ASSERT_FALSE(made.empty());
    const std::string frames = AudioDvdFrames(filetest::ReadAll(made), row.frameSize);
    const std::string bare = Write("bare.dts", frames);
    const std::map<std::string, std::string> probe = AudioProbe(bare, "dts");
    const bool lfe = probe.at("channel_layout").find(".1") != std::string::npos;
    const std::string inWav = Write("wrapped.wav", AudioDtsInWav(frames, row.frameSize));
    for (const std::string& path : {bare, inWav}) {
      SCOPED_TRACE(path);
      ODtsAudio* audio = Read(NewDts(u"dts", false), kResolutionPAL, path);
      EXPECT_EQ(audio->GetAcmod(), row.acmod);
      EXPECT_EQ(audio->GetLFEOn() != 0, lfe);
      EXPECT_EQ(std::to_string(audio->GetChannel() + audio->GetLFEOn()), probe.at("channels"));
      // The DVD rate of the frame size: size x 8 bits x 48000 / 512 samples.
      EXPECT_EQ(audio->GetBitRate(), std::stoi(probe.at("size")) * 750);
      EXPECT_EQ(audio->GetDuration().GetTotalFrame() - 1, AudioFramesOf(probe, 512, kResolutionPAL));
      EXPECT_TRUE(audio->SetResolution(kResolutionNTSC));
      EXPECT_EQ(audio->GetDuration().GetTotalFrame() - 1, AudioFramesOf(probe, 512, kResolutionNTSC));
    }
  }
}

// A refused path keeps the old one and says why; a place holder takes any
// path unopened.
TEST_F(AudioFiles, PathsThatBreakTheRulesAreRefused) {
  QM_REQUIRE_JUDGE(AudioJudgesPresent(), "ffmpeg, ffprobe and dd");
  const std::string at44 = AudioAc3File(44100, 2, "192k");
  const std::string dts = AudioDtsFile(2, 754500);
  ASSERT_FALSE(at44.empty() || dts.empty());
  const std::string withCrc = Write("crc.dts", AudioDvdFrames(filetest::ReadAll(dts), 1006, true));
  const std::string ffmpegSizes = dts;
  const std::string text = Write("text.ac3", "not audio at all");
  const struct {
    const char* what;
    bool ac3;
    std::string path;
    std::vector<std::string> errors;
  } rows[] = {
      {"AC-3 at 44.1 kHz", true, at44, {"Sampling frequency of AC-3 must be 48kHz(" + at44 + ")"}},
      {"not AC-3", true, text, {"Can't open file(" + text + ")."}},
      {"DTS with CRC words", false, withCrc, {withCrc + "(DTS) CRC should be off"}},
      {"DTS frames of no DVD size", false, ffmpegSizes, {ffmpegSizes + "(DTS) has invalid frame size"}},
      {"not DTS", false, text, {text + "(DTS) cannot be opened"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OAudio* real = row.ac3 ? static_cast<OAudio*>(NewAc3(u"real", false)) : NewDts(u"real", false);
    real->SetFilePath(u"/old/path", false);
    dmMessageCapture messages;
    EXPECT_FALSE(real->SetFilePath(MString::FromUtf8(row.path)));
    EXPECT_EQ(real->GetFilePath().ToUtf8(), "/old/path");
    EXPECT_EQ(Texts(messages, 0), row.errors);
    for (const auto& message : messages.messages) EXPECT_EQ(message.sender, static_cast<const void*>(real));

    OAudio* holder = row.ac3 ? static_cast<OAudio*>(NewAc3(u"holder")) : NewDts(u"holder");
    const int32_t rate = holder->GetBitRate();
    dmMessageCapture quiet;
    EXPECT_TRUE(holder->SetFilePath(MString::FromUtf8(row.path)));
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_EQ(holder->GetBitRate(), rate);
  }
}

// A place holder turned real is verified against its file: differences
// warn, and fail only while the asset is used on a track (a DTS bit rate
// never fails, a wrong AC-3 sampling rate always does).
TEST_F(AudioFiles, APlaceHolderTurnsRealOnlyWhenItsFileFits) {
  QM_REQUIRE_JUDGE(AudioJudgesPresent(), "ffmpeg, ffprobe and dd");
  const std::string stereo = AudioAc3File(48000, 2, "192k");
  const std::string at32 = AudioAc3File(32000, 2, "192k");
  const std::string dtsMade = AudioDtsFile(2, 754500);
  ASSERT_FALSE(stereo.empty() || at32.empty() || dtsMade.empty());
  const std::string dts = Write("stereo.dts", AudioDvdFrames(filetest::ReadAll(dtsMade), 1006));
  const auto ac3Mode = [](int32_t mode) {
    return [mode](OAudio* audio) { dynamic_cast<OAC3Audio*>(audio)->SetChannel(mode); };
  };
  // Stereo DTS without LFE at a rate of choice, in the arrangement.
  const auto dtsStereo = [](int32_t acmod, int32_t rate) {
    return [=](OAudio* audio) {
      auto* holder = dynamic_cast<ODtsAudio*>(audio);
      holder->SetAcmod(acmod);
      holder->SetLFEOn(0);
      holder->SetBitRate(rate);
    };
  };
  const std::string otherMode = "This AC3 has different audio coding mode(channel) [" + stereo + "].";
  const struct {
    const char* what;
    bool ac3;
    std::string path;
    std::function<void(OAudio*)> describe;
    bool onTrack, turnsReal;
    std::string warning, error;
  } rows[] = {
      {"AC-3 mode differs, unused", true, stereo, ac3Mode(7), false, true, otherMode, ""},
      {"AC-3 mode differs, on a track", true, stereo, ac3Mode(7), true, false, otherMode, ""},
      {"AC-3 at 32 kHz, unused", true, at32, ac3Mode(2), false, false, "",
       "Sampling rate is not 48kHz. [" + at32 + "]"},
      {"AC-3 at 32 kHz, on a track", true, at32, ac3Mode(2), true, false, "",
       "Sampling rate is not 48kHz. [" + at32 + "]"},
      {"DTS bit rate differs, on a track", false, dts, dtsStereo(2, 1509750), true, true,
       "This DTS has different bitrate. [" + dts + "]", ""},
      {"DTS arrangement differs, unused", false, dts, dtsStereo(3, 754500), false, true,
       "This DTS has different audio coding mode. [" + dts + "]", ""},
      {"DTS arrangement differs, on a track", false, dts, dtsStereo(3, 754500), true, false,
       "This DTS has different audio coding mode. [" + dts + "]", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OAudio* holder = row.ac3 ? static_cast<OAudio*>(NewAc3(u"holder")) : NewDts(u"holder");
    holder->SetFilePath(MString::FromUtf8(row.path), false);
    row.describe(holder);
    if (row.onTrack) {
      ASSERT_NE(PlayOnTrack(holder), nullptr);
    }
    EXPECT_EQ(holder->IsOnTrack(), row.onTrack);
    dmMessageCapture messages;
    EXPECT_EQ(holder->SetPlaceHolder(false), row.turnsReal);
    EXPECT_EQ(holder->IsPlaceHolder(), !row.turnsReal);
    const std::vector<std::string> warnings = Texts(messages, 1);
    const std::vector<std::string> errors = Texts(messages, 0);
    if (!row.warning.empty()) {
      EXPECT_NE(std::find(warnings.begin(), warnings.end(), row.warning), warnings.end());
    }
    EXPECT_EQ(errors, row.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.error});
    for (const auto& message : messages.messages) {
      EXPECT_EQ(message.page, 1);
      EXPECT_EQ(message.sender, nullptr);
    }
    if (!row.turnsReal) continue;
    // Turned real, the asset reads the file the verification analysed.
    const int32_t fileRate = row.ac3 ? 192000 : 754500;
    EXPECT_EQ(holder->GetBitRate(), fileRate);
    if (auto* dtsAsset = dynamic_cast<ODtsAudio*>(holder)) {
      EXPECT_EQ(dtsAsset->GetAcmod(), 2);
    }
    if (auto* ac3Asset = dynamic_cast<OAC3Audio*>(holder)) {
      EXPECT_EQ(ac3Asset->GetChannel(), 2);
    }
  }
}

// What an audio asset stores, as text, to compare across a reopen.
std::string AudioStored(OAudio* audio) {
  std::ostringstream text;
  text << audio->GetFilePath().ToUtf8() << " placeholder " << audio->IsPlaceHolder() << " rate "
       << audio->GetBitRate() << " type " << audio->GetAudioType() << " span " << audio->GetResolution()
       << "/" << audio->GetDropType() << "/" << audio->GetStartTime().GetTotalFrame() << "/"
       << audio->GetDuration().GetTotalFrame();
  if (auto* ac3 = dynamic_cast<OAC3Audio*>(audio))
    text << " ac3 " << ac3->GetChannel() << "/" << ac3->GetLFEOn() << "/" << ac3->GetBsmod();
  if (auto* dts = dynamic_cast<ODtsAudio*>(audio))
    text << " dts " << dts->GetChannel() << "/" << int(dts->GetLFEOn()) << "/" << dts->GetAcmod();
  return text.str();
}

TEST_F(AudioFiles, AssetsReadBackAfterReopeningAndOpenTheirFilesAgain) {
  QM_REQUIRE_JUDGE(AudioJudgesPresent(), "ffmpeg, ffprobe and dd");
  const std::string surround = AudioAc3File(48000, 6, "448k", "hi");
  const std::string dtsMade = AudioDtsFile(6, 1509750);
  ASSERT_FALSE(surround.empty() || dtsMade.empty());
  const std::string dts = Write("surround.dts", AudioDvdFrames(filetest::ReadAll(dtsMade), 2013));
  std::vector<std::pair<std::u16string, std::string>> stored;
  {
    OAC3Audio* ac3 = Read(NewAc3(u"realac3", false), kResolutionNTSC, surround);
    ODtsAudio* real = Read(NewDts(u"realdts", false), kResolutionPAL, dts);
    OAC3Audio* ac3Holder = NewAc3(u"holderac3");
    ac3Holder->SetBitRate(160000);
    ac3Holder->SetChannel(4);
    ac3Holder->SetBsmod(2);
    ODtsAudio* dtsHolder = NewDts(u"holderdts");
    dtsHolder->SetAcmod(6);
    dtsHolder->SetBitRate(377250);
    for (OAudio* audio : std::vector<OAudio*>{ac3, real, ac3Holder, dtsHolder}) {
      char16_t name[256];
      stored.emplace_back(audio->GetName(name), AudioStored(audio));
    }
  }
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  kept.clear();
  ASSERT_EQ(CloseFile(database), 0);
  database = OpenFile();
  ASSERT_TRUE(database);
  for (const auto& [name, text] : stored) {
    SCOPED_TRACE(text);
    ooStringKey key(kOElementNameId, name);
    auto* audio =
        dynamic_cast<OAudio*>(ooObj::FindObjectByKey(database.Get(), kOAudioClassId, key.GetZuzKey(), true));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(AudioStored(audio), text);
    if (audio->IsPlaceHolder()) continue;
    // The reopened asset's reader is made and opened on demand.
    EXPECT_TRUE(audio->GetFileDuration() == *audio->GetDurationRecord());
    dmMessageCapture messages;
    EXPECT_TRUE(audio->CheckFileExists(kMessageTargetGeneral));
    EXPECT_TRUE(messages.messages.empty());
  }
}

}  // namespace
