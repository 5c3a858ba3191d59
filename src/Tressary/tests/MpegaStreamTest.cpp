// Tests of the MPEG audio packetiser on layer II streams made by twolame
// and ffmpeg (stereo and mono, with and without CRC, two files in a row):
// ffprobe reads the packs without a complaint, ffmpeg copies back the
// frames of the range, and every pack keeps the DVD layout (a PTS exactly
// when a frame begins in it, the P-STD extension 1E 40 20 in the first
// pack, stuffing under 8 bytes else a padding packet). Also: no pack holds
// a frame that starts at or after the next VOBU's start, the reading error
// of a file that ends early, and the time check turned into a warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "AudioPackSupport.h"
#include "HeaderWriterSet.h"
#include "MpegaStream.h"
#include "MuxTestSupport.h"
#include "MuxScheduler.h"
#include "OutsideJudge.h"
#include "VobuNode.h"

namespace {

using audiopack::kFfmpeg;
using audiopack::kFfprobe;
using filetest::MessageLog;
using filetest::TempFolder;

constexpr char kTwolame[] = "/usr/bin/twolame";

// One MPEG audio pack as we read it back.
struct MpegPack {
  bool valid = false;
  int streamId = 0;
  int pesLength = 0;
  bool hasPts = false;
  bool hasExtension = false;
  std::string extension;
  int64_t pts = -1;
  int stuffing = 0;
  std::string payload;
  int padding = 0;
};

MpegPack ReadMpegPack(const uint8_t* pack) {
  MpegPack m;
  if (pack[3] != 0xBA || pack[14] != 0 || pack[15] != 0 || pack[16] != 1) return m;
  m.streamId = pack[17];
  m.pesLength = pack[18] << 8 | pack[19];
  m.hasPts = (pack[21] & 0xC0) == 0x80;
  m.hasExtension = (pack[21] & 0x01) != 0;
  const int length = pack[22];
  int fixed = 0;
  if (m.hasPts) {
    m.pts = audiopack::TimeField(pack + 23);
    fixed += 5;
  }
  if (m.hasExtension) {
    m.extension.assign(reinterpret_cast<const char*>(pack + 23 + fixed), 3);
    fixed += 3;
  }
  for (int i = 23 + fixed; i < 23 + length; ++i) m.stuffing += pack[i] == 0xFF ? 1 : 0;
  const int end = 20 + m.pesLength;
  m.payload.assign(reinterpret_cast<const char*>(pack + 23 + length), static_cast<size_t>(end - 23 - length));
  if (end < 2048) {
    if (pack[end + 3] != 0xBE || (pack[end + 4] << 8 | pack[end + 5]) != 2048 - end - 6) return m;
    m.padding = 2048 - end;
  }
  m.valid = true;
  return m;
}

class MpegaStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(scheduler.SetPictureRate(30.0), 0); }
  // An MP2 file: by twolame (crc: -p) or ffmpeg's encoder.
  std::string Make(const std::string& name, bool twolame, int channels, bool crc, double seconds) {
    const std::string path = folder.File(name);
    if (twolame) {
      const std::string wav = folder.File(name + ".wav");
      EXPECT_TRUE(audiopack::MakeAudio(wav, channels, 48000, seconds, {"-c:a", "pcm_s16le", "-f", "wav"}));
      std::vector<std::string> args = {kTwolame, "--quiet", "-b", channels == 1 ? "96" : "192"};
      if (crc) args.push_back("-p");
      args.push_back(wav);
      args.push_back(path);
      int status = -1;
      filetest::RunAndCapture(args, &status);
      EXPECT_EQ(status, 0);
    } else {
      EXPECT_TRUE(
          audiopack::MakeAudio(path, channels, 48000, seconds,
                               {"-c:a", "mp2", "-b:a", channels == 1 ? "96000" : "192000", "-f", "mp2"}));
    }
    return path;
  }
  std::vector<MpegPack> PackAll(MpegaStream& stream, int& failure, std::string* raw = nullptr) {
    const std::string packs = audiopack::PackAudioOnly({&stream}, true, failure);
    if (raw) *raw = packs;
    std::vector<MpegPack> read;
    for (size_t at = 0; at < packs.size(); at += 2048)
      read.push_back(ReadMpegPack(reinterpret_cast<const uint8_t*>(packs.data() + at)));
    return read;
  }
  void Prepare(MpegaStream& stream, int32_t files) {
    stream.SetScheduler(&scheduler);
    stream.SetHeaderWriter(&writers);
    stream.SetPal(false);
    stream.SetFileCount(files);
  }
  // The DVD layout of every pack; frame starts counted from the sizes.
  static void ExpectLayout(const std::vector<MpegPack>& packs, int streamId) {
    for (size_t k = 0; k < packs.size(); ++k) {
      SCOPED_TRACE(k);
      ASSERT_TRUE(packs[k].valid);
      EXPECT_EQ(packs[k].streamId, streamId);
      EXPECT_LT(packs[k].stuffing, 8);
      EXPECT_EQ(packs[k].pesLength == 2028, packs[k].padding == 0);
      EXPECT_EQ(packs[k].hasExtension, k == 0);
      if (k == 0) {
        EXPECT_EQ(packs[k].extension, std::string("\x1E\x40\x20", 3));
      }
    }
  }
  static std::string Frames(const std::string& bytes, const std::vector<int>& sizes, int first, int last) {
    size_t at = 0;
    std::string out;
    for (int i = 0; i <= last && i < static_cast<int>(sizes.size()); ++i) {
      if (i >= first) out += bytes.substr(at, static_cast<size_t>(sizes[static_cast<size_t>(i)]));
      at += static_cast<size_t>(sizes[static_cast<size_t>(i)]);
    }
    return out;
  }
  TempFolder folder;
  MuxScheduler scheduler;
  HeaderWriterSet writers;
};

