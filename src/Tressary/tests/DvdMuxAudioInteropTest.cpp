// Whole VOBs made by dvd_mux from ffmpeg's video with AC-3, DTS, MPEG audio
// and linear PCM streams, over one or two cells, judged by outside readers:
// ffprobe reads them without a word and lists each audio stream under its
// id with rising time stamps, ffmpeg copies (or, for linear PCM, decodes)
// back exactly the source frames of the multiplexed range, and libdvdread
// finds every VOBU's audio synchronisation pointing at a pack of its
// stream. Also two seamless jobs joined by their parameter file, and the
// audio stop time and gap of an interleaved VOB read by libdvdread.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(DvdMuxAudioInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AudioPackSupport.h"
#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"

namespace {

using filetest::TempFolder;

enum class Kind { kAc3, kDts, kMp2, kPcm };

struct Track {
  Kind kind;
  int channels;
  std::vector<std::string> codec;  // ffmpeg's arguments (not for DTS)
  int bits = 16;                   // linear PCM
  int rate = 48000;
};

struct AudioRunCase {
  const char* name;
  std::vector<Track> tracks;  // streams 1, 2 ...
  std::vector<int> cellStarts;
};

constexpr int kFrames = 90;  // 3 s at 29.97
constexpr double kSeconds = 3.6;

const char* Extension(const Track& t) {
  switch (t.kind) {
    case Kind::kAc3:
      return "ac3";
    case Kind::kDts:
      return "dts";
    case Kind::kMp2:
      return "mp2";
    case Kind::kPcm:
      return t.codec.back() == "aiff" ? "aif" : "wav";
  }
  return "";
}

// The id ffprobe gives a stream of the kind and number.
std::string ProbeId(Kind kind, int number) {
  const int base = kind == Kind::kAc3 ? 0x80 : kind == Kind::kDts ? 0x88 : kind == Kind::kMp2 ? 0x1C0 : 0xA0;
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", base + number - 1);
  return text;
}

// Whether the pack (2048 bytes) carries audio of the kind and number.
bool IsPackOf(const uint8_t* p, Kind kind, int number) {
  if (p[14] != 0 || p[15] != 0 || p[16] != 1) return false;
  if (kind == Kind::kMp2) return p[17] == 0xC0 + number - 1;
  if (p[17] != 0xBD) return false;
  const int base = kind == Kind::kAc3 ? 0x80 : kind == Kind::kDts ? 0x88 : 0xA0;
  return p[23 + p[22]] == base + number - 1;
}

struct Source {
  std::string path;
  std::string bytes;       // the coded frames (raw samples for PCM)
  std::vector<int> sizes;  // frame sizes (coded kinds)
};

// The raw sample format of a linear PCM track.
const char* RawFormat(const Track& t) { return t.bits == 24 ? "s24le" : "s16le"; }

Source MakeSource(const Track& t, TempFolder& folder, int number) {
  Source s;
  s.path = folder.File("a" + std::to_string(number) + "." + Extension(t));
  if (t.kind == Kind::kDts) {
    filetest::WriteAll(s.path, audiopack::MakeDvdDts(folder.File(""), t.channels, 1006, kSeconds));
    s.bytes = filetest::ReadAll(s.path);
    for (size_t at = 0; at + 1006 <= s.bytes.size(); at += 1006) s.sizes.push_back(1006);
    return s;
  }
  if (!audiopack::MakeAudio(s.path, t.channels, t.rate, kSeconds, t.codec)) return Source{};
  if (t.kind == Kind::kPcm) {
    // The samples as ffmpeg reads them from the WAV file.
    const std::string raw = folder.File("a" + std::to_string(number) + ".raw");
    muxtest::RunToFiles(
        {audiopack::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", s.path, "-f", RawFormat(t), raw},
        folder.File("raw.out"), folder.File("raw.err"));
    s.bytes = filetest::ReadAll(raw);
    return s;
  }
  s.bytes = filetest::ReadAll(s.path);
  s.sizes = audiopack::FrameSizes(s.path, t.kind == Kind::kAc3 ? "ac3" : "mp3");
  return s;
}

// The mux list line of an audio stream over the whole video.
std::string AudioLine(int number, const std::string& path, const Track& t, int frames = kFrames) {
  std::string line = "A\t" + std::to_string(number) + "\t00:00:00:00\t\"" + path +
                     "\"\t00:00:00:00\t00:00:00:00\t00:00:00:00\t" + muxrun::Time(frames - 1, 30) +
                     "\t\"track\"";
  // Linear PCM: channels, bits, rate, emphasis, mute, dynamic range X, Y.
  if (t.kind == Kind::kPcm) {
    line += "\t" + std::to_string(t.channels) + "\t" + std::to_string(t.bits) + "\t" +
            std::to_string(t.rate) + "\t0\t0\t4\t0";
  }
  return line + "\n";
}

// Stereo AC-3 at 192 kbit/s of pink noise: no two frames alike, so a
// repeated or lost frame shows.
bool MakeNoiseAc3(const std::string& path, double seconds) {
  int status = -1;
  filetest::RunAndCapture({audiopack::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "anoisesrc=d=" + std::to_string(seconds) + ":c=pink:r=48000:a=0.3", "-ac", "2",
                           "-c:a", "ac3", "-b:a", "192k", "-f", "ac3", path},
                          &status);
  return status == 0 && filetest::SizeOf(path) > 0;
}

class DvdMuxAudioJudge : public ::testing::TestWithParam<AudioRunCase> {};

TEST_P(DvdMuxAudioJudge, OutsideReadersReadTheAudio) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffprobe");
  const AudioRunCase& c = GetParam();
  ProfileGuard profile;
  filetest::MessageLog messages;
  TempFolder folder;
  const std::string video = folder.File("clip.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, kFrames).empty());
  std::string list = muxrun::VideoLine(video, kFrames - 1, 30);
  std::vector<Source> sources;
  for (size_t i = 0; i < c.tracks.size(); ++i) {
    sources.push_back(MakeSource(c.tracks[i], folder, static_cast<int>(i + 1)));
    ASSERT_FALSE(sources.back().bytes.empty()) << i;
    list += AudioLine(static_cast<int>(i + 1), sources.back().path, c.tracks[i]);
  }
  filetest::WriteAll(folder.File("mux.lst"), list);
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList(c.cellStarts, 30));
  MMuxArg arg;
  muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
  arg.m_lbnBase = 500;
  ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
  for (const std::string& m : messages.messages) EXPECT_NE(m[0], 'E') << m;
  const std::string vob = folder.File("out.vob");
  const std::string bytes = filetest::ReadAll(vob);
  ASSERT_EQ(bytes.size() % 2048, 0u);

  std::string err;
  const auto probed = audiopack::Probe(vob, folder, err);
  EXPECT_EQ(err, "");
  const navjudge::Judgement judged = navjudge::Judge(vob, 500);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  ASSERT_GE(judged.packs.size(), 3u);

  for (size_t i = 0; i < c.tracks.size(); ++i) {
    const Track& t = c.tracks[i];
    const Source& s = sources[i];
    const int number = static_cast<int>(i + 1);
    const std::string id = ProbeId(t.kind, number);
    SCOPED_TRACE("stream " + id);
    ASSERT_TRUE(probed.count(id)) << ::testing::PrintToString(probed.size());
    EXPECT_EQ(probed.at(id).codec, t.kind == Kind::kAc3   ? "ac3"
                                   : t.kind == Kind::kDts ? "dts"
                                   : t.kind == Kind::kMp2 ? "mp2"
                                                          : "pcm_dvd");
    const std::vector<int64_t>& pts = probed.at(id).pts;
    ASSERT_FALSE(pts.empty());
    for (size_t k = 1; k < pts.size(); ++k) EXPECT_GT(pts[k], pts[k - 1]);

    // The stream back from the VOB: the source's first frames, as many as
    // the video's time holds (within a frame).
    const char* format = t.kind == Kind::kAc3   ? "ac3"
                         : t.kind == Kind::kDts ? "dts"
                         : t.kind == Kind::kMp2 ? "mp2"
                                                : RawFormat(t);
    const std::string back = folder.File("back" + std::to_string(number));
    std::vector<std::string> args = {audiopack::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", vob, "-map",
                                     "0:i:" + id};
    if (t.kind != Kind::kPcm) args.insert(args.end(), {"-c", "copy"});
    args.insert(args.end(), {"-f", format, back});
    ASSERT_EQ(muxtest::RunToFiles(args, folder.File("back.out"), folder.File("back.err")), 0)
        << filetest::ReadAll(folder.File("back.err"));
    const std::string copied = filetest::ReadAll(back);
    // The range runs from audio frame 0 to the last frame that starts
    // before the last video frame is over.
    const int frameTicks = t.kind == Kind::kAc3   ? 2880
                           : t.kind == Kind::kDts ? 960
                           : t.kind == Kind::kMp2 ? 2160
                                                  : 150;
    const int expected = audiopack::LastFrameUnder(kFrames - 1, frameTicks) + 1;
    if (t.kind == Kind::kPcm) {
      // 80 samples a frame at 48 kHz, 160 at 96 kHz.
      EXPECT_EQ(copied.size(), static_cast<size_t>(expected) * (t.rate / 600) * (t.bits / 8) * t.channels);
    } else {
      size_t at = 0;
      int frames = 0;
      while (at < copied.size() && frames < static_cast<int>(s.sizes.size())) at += s.sizes[frames++];
      EXPECT_EQ(at, copied.size());
      EXPECT_EQ(frames, expected);
    }
    ASSERT_LE(copied.size(), s.bytes.size());
    EXPECT_TRUE(copied == s.bytes.substr(0, copied.size()));

    // A new cell's first pack of the stream starts with a whole frame (the
    // previous cell's last pack gave up its cut frame); MPEG audio packs
    // carry no pointer.
    for (size_t k = 1; k < judged.packs.size() && t.kind != Kind::kMp2; ++k) {
      if (judged.packs[k].dsi.dsi_gi.vobu_c_idn == judged.packs[k - 1].dsi.dsi_gi.vobu_c_idn) continue;
      for (size_t at = judged.packs[k].pack; at < bytes.size() / 2048; ++at) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 2048 * at;
        if (!IsPackOf(p, t.kind, number)) continue;
        const int pointer = p[23 + p[22] + 2] << 8 | p[23 + p[22] + 3];
        EXPECT_EQ(pointer, t.kind == Kind::kPcm ? 4 : 1) << "pack " << at;
        break;
      }
    }

    // MPEG audio: no pack holds a frame that starts at or after the start
    // of the next VOBU (the end of the pack's own VOBU).
    if (t.kind == Kind::kMp2) {
      size_t offset = 0;  // of the pack's payload in the stream
      size_t frame = 0;
      size_t frameAt = 0;  // where that frame starts
      int64_t firstPts = -1;
      uint32_t vobuEnd = 0;
      size_t nav = 0;
      for (size_t at = 0; at < bytes.size() / 2048; ++at) {
        if (nav < judged.packs.size() && judged.packs[nav].pack == at) {
          vobuEnd = judged.packs[nav++].pci.pci_gi.vobu_e_ptm;
          continue;
        }
        const auto* pk = reinterpret_cast<const uint8_t*>(bytes.data()) + 2048 * at;
        if (!IsPackOf(pk, t.kind, number)) continue;
        if (firstPts < 0) firstPts = audiopack::TimeField(pk + 23);
        const size_t length = static_cast<size_t>((pk[18] << 8 | pk[19]) - 3 - pk[22]);
        while (frame < s.sizes.size() && frameAt < offset + length) {
          if (frameAt >= offset) {
            EXPECT_LT(firstPts + static_cast<int64_t>(frame) * 2160, vobuEnd)
                << "frame " << frame << " in pack " << at;
          }
          frameAt += static_cast<size_t>(s.sizes[frame++]);
        }
        offset += length;
      }
      EXPECT_EQ(offset, copied.size());
    }

    // Every VOBU but the last points at a pack of this stream.
    for (size_t k = 0; k < judged.packs.size(); ++k) {
      const navjudge::NavPack& nav = judged.packs[k];
      const uint32_t sync = nav.dsi.synci.a_synca[i];
      if (k + 1 < judged.packs.size()) {
        EXPECT_NE(sync, 0u) << "NAV pack " << nav.pack;
      }
      if (sync == 0) continue;
      const size_t target = nav.pack + (sync & 0x7FFF);
      ASSERT_LT(target, bytes.size() / 2048) << "NAV pack " << nav.pack;
      EXPECT_TRUE(IsPackOf(reinterpret_cast<const uint8_t*>(bytes.data()) + 2048 * target, t.kind, number))
          << "NAV pack " << nav.pack << " -> " << target;
    }
  }
}

