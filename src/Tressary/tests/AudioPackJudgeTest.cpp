// The AC-3 and DTS packs judged by ffmpeg: streams made by ffmpeg are
// packed over a video frame range; ffprobe must read the packs without a
// complaint, list the sub-streams with rising time stamps, and ffmpeg must
// copy back exactly the source frames of the multiplexed range. Our own
// reading of the packs checks sizes, pointers and time stamps.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "Ac3Stream.h"
#include "AudioPackSupport.h"
#include "DtsStream.h"
#include "HeaderWriterSet.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"
#include "VideoStream.h"
#include "VobuNode.h"

namespace {

using audiopack::kFfmpeg;
using audiopack::kFfprobe;
using filetest::TempFolder;

// The sources are made 2.0 s long, so the range ends inside each file and the packing has to stop
// by the frame count, not at the end of the file.
constexpr int32_t kVideoFrames = 45;  // 1.5 s at 29.97
// The start time in 90 kHz ticks (0.3 s). It is a whole number, so the first PTS can be compared
// with it exactly.
constexpr double kStart = 27000;

struct Source {
  std::string path;
  std::vector<int> sizes;  // the file's frames as ffprobe reads them
  std::string bytes;
  bool dts = false;
};

// The source frames first..last (inclusive) as one byte string.
std::string FramesOf(const Source& s, int first, int last) {
  // The offset of frame i. It also grows over the frames before first, which are skipped but must
  // be counted. A last beyond the file ends the result with the file's last frame.
  size_t at = 0;
  std::string out;
  for (int i = 0; i < static_cast<int>(s.sizes.size()) && i <= last; ++i) {
    if (i >= first) out += s.bytes.substr(at, static_cast<size_t>(s.sizes[static_cast<size_t>(i)]));
    at += static_cast<size_t>(s.sizes[static_cast<size_t>(i)]);
  }
  return out;
}

using audiopack::Probe;
using audiopack::ProbedStream;

// The streams `maps` names ("0:i:0x80"), each copied out of the VOB into
// a file of its format, by one ffmpeg.
std::vector<std::string> CopyOut(const std::string& vob, const std::vector<std::string>& maps,
                                 const std::vector<std::string>& formats, TempFolder& folder) {
  // Each group of -map, -c copy and -f applies to the output file that closes it, so one run
  // writes all the copies. Stream copy leaves the frames unencoded, which allows a comparison byte
  // for byte. maps and formats go together by index, and the results keep that order.
  std::vector<std::string> args = {kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", vob};
  std::vector<std::string> copies;
  for (size_t i = 0; i < maps.size(); ++i) {
    copies.push_back(folder.File("copy" + std::to_string(i) + "." + formats[i]));
    args.insert(args.end(), {"-map", maps[i], "-c", "copy", "-f", formats[i], copies.back()});
  }
  muxtest::RunToFiles(args, folder.File("copy.out"), folder.File("copy.err"));
  std::vector<std::string> out;
  for (const std::string& copy : copies) out.push_back(filetest::ReadAll(copy));
  return out;
}

struct Case {
  const char* name;
  bool dts;
  int channels;
  int bitRate;  // AC-3: bit/s; DTS: the frame size (1006 or 2013)
};

// One parameter is a list of streams that are packed together into one VOB, so an entry with two
// cases also tests the interleaving.
class AudioPackJudge : public ::testing::TestWithParam<std::vector<Case>> {};

TEST_P(AudioPackJudge, FfprobeListsTheStreamsAndFfmpegCopiesTheRangeBack) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffprobe");
  TempFolder folder;
  const std::vector<Case>& cases = GetParam();
  MuxScheduler scheduler;
  ASSERT_EQ(scheduler.SetPictureRate(30.0), 0);
  HeaderWriterSet writers;
  std::vector<Source> sources;
  std::vector<std::unique_ptr<AudioStream>> streams;
  // Each format counts its own streams from 1: an AC-3 stream listed after a DTS stream is still
  // AC-3 number 1, and the sub-stream ids below are derived from these numbers.
  int ac3Number = 0;
  int dtsNumber = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Source s;
    s.dts = c.dts;
    s.path = folder.File("source" + std::to_string(i) + (c.dts ? ".dts" : ".ac3"));
    if (c.dts) {
      s.bytes = audiopack::MakeDvdDts(folder.File(""), c.channels, c.bitRate, 2.0);
      ASSERT_FALSE(s.bytes.empty());
      filetest::WriteAll(s.path, s.bytes);
      s.sizes = audiopack::FrameSizes(s.path, "dts");
      streams.push_back(std::make_unique<dts_stream>(++dtsNumber));
    } else {
      ASSERT_TRUE(audiopack::MakeAudio(s.path, c.channels, 48000, 2.0,
                                       {"-c:a", "ac3", "-b:a", std::to_string(c.bitRate), "-f", "ac3"}));
      s.bytes = filetest::ReadAll(s.path);
      s.sizes = audiopack::FrameSizes(s.path, "ac3");
      streams.push_back(std::make_unique<Ac3Stream>(++ac3Number));
    }
    ASSERT_FALSE(s.sizes.empty());
    AudioStream& stream = *streams.back();
    stream.SetScheduler(&scheduler);
    stream.SetHeaderWriter(&writers);
    stream.SetPal(false);
    stream.SetFileCount(1);
    ASSERT_EQ(stream.AddFile(MString::FromUtf8(s.path).c_str(), 0, kVideoFrames, 0, kVideoFrames), 0);
    stream.SetNextTime(kStart);
    ASSERT_EQ(stream.Reset(), 0) << c.name;
    sources.push_back(s);
  }
  // PackAudioOnly takes plain pointers; streams keeps the ownership and must outlive them.
  std::vector<AudioStream*> raw;
  for (auto& s : streams) raw.push_back(s.get());
  int failure = -1;
  const std::string packs = audiopack::PackAudioOnly(raw, true, failure);
  ASSERT_EQ(failure, 0);
  ASSERT_FALSE(packs.empty());
  const std::string vob = folder.File("audio.vob");
  // The MPEG program end code closes the file. Its length is given because the text begins with
  // zero bytes and would otherwise be taken as empty. It goes into the file only, so packs stays a
  // multiple of 2048 for the loop below.
  filetest::WriteAll(vob, packs + std::string("\0\0\x01\xB9", 4));