TEST_F(MpegaStreamTest, FfprobeReadsThePacksAndFfmpegCopiesTheRangeBack) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffprobe");
  QM_REQUIRE_JUDGE(::access(kTwolame, X_OK) == 0, "twolame");
  struct Case {
    const char* name;
    bool twolame;
    int channels;
    bool crc;
  };
  const Case cases[] = {{"twolame stereo crc", true, 2, true},
                        {"twolame mono", true, 1, false},
                        {"ffmpeg stereo", false, 2, false},
                        {"ffmpeg mono", false, 1, false}};
  // Our packs of each case, judged after the loop: ffmpeg copies every
  // case back in one run.
  std::vector<std::string> vobs, expectations;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "a" + std::to_string(vobs.size());
    const std::string path = Make(name + ".mp2", c.twolame, c.channels, c.crc, 2.0);
    const std::vector<int> sizes = audiopack::FrameSizes(path, "mp3");
    ASSERT_FALSE(sizes.empty());
    MpegaStream stream(2);
    Prepare(stream, 1);
    ASSERT_EQ(stream.AddFile(MString::FromUtf8(path).c_str(), 0, 45, 0, 45), 0);
    stream.SetNextTime(27000);
    stream.SetPstdFlag(1);
    ASSERT_EQ(stream.Reset(), 0);
    int failure = -1;
    std::string raw;
    const std::vector<MpegPack> packs = PackAll(stream, failure, &raw);
    ASSERT_EQ(failure, 0);
    ExpectLayout(packs, 0xC1);
    const int last = audiopack::LastFrameUnder(45, 2160);
    const std::string expected = Frames(filetest::ReadAll(path), sizes, 0, last);
    std::string payload;
    for (const MpegPack& p : packs) payload += p.payload;
    EXPECT_TRUE(payload == expected);
    // A PTS exactly where a frame begins, on the 2160-tick grid.
    size_t at = 0;
    int frame = 0;
    int64_t frameStart = 0;
    for (const MpegPack& p : packs) {
      const int64_t end = static_cast<int64_t>(at + p.payload.size());
      bool begins = false;
      while (frame <= last && frameStart < end) {
        if (frameStart >= static_cast<int64_t>(at) && !begins) {
          begins = true;
          EXPECT_EQ(p.pts, 27000 + frame * 2160);
        }
        if (frameStart + sizes[static_cast<size_t>(frame)] > end) break;
        frameStart += sizes[static_cast<size_t>(frame)];
        frame += 1;
      }
      EXPECT_EQ(p.hasPts, begins);
      at = static_cast<size_t>(end);
    }

    vobs.push_back(folder.File(name + ".vob"));
    filetest::WriteAll(vobs.back(), raw + std::string("\0\0\x01\xB9", 4));
    expectations.push_back(expected);
  }
  std::vector<std::string> copyArgs = {kFfmpeg, "-nostdin", "-v", "error", "-y"};
  for (const std::string& vob : vobs) copyArgs.insert(copyArgs.end(), {"-i", vob});
  for (size_t i = 0; i < vobs.size(); ++i) {
    copyArgs.insert(copyArgs.end(),
                    {"-map", std::to_string(i), "-c", "copy", "-f", "mp2", vobs[i] + ".copy.mp2"});
  }
  ASSERT_EQ(muxtest::RunToFiles(copyArgs, folder.File("copy.out"), folder.File("copy.err")), 0);
  for (size_t i = 0; i < vobs.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string err = folder.File("probe.err");
    const std::string out = folder.File("probe.out");
    ASSERT_EQ(muxtest::RunToFiles({kFfprobe, "-v", "error", "-show_entries", "stream=id,codec_name", "-of",
                                   "compact=p=0:nk=1", vobs[i]},
                                  out, err),
              0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    EXPECT_NE(filetest::ReadAll(out).find("mp2|0x1c1"), std::string::npos) << filetest::ReadAll(out);
    const std::string copied = filetest::ReadAll(vobs[i] + ".copy.mp2");
    EXPECT_EQ(copied.size(), expectations[i].size());
    EXPECT_TRUE(copied == expectations[i]);
  }
}