const std::vector<std::string> kAc3_192 = {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"};
const std::vector<std::string> kAc3_448 = {"-c:a", "ac3", "-b:a", "448k", "-f", "ac3"};
const std::vector<std::string> kMp2 = {"-c:a", "mp2", "-b:a", "224k", "-f", "mp2"};
const std::vector<std::string> kWav16 = {"-c:a", "pcm_s16le", "-f", "wav"};
const std::vector<std::string> kAiff24 = {"-c:a", "pcm_s24be", "-f", "aiff"};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DvdMuxAudioJudge,
    ::testing::Values(
        AudioRunCase{"ac3_stereo_two_cells", {{Kind::kAc3, 2, kAc3_192}}, {0, 45}},
        AudioRunCase{"ac3_two_streams", {{Kind::kAc3, 2, kAc3_448}, {Kind::kAc3, 6, kAc3_448}}, {0}},
        AudioRunCase{"dts_two_cells", {{Kind::kDts, 2, {}}}, {0, 45}},
        AudioRunCase{"mp2_and_ac3_two_cells", {{Kind::kMp2, 2, kMp2}, {Kind::kAc3, 1, kAc3_192}}, {0, 45}},
        AudioRunCase{"pcm_two_cells", {{Kind::kPcm, 2, kWav16}}, {0, 45}},
        AudioRunCase{"pcm_aiff_24bit_96k_mono", {{Kind::kPcm, 1, kAiff24, 24, 96000}}, {0}}),
    [](const ::testing::TestParamInfo<AudioRunCase>& info) { return info.param.name; });