  // Our reading: every pack 2048 bytes with a valid layout, the pointer on
  // a frame start, the PTS that of the pack's first frame.
  std::map<int, std::string> payloads;
  for (size_t at = 0; at < packs.size(); at += 2048) {
    const audiopack::AudioPack p =
        audiopack::ReadAudioPack(reinterpret_cast<const uint8_t*>(packs.data() + at));
    ASSERT_TRUE(p.valid) << "pack " << at / 2048;
    // Space left over in a pack is filled by fewer than 8 stuffing bytes or by padding of at least
    // 8. Two DTS frames of 1006 bytes, for example, leave 4 bytes, which become stuffing.
    EXPECT_LT(p.stuffing, 8);
    EXPECT_TRUE(p.padding == 0 || p.padding >= 8);
    // Payloads are joined per sub-stream in pack order, so interleaved streams come apart again
    // and each can be compared with its source as one string.
    payloads[p.substream] += p.payload;
  }

  std::string err;
  const auto probed = Probe(vob, folder, err);
  EXPECT_EQ(err, "");
  std::vector<std::string> maps, formats;
  for (size_t i = 0; i < cases.size(); ++i) {
    // AC-3 sub-streams start at 0x80 and DTS ones at 0x88, while stream numbers start at 1: the
    // second AC-3 stream is 0x80 + 2 - 1 = 0x81. The same lower-case hex text serves the -map
    // argument here and the lookup in probed below.
    const int id = (cases[i].dts ? 0x88 : 0x80) + streams[i]->GetStreamNumber() - 1;
    char idText[8];
    std::snprintf(idText, sizeof idText, "0x%x", id);
    maps.push_back("0:i:" + std::string(idText));
    formats.push_back(cases[i].dts ? "dts" : "ac3");
  }
  const std::vector<std::string> copies = CopyOut(vob, maps, formats, folder);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const AudioStream& stream = *streams[i];
    const int id = (cases[i].dts ? 0x88 : 0x80) + stream.GetStreamNumber() - 1;
    char idText[8];
    std::snprintf(idText, sizeof idText, "0x%x", id);
    ASSERT_TRUE(probed.count(idText)) << idText;
    const ProbedStream& p = probed.at(idText);
    EXPECT_EQ(p.codec, cases[i].dts ? "dts" : "ac3");
    ASSERT_FALSE(p.pts.empty());
    EXPECT_EQ(p.pts.front(), static_cast<int64_t>(kStart));
    for (size_t k = 1; k < p.pts.size(); ++k) EXPECT_GT(p.pts[k], p.pts[k - 1]);