// Video frames 0 to 20 of the first file (MPEG frames 0 to 27), then the
// second file from its start: the frames follow each other without a gap.
TEST_F(MpegaStreamTest, TwoFilesInARow) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
  const std::string a = Make("first.mp2", false, 2, false, 1.0);
  const std::string b = Make("second.mp2", false, 2, false, 1.0);
  const std::vector<int> sizesA = audiopack::FrameSizes(a, "mp3");
  const std::vector<int> sizesB = audiopack::FrameSizes(b, "mp3");
  MpegaStream stream(1);
  Prepare(stream, 2);
  ASSERT_EQ(stream.AddFile(MString::FromUtf8(a).c_str(), 0, 20, 0, 20), 0);
  ASSERT_EQ(stream.AddFile(MString::FromUtf8(b).c_str(), 20, 40, 0, 20), 0);
  stream.SetNextTime(27000);
  ASSERT_EQ(stream.Reset(), 0);
  int failure = -1;
  const std::vector<MpegPack> packs = PackAll(stream, failure);
  ASSERT_EQ(failure, 0);
  std::string payload;
  for (const MpegPack& p : packs) payload += p.payload;
  // 60060 = 27 x 2160 + 1740: the first file ends more than half a frame
  // after its frame 27 began, so its frame 28 is played too; the second
  // file then starts one frame late on the time line (at 62640) and gives
  // its frames 0 to 28, every one that starts before video frame 40 is
  // over (123123).
  const std::string expected =
      Frames(filetest::ReadAll(a), sizesA, 0, 28) + Frames(filetest::ReadAll(b), sizesB, 0, 28);
  EXPECT_EQ(payload.size(), expected.size());
  EXPECT_TRUE(payload == expected);
}