// A linear PCM source shorter than the video whose data ends with part of
// a frame (48 samples past the last whole one): that part starts before
// the last picture ends, so every one of the source's samples comes back
// out of the VOB, as ffmpeg decodes it, in 16 and 24 bits.
TEST(DvdMuxAudioPcmEnd, EverySampleOfASourceEndingInPartOfAFrameArrives) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffprobe");
  struct Case {
    const char* name;
    Track track;
    double seconds;
  };
  const Case cases[] = {
      {"16 bits at 48 kHz", {Kind::kPcm, 2, kWav16}, 2.501},
      {"24 bits at 96 kHz", {Kind::kPcm, 2, kAiff24, 24, 96000}, 2.5005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Track& t = c.track;
    ProfileGuard profile;
    filetest::MessageLog messages;
    TempFolder folder;
    const std::string video = folder.File("clip.m2v");
    ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, kFrames).empty());
    const std::string source = folder.File(std::string("a1.") + Extension(t));
    ASSERT_TRUE(audiopack::MakeAudio(source, t.channels, t.rate, c.seconds, t.codec));
    const auto decode = [&](const std::vector<std::string>& input, const std::string& name) {
      std::vector<std::string> args = {audiopack::kFfmpeg, "-nostdin", "-v", "error", "-y"};
      args.insert(args.end(), input.begin(), input.end());
      args.insert(args.end(), {"-f", RawFormat(t), folder.File(name)});
      EXPECT_EQ(muxtest::RunToFiles(args, folder.File(name + ".out"), folder.File(name + ".err")), 0)
          << filetest::ReadAll(folder.File(name + ".err"));
      return filetest::ReadAll(folder.File(name));
    };
    const std::string samples = decode({"-i", source}, "source.raw");
    const size_t sampleBytes = static_cast<size_t>(t.channels * t.bits / 8);
    const size_t frameSamples = t.rate / 600;
    ASSERT_EQ(samples.size() / sampleBytes % frameSamples, 48u);
    filetest::WriteAll(folder.File("mux.lst"),
                       muxrun::VideoLine(video, kFrames - 1, 30) + AudioLine(1, source, t));
    filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, 30));
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    const std::string back = decode({"-i", folder.File("out.vob"), "-map", "0:i:0xa0"}, "back.raw");
    EXPECT_EQ(back.size() / sampleBytes, samples.size() / sampleBytes);
    EXPECT_TRUE(back == samples) << "the samples differ from the source's";
  }
}