    // The range: video frames 0 to 45 at 29.97 are the audio frames that
    // start before video frame 45 is over.
    const int ticks = cases[i].dts ? 960 : 2880;
    // A frame lasts 2880 ticks in AC-3 (1536 samples at 48 kHz) and 960 in DTS (512 samples).
    // Video frame 45 is over at 46 x 3003 = 138138 ticks; 47 x 2880 = 135360 lies before that, so
    // the AC-3 range is frames 0 to 47.
    const int last = audiopack::LastFrameUnder(kVideoFrames, ticks);
    const std::string expected = FramesOf(sources[i], 0, last);
    EXPECT_EQ(payloads[id].size(), expected.size());
    EXPECT_TRUE(payloads[id] == expected);
    const int64_t frames = last + 1;
    // The last time stamp must belong to a frame of the range. With 48 AC-3 frames it has to lie
    // below 27000 + 48 x 2880 = 165240.
    EXPECT_EQ(p.pts.back() < static_cast<int64_t>(kStart) + frames * ticks, true);
    const std::string& copied = copies[i];
    EXPECT_EQ(copied.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary data; the size
    // check before it gives the readable hint.
    EXPECT_TRUE(copied == expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, AudioPackJudge,
                         ::testing::Values(std::vector<Case>{{"ac3 1/0 192k", false, 1, 192000}},
                                           std::vector<Case>{{"ac3 2/0 448k", false, 2, 448000}},
                                           std::vector<Case>{{"ac3 5.1 384k", false, 6, 384000},
                                                             {"ac3 2/0 224k", false, 2, 224000}},
                                           std::vector<Case>{{"dts 2/0 1006", true, 2, 1006}},
                                           std::vector<Case>{{"dts 5.1 2013", true, 6, 2013},
                                                             {"ac3 5.1 448k", false, 6, 448000}}),
                         [](const ::testing::TestParamInfo<std::vector<Case>>& info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ, so the case names with their spaces and slashes cannot be
                           // used. The third entry becomes ac36ch384_and_ac32ch224.
                           std::string name;
                           for (const Case& c : info.param) {
                             if (!name.empty()) name += "_and_";
                             name += std::string(c.dts ? "dts" : "ac3") + std::to_string(c.channels) + "ch" +
                                     std::to_string(c.dts ? c.bitRate : c.bitRate / 1000);
                           }
                           return name;
                         });

// Gives the video stream the same VOBU at every call, so the whole clip counts as one VOBU. The
// node is public because the test sets its field range once the stream is open.
class AllFieldsJob : public MuxSchedulerJob {
 public:
  VobuNode* GetCurrentVobu() override { return &node; }
  double GetVobVideoEndPtm() override { return 0; }
  VobuNode node{nullptr, 1, 1, 1};
};

// A VOB of an MPEG-2 video and two AC-3 streams (2/0 at 192 kbit/s, 5.1 at
// 448 kbit/s) starting with the video: ffprobe reads the three streams
// without a complaint, the audio with rising time stamps from the video's
// first PTS, and ffmpeg copies back each stream's frames of the range.
TEST(AudioPackJudgeVob, VideoWithTwoAc3Streams) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffprobe");
  TempFolder folder;
  const std::string video = folder.File("clip.m2v");
  int status = -1;
  std::vector<std::string> args =
      muxtest::LavfiMpeg2Arguments("testsrc=size=720x480:rate=30000/1001", kVideoFrames, "6M");
  args.insert(args.end(), {"-g", "15", "-bf", "2", "-f", "mpeg2video", video});
  filetest::RunAndCapture(args, &status);
  ASSERT_EQ(status, 0);
  filetest::WriteAll(video, filetest::ReadAll(video) + std::string("\0\0\x01\xB7", 4));

  MuxScheduler scheduler;
  ASSERT_EQ(scheduler.SetPictureRate(30.0), 0);
  HeaderWriterSet writers;
  AllFieldsJob job;
  VideoStream stream(1);
  stream.SetVideoKind(1);
  ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 100000), 0);
  ASSERT_EQ(stream.Open(), 0);
  stream.SetMuxScheduler(&scheduler);
  stream.SetJob(&job);
  ASSERT_EQ(stream.Reset(), 0);
  // The field range includes both ends and covers every record of the stream: records 0 to 44
  // would give 1 to 45.
  job.node.SetFirstField(1);
  job.node.SetLastField(static_cast<uint32_t>(stream.GetLastRecord() - stream.GetFirstRecord() + 1));
  // Read after Reset and before any pack is made, so it is the time of the first picture; both
  // audio streams get it as their own start.
  const double start = stream.GetNextTime();

  const Case cases[] = {{"ac3 2/0 192k", false, 2, 192000}, {"ac3 5.1 448k", false, 6, 448000}};
  std::vector<Source> sources;
  std::vector<std::unique_ptr<Ac3Stream>> audio;
  for (const Case& c : cases) {
    Source s;
    s.path = folder.File("a" + std::to_string(audio.size()) + ".ac3");
    ASSERT_TRUE(audiopack::MakeAudio(s.path, c.channels, 48000, 2.0,
                                     {"-c:a", "ac3", "-b:a", std::to_string(c.bitRate), "-f", "ac3"}));
    s.bytes = filetest::ReadAll(s.path);
    s.sizes = audiopack::FrameSizes(s.path, "ac3");
    auto a = std::make_unique<Ac3Stream>(static_cast<int32_t>(audio.size()) + 1);
    a->SetScheduler(&scheduler);
    a->SetHeaderWriter(&writers);
    a->SetPal(false);
    a->SetFileCount(1);
    ASSERT_EQ(a->AddFile(MString::FromUtf8(s.path).c_str(), 0, kVideoFrames, 0, kVideoFrames), 0);
    a->SetNextTime(start);
    ASSERT_EQ(a->Reset(), 0);
    audio.push_back(std::move(a));
    sources.push_back(s);
  }

  // Audio goes when it is due within 12000 ticks (or the video is done),
  // video takes the other packs.
  std::string packs;
  double scr = 0;
  bool videoDone = false;
  // The first video pack asks for a time stamp; later ones do so only after a pack that returned
  // something other than 0.
  bool ptsWanted = true;
  std::vector<bool> audioDone(audio.size(), false);
  // The limit ends the loop if a stream never reports its end; the check of videoDone afterwards
  // then fails for the video.
  for (int n = 0; n < 20000; ++n) {
    // Picks the unfinished audio stream that is due first, the lower index on a tie. It stays -1
    // once all audio is done, and then the video gets the remaining packs.
    int chosen = -1;
    for (size_t i = 0; i < audio.size(); ++i) {
      if (!audioDone[i] &&
          (chosen < 0 || audio[i]->GetNextTime() < audio[static_cast<size_t>(chosen)]->GetNextTime()))
        chosen = static_cast<int>(i);
    }
    if (chosen < 0 && videoDone) break;
    if (chosen >= 0 && (videoDone || audio[static_cast<size_t>(chosen)]->GetNextTime() - scr < 12000)) {
      Ac3Stream& a = *audio[static_cast<size_t>(chosen)];
      const int result = a.MakePack(scr, 1);
      ASSERT_TRUE(result == 0 || result == 101 || result == 105) << result;
      // Both 101 and 105 end the stream, but only after 101 can there still be a last pack to
      // append; after 105 nothing is taken from the buffer.
      if (result != 0) audioDone[static_cast<size_t>(chosen)] = true;
      if (result != 105 && a.GetPayloadBytes() > 0)
        packs.append(reinterpret_cast<const char*>(a.GetPack()), 2048);
    } else {
      const int result = stream.MakePack(scr, ptsWanted);
      ASSERT_TRUE(result == 0 || result == 101 || result == 102 || result == 103) << result;
      packs.append(reinterpret_cast<const char*>(stream.GetPack()), 2048);
      ptsWanted = result != 0;
      // The pack that comes with 101 is the video's last and has already been appended above.
      videoDone = result == 101;
    }
    // The clock advances by one pack in every round, even when the audio stream ended without a
    // pack, so the SCR never repeats.
    scr += MuxScheduler::kNominalPackDuration;
  }
  ASSERT_TRUE(videoDone);
  const std::string vob = folder.File("av.vob");
  filetest::WriteAll(vob, packs + std::string("\0\0\x01\xB9", 4));

  std::string err;
  const auto probed = Probe(vob, folder, err);
  EXPECT_EQ(err, "");
  // ffprobe names the video by its whole start code, 0x1E0, but the audio in private stream 1 by
  // the sub-stream id alone.
  ASSERT_TRUE(probed.count("0x1e0"));
  EXPECT_EQ(probed.at("0x1e0").codec, "mpeg2video");
  const std::vector<std::string> copies = CopyOut(vob, {"0:i:0x80", "0:i:0x81"}, {"ac3", "ac3"}, folder);
  ASSERT_EQ(audio.size(), copies.size());
  for (size_t i = 0; i < audio.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    char idText[8];
    std::snprintf(idText, sizeof idText, "0x%x", 0x80 + static_cast<int>(i));
    ASSERT_TRUE(probed.count(idText));
    const ProbedStream& p = probed.at(idText);
    EXPECT_EQ(p.codec, "ac3");
    ASSERT_FALSE(p.pts.empty());
    EXPECT_EQ(p.pts.front(), static_cast<int64_t>(start));
    for (size_t k = 1; k < p.pts.size(); ++k) EXPECT_GT(p.pts[k], p.pts[k - 1]);
    const std::string expected = FramesOf(sources[i], 0, audiopack::LastFrameUnder(kVideoFrames, 2880));
    const std::string& copied = copies[i];
    EXPECT_EQ(copied.size(), expected.size());
    EXPECT_TRUE(copied == expected);
  }
}

}  // namespace