// VOBUs of 0.5 s: no pack holds a frame that starts at or after the start
// of the VOBU following the one of its first frame.
TEST_F(MpegaStreamTest, NoPackReachesIntoTheNextVobu) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
  const std::string path = Make("v.mp2", false, 2, false, 2.0);
  std::vector<std::unique_ptr<VobuNode>> nodes;
  for (uint32_t i = 0; i < 5; ++i) {
    nodes.push_back(std::make_unique<VobuNode>(nullptr, i + 1, 1, 1));
    nodes.back()->SetStartPtm(27000 + i * 45045);
    nodes.back()->SetEndPtm(27000 + (i + 1) * 45045);
    if (i > 0) nodes[i - 1]->SetNext(nodes.back().get());
  }
  MpegaStream stream(1);
  Prepare(stream, 1);
  ASSERT_EQ(stream.AddFile(MString::FromUtf8(path).c_str(), 0, 45, 0, 45), 0);
  stream.SetNextTime(27000);
  ASSERT_EQ(stream.Reset(), 0);
  stream.SetCurrentVobu(nodes[0].get());
  int failure = -1;
  const std::vector<MpegPack> packs = PackAll(stream, failure);
  ASSERT_EQ(failure, 0);
  // ffmpeg's frames are all 576 bytes: frame k starts at byte 576 k of the
  // payloads and at 27000 + 2160 k.
  int closedEarly = 0;
  int64_t at = 0;
  for (const MpegPack& p : packs) {
    ASSERT_TRUE(p.valid);
    const int64_t end = at + static_cast<int64_t>(p.payload.size());
    const int64_t firstFrame = (at + 575) / 576;
    const int64_t lastFrame = (end - 1) / 576;
    if (firstFrame <= lastFrame) {
      EXPECT_EQ(p.pts, 27000 + firstFrame * 2160);
      const int64_t vobuEnd = 27000 + ((p.pts - 27000) / 45045 + 1) * 45045;
      EXPECT_LT(27000 + lastFrame * 2160, vobuEnd);
    } else {
      EXPECT_FALSE(p.hasPts);
    }
    closedEarly += p.padding > 0 ? 1 : 0;
    at = end;
  }
  EXPECT_GE(closedEarly, 2);
}

TEST_F(MpegaStreamTest, FileEndingEarlyIsAReadingError) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
  const std::string path = Make("short.mp2", false, 2, false, 20.0);
  MpegaStream stream(1);
  Prepare(stream, 1);
  ASSERT_EQ(stream.AddFile(MString::FromUtf8(path).c_str(), 0, 500, 0, 500), 0);
  stream.SetNextTime(27000);
  ASSERT_EQ(stream.Reset(), 0);
  const int total = static_cast<int>(audiopack::FrameSizes(path, "mp3").size());
  std::filesystem::resize_file(path, 576 * 10);
  MessageLog log;
  int failure = -1;
  PackAll(stream, failure);
  EXPECT_EQ(failure, 29);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages.back(),
            "E:Main stream reading error at frame = 11 of " + std::to_string(total) + " \"" + path + "\".\n");
}

TEST_F(MpegaStreamTest, PtsNotAfterScrIsAWarningWhenTheVariableIsZero) {
  QM_REQUIRE_JUDGE(audiopack::HaveJudges(), "ffmpeg");
  const std::string path = Make("late.mp2", false, 2, false, 0.5);
  for (const char* value : {"0", "1"}) {
    SCOPED_TRACE(value);
    const muxtest::ScopedEnv exitOnLateAudio("EXIT_MUX_HIGH_BITRATE_ERR", value);
    MessageLog log;
    MpegaStream stream(1);
    Prepare(stream, 1);
    ASSERT_EQ(stream.AddFile(MString::FromUtf8(path).c_str(), 0, 10, 0, 10), 0);
    stream.SetNextTime(27000);
    ASSERT_EQ(stream.Reset(), 0);
    const int result = stream.MakePack(30000, 1);
    EXPECT_EQ(result, value[0] == '0' ? 0 : 21);
    bool warned = false;
    for (const std::string& m : log.messages)
      warned = warned || m.find("Audio(1) PTS(27000) is less than SCR(30000)") != std::string::npos;
    EXPECT_TRUE(warned);
  }
}

}  // namespace