// Two seamless jobs joined by their parameter file: the first ends its
// VOB seamlessly, the second continues it with the same AC-3 file from
// the video frame where the first stopped. The second VOB's audio carries
// on from the first's last frame: the two payloads joined are the source
// frames in order, without a gap or a repeat.
TEST(DvdMuxAudioSeamless, SecondJobContinuesTheAudio) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffprobe");
  ProfileGuard profile;
  filetest::MessageLog messages;
  TempFolder folder;
  const std::string audio = folder.File("a.ac3");
  ASSERT_TRUE(MakeNoiseAc3(audio, 2 * kSeconds));
  const std::string source = filetest::ReadAll(audio);
  const std::vector<int> sizes = audiopack::FrameSizes(audio, "ac3");
  std::string joined;
  for (int job = 0; job < 2; ++job) {
    SCOPED_TRACE("job " + std::to_string(job + 1));
    const std::string video = folder.File("clip" + std::to_string(job) + ".m2v");
    ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, kFrames).empty());
    const std::string range = "\"\t00:00:00:00\t00:00:00:00\t" + muxrun::Time(job * kFrames, 30) + "\t" +
                              muxrun::Time(job * kFrames + kFrames - 1, 30) + "\t\"track\"\n";
    filetest::WriteAll(folder.File("mux.lst"),
                       muxrun::VideoLine(video, kFrames - 1, 30) + "A\t1\t00:00:00:00\t\"" + audio + range);
    filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, 30));
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
    arg.m_outputFile = folder.Wide("out" + std::to_string(job) + ".vob");
    arg.m_parameterFile = folder.Wide("seamless.par");
    arg.m_seamlessFlags = job == 0 ? 2 : 1;
    arg.m_stripSeqEnd = job == 0 ? 1 : 0;
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    for (const std::string& m : messages.messages) EXPECT_NE(m[0], 'E') << m;
    const std::string vob = folder.File("out" + std::to_string(job) + ".vob");
    std::string err;
    const auto probed = audiopack::Probe(vob, folder, err);
    EXPECT_EQ(err, "");
    ASSERT_TRUE(probed.count("0x80"));
    const std::string back = folder.File("back" + std::to_string(job) + ".ac3");
    ASSERT_EQ(muxtest::RunToFiles({audiopack::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", vob, "-map",
                                   "0:i:0x80", "-c", "copy", "-f", "ac3", back},
                                  folder.File("back.out"), folder.File("back.err")),
              0);
    joined += filetest::ReadAll(back);
  }
  ASSERT_LE(joined.size(), source.size());
  EXPECT_TRUE(joined == source.substr(0, joined.size()));
  // Whole frames, as many as the two videos' time holds.
  size_t at = 0;
  int frames = 0;
  while (at < joined.size() && frames < static_cast<int>(sizes.size())) at += sizes[frames++];
  EXPECT_EQ(at, joined.size());
  // The first VOB stops short of its end and the second goes on with the
  // next frame (none twice), up to the last frame that starts before its
  // last video frame is over.
  EXPECT_EQ(frames, audiopack::LastFrameUnder(2 * kFrames - 1, 2880) + 1);
}

// An interleaved VOB that ends a seamless connection, given the main
// angle's parameter file: libdvdread finds the audio stop time and gap in
// every NAV pack.
TEST(DvdMuxAudioSeamless, InterleavedVobSetsTheAudioGap) {
  constexpr int kGapFrames = 100;
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffprobe");
  ProfileGuard profile;
  filetest::MessageLog messages;
  TempFolder folder;
  const std::string audio = folder.File("a.ac3");
  ASSERT_TRUE(MakeNoiseAc3(audio, 2 * kSeconds));
  const std::string video = folder.File("clip.m2v");
  ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, kGapFrames).empty());
  const std::string mp2 = folder.File("a.mp2");
  ASSERT_TRUE(
      audiopack::MakeAudio(mp2, 2, 48000, 2 * kSeconds, {"-c:a", "mp2", "-b:a", "224k", "-f", "mp2"}));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, 30));
  for (int job = 0; job < 2; ++job) {
    SCOPED_TRACE("job " + std::to_string(job + 1));
    filetest::WriteAll(folder.File("mux.lst"),
                       muxrun::VideoLine(video, kGapFrames - 1, 30) +
                           AudioLine(1, job == 0 ? mp2 : audio, Track{Kind::kAc3, 2, {}}, kGapFrames));
    MMuxArg arg;
    muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
    arg.m_outputFile = folder.Wide("out" + std::to_string(job) + ".vob");
    arg.m_parameterFile = folder.Wide("p" + std::to_string(job) + ".par");
    if (job == 1) arg.m_nextParameterFile = folder.Wide("p0.par");
    arg.m_interleaveNo = 1;
    arg.m_seamlessFlags = 2;
    arg.m_stripSeqEnd = 1;
    ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
    const std::string vob = folder.File("out" + std::to_string(job) + ".vob");
    const navjudge::Judgement judged = navjudge::Judge(vob, 0);
    ASSERT_FALSE(judged.packs.empty());
    // libdvdread reads the 32 audio time words as four per stream; ours are
    // the eight stop times (two words each) and then the eight gaps.
    auto word = [](const dsi_t& dsi, int k) {
      const auto& a = dsi.sml_pbi.vob_a[k / 4];
      const uint32_t w[4] = {a.stp_ptm1, a.stp_ptm2, a.gap_len1, a.gap_len2};
      return w[k % 4];
    };
    const uint32_t stop = word(judged.packs[0].dsi, 0);
    const uint32_t gap = word(judged.packs[0].dsi, 16);
    for (const navjudge::NavPack& p : judged.packs) {
      EXPECT_EQ(word(p.dsi, 0), stop) << "NAV pack " << p.pack;
      EXPECT_EQ(word(p.dsi, 16), gap) << "NAV pack " << p.pack;
    }
    if (job == 0) {
      // The main angle itself has no gap.
      EXPECT_EQ(stop, 0u);
      EXPECT_EQ(gap, 0u);
      continue;
    }
    // This angle's AC-3 frames end short of the main angle's MPEG audio
    // (here by half an AC-3 frame): the gap moves the times past the stop.
    EXPECT_GT(stop, 0u);
    EXPECT_GT(gap, 0u);
    EXPECT_LT(gap, 2880u);
    std::string err;
    const auto probed = audiopack::Probe(vob, folder, err);
    EXPECT_EQ(err, "");
    ASSERT_TRUE(probed.count("0x80"));
    // Frames before the stop time keep their times; from it on every
    // time carries the gap.
    const std::vector<int64_t>& pts = probed.at("0x80").pts;
    EXPECT_GE(pts.back(), static_cast<int64_t>(stop) + gap);
    for (int64_t t : pts) {
      const int64_t from = t >= static_cast<int64_t>(stop) ? t - stop - gap : stop - t;
      EXPECT_EQ(from % 2880, 0) << t;
    }
  }
}

}  // namespace

#endif
