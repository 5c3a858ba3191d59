// Tests of the video stream's packs and times: the PES header with PTS,
// DTS and the P-STD extension, stuffing against padding, the pack results,
// the initial decoding delay and its fallbacks, and the buffer reports
// with their GOP dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "VideoStream.h"
#include "VobuNode.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;
using muxtest::Gop;

using muxtest::ScopedEnv;

class WholeVideoJob : public MuxSchedulerJob {
 public:
  VobuNode* GetCurrentVobu() override { return &node; }
  double GetVobVideoEndPtm() override { return 0; }
  VobuNode node{nullptr, 1, 1, 1};
};

uint32_t VideoPackBe16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// The 33-bit time of a PTS or DTS field.
int64_t TimeField(const uint8_t* p) {
  return (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22) |
         (static_cast<int64_t>(p[2] & 0xFE) << 14) | (static_cast<int64_t>(p[3]) << 7) | (p[4] >> 1);
}

class Packs : public ::testing::Test {
 protected:
  // A stream over a stand-in video of the GOPs, ready for its first pack.
  void Start(const std::vector<Gop>& gops, size_t videoBytes) {
    const std::string video = folder.File("clip.m2v");
    const uint32_t fields = muxtest::WriteGopVideo(video, gops, videoBytes);
    stream = std::make_unique<VideoStream>(1);
    ASSERT_EQ(stream->SetFile(MString::FromUtf8(video).c_str(), 0, 1000), 0);
    ASSERT_EQ(stream->Open(), 0);
    ASSERT_EQ(stream->OpenVideoInfo(), 0);
    ASSERT_EQ(stream->StartReading(), 0);
    scheduler.SetPictureRate(30);
    stream->SetMuxScheduler(&scheduler);
    job.node.SetFirstField(1);
    job.node.SetLastField(fields);
    stream->SetJob(&job);
  }

  TempFolder folder;
  MuxScheduler scheduler;
  WholeVideoJob job;
  std::unique_ptr<VideoStream> stream;
};

TEST_F(Packs, HeaderFillerAndResultByPayload) {
  struct Case {
    const char* what;
    uint32_t gopBytes;
    bool pts;
    bool pstd;
    int32_t payload;     // of the first pack
    uint32_t pesLength;  // PES_packet_length
    uint8_t flags;       // the second PES flag byte
    uint8_t headerLength;
    int32_t stuffing;  // 0xFF bytes behind the header fields
    int32_t padding;   // bytes of the closing padding packet
    int result;
  };
  const Case cases[] = {
      {"P-STD extension", 5000, true, true, 2012, 2028, 0xC1, 13, 0, 0, 0},
      {"PTS and DTS", 5000, true, false, 2015, 2028, 0xC0, 10, 0, 0, 0},
      {"no time stamps", 5000, false, false, 2025, 2028, 0x00, 0, 0, 0, 0},
      {"3 bytes of room", 2012, true, false, 2012, 2028, 0xC0, 13, 3, 0, 102},
      {"8 bytes of room", 2017, false, false, 2017, 2020, 0x00, 0, 0, 8, 101},
      {"7 bytes of room", 2018, false, false, 2018, 2028, 0x00, 7, 7, 0, 101},
  };
  for (const Case& c : cases) {
    // A further GOP behind the first keeps its last byte from ending the
    // stream.
    if (c.result == 102) {
      Start({{0, c.gopBytes}, {c.gopBytes, 3000}}, c.gopBytes + 3000);
    } else {
      Start({{0, c.gopBytes}}, c.gopBytes);
    }
    stream->SetPstdFlag(c.pstd);
    EXPECT_EQ(stream->MakePack(0, c.pts), c.result) << c.what;
    const uint8_t* pack = stream->GetPack();
    EXPECT_EQ(stream->GetPayloadBytes(), c.payload) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + 14), 4), std::string("\0\0\x01\xE0", 4))
        << c.what;
    EXPECT_EQ(VideoPackBe16(pack + 18), c.pesLength) << c.what;
    EXPECT_EQ(pack[20], 0x81) << c.what;
    EXPECT_EQ(pack[21], c.flags) << c.what;
    EXPECT_EQ(pack[22], c.headerLength) << c.what;
    const int32_t fieldBytes = (c.pts ? 10 : 0) + (c.pstd ? 3 : 0);
    if (c.pstd) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + 33), 3), "\x1E\x60\xE8") << c.what;
    }
    for (int32_t i = 0; i < c.stuffing; ++i) EXPECT_EQ(pack[23 + fieldBytes + i], 0xFF) << c.what << i;
    const int32_t payloadAt = 23 + fieldBytes + c.stuffing;
    EXPECT_EQ(pack[payloadAt], 0x55) << c.what;
    EXPECT_EQ(payloadAt + c.payload + c.padding, 2048) << c.what;
    if (c.padding == 8) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + 2040), 8),
                std::string("\0\0\x01\xBE\0\x02\xFF\xFF", 8))
          << c.what;
    }
    EXPECT_EQ(stream->IsLastPackPadded(), c.padding > 0) << c.what;
    EXPECT_TRUE(stream->PackWritten()) << c.what;
    EXPECT_FALSE(stream->GetPstdFlag()) << c.what;
  }
}

TEST_F(Packs, ExtensionInOnePackOnlyAndResultsThroughTheStream) {
  // Two GOPs in one VOBU: a GOP end inside the VOBU, then the stream end.
  Start({{0, 3000}, {3000, 3000}}, 6000);
  stream->SetPstdFlag(true);
  struct Step {
    bool pts;
    int32_t payload;
    int result;
  };
  const Step steps[] = {{true, 2012, 0}, {false, 988, 102}, {true, 2015, 0}, {false, 985, 101}};
  int extensions = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(stream->MakePack(0, s.pts), s.result);
    EXPECT_EQ(stream->GetPayloadBytes(), s.payload);
    const std::string pack(reinterpret_cast<const char*>(stream->GetPack()), 2048);
    if (pack.substr(21, 1) == "\xC1") ++extensions;
    if (pack.find("\x1E\x60\xE8") != std::string::npos) {
      EXPECT_EQ(pack.substr(33, 3), "\x1E\x60\xE8");
    }
  }
  EXPECT_EQ(extensions, 1);
}

// The warning at the stream's end for a last pack without a padding
// packet: given once with the track and file names, and silent for a
// padded last pack, when the job turns it off, when the next VOB
// continues this one, and for a stream that wrote no pack.
TEST_F(Packs, LastPackWarningWhenTheStreamGoes) {
  struct Case {
    const char* what;
    uint32_t gopBytes;
    bool noWarning;
    bool continued;
    bool pack;
    bool warned;
  };
  const Case cases[] = {
      {"stuffing", 2018, false, false, true, true},   {"padding", 2017, false, false, true, false},
      {"turned off", 2018, true, false, true, false}, {"continued", 2018, false, true, true, false},
      {"no pack", 2018, false, false, false, false},
  };
  for (const Case& c : cases) {
    MessageLog log;
    Start({{0, c.gopBytes}}, c.gopBytes);
    stream->SetAliasName(u"Track 1");
    if (c.noWarning) stream->NoLastPackWarning();
    scheduler.SetContinuedByNext(c.continued ? 1 : 0);
    if (c.pack) {
      ASSERT_EQ(stream->MakePack(0, false), 101) << c.what;
    }
    const std::string file = MString(stream->GetFileName()).ToUtf8();
    stream.reset();
    scheduler.SetContinuedByNext(0);
    const std::vector<std::string> expected = {
        "I:  Warning : The last pack in the last frame in the video doesn't have a padding packet.\n",
        "I:            Some player may not play that frame. To correct the problem, please re-encode the "
        "video data.\n",
        "I:            Track : <Track 1> , file : <" + file + ">\n", "I:\n"};
    EXPECT_EQ(log.messages, c.warned ? expected : std::vector<std::string>()) << c.what;
  }
}

TEST_F(Packs, PresentationAndDecodingTimes) {
  Start({{0, 3000}, {3000, 3000}}, 6000);
  stream->SetAnchorFields(2);
  stream->SetStartTimes();
  // 30 pictures a second from SCR 0: DTS 22254, PTS one picture later.
  ASSERT_EQ(stream->GetInitialDts(), 22254);
  EXPECT_EQ(stream->MakePack(0, true), 0);
  const uint8_t* pack = stream->GetPack();
  EXPECT_EQ(pack[23] >> 4, 3);
  EXPECT_EQ(pack[28] >> 4, 1);
  EXPECT_EQ(TimeField(pack + 23), 22254 + 3003);
  EXPECT_EQ(TimeField(pack + 28), 22254);
  // The second GOP's first pack: one picture later.
  EXPECT_EQ(stream->MakePack(0, false), 102);
  EXPECT_EQ(stream->MakePack(0, true), 0);
  EXPECT_EQ(TimeField(pack + 23), 22254 + 2 * 3003);
  EXPECT_EQ(TimeField(pack + 28), 22254 + 3003);
}

TEST(VideoTimes, InitialDelayAndStartTimes) {
  struct Case {
    const char* what;
    int tvRate;
    double scr;
    const char* vbvDelay;
    double initialDts;
    double startPts;
  };
  const Case cases[] = {
      {"25 pictures", 25, 0, nullptr, 22254, 25854},
      {"VBV_DELAY_PTS", 25, 0, "1", 18654, 22254},
      {"30 pictures", 30, 1000, nullptr, 23254, 26257},
      {"at most one picture", 25, -22254 + 3600, nullptr, 5000, 8600},
  };
  for (const Case& c : cases) {
    ScopedEnv env("VBV_DELAY_PTS", c.vbvDelay);
    MuxScheduler scheduler;
    scheduler.SetScr(c.scr);
    VideoStream stream(1);
    stream.SetMuxScheduler(&scheduler);
    stream.SetTvRate(c.tvRate);
    stream.SetAnchorFields(2);
    stream.SetStartTimes();
    EXPECT_EQ(stream.GetInitialDts(), c.initialDts) << c.what;
    EXPECT_EQ(stream.GetStartPts(), c.startPts) << c.what;
    EXPECT_EQ(stream.GetNextTime(), c.startPts) << c.what;
    EXPECT_EQ(stream.GetPacketPts(), c.startPts) << c.what;
    EXPECT_EQ(scheduler.GetFirstVideoTime(), static_cast<int>(c.startPts)) << c.what;
    EXPECT_EQ(scheduler.GetFirstDecodeTime(), c.initialDts) << c.what;
  }
}

TEST(VideoTimes, FirstLongStillStartsLater) {
  struct Case {
    int32_t frames;  // the still stream's mux range
    double initialDts;
  };
  // The whole time value is scaled, SCR included.
  for (const Case& c : {Case{3, (1000 + 22254) * 1.2}, Case{2, 1000 + 22254}}) {
    MuxScheduler scheduler;
    scheduler.SetScr(1000);
    VideoStream stream(1);
    stream.SetStillMode(true);
    ASSERT_EQ(stream.SetMuxRange(0, c.frames), 0);
    EXPECT_EQ(stream.IsLongStill(), c.frames > 2);
    stream.SetMuxScheduler(&scheduler);
    stream.SetTvRate(25);
    stream.SetAnchorFields(2);
    stream.SetStartTimes();
    EXPECT_DOUBLE_EQ(stream.GetInitialDts(), c.initialDts) << c.frames;
    EXPECT_DOUBLE_EQ(stream.GetStartPts(), c.initialDts + 3600) << c.frames;
  }
}

TEST(VideoTimes, CarriedStartValueFromTheParameterFile) {
  struct Case {
    const char* line;
    double initialDts;
    double startPts;
  };
  // A carried gap is the presentation start after the job's time base:
  // the previous video end (field 5) less the gap, 0 without that end, so
  // the video starts where the previous VOB's ended. A gap that leaves at
  // most a picture of delay (here a negative one) falls back to 5000.
  const Case cases[] = {{"V  1  30000  777\n", 26400, 30000},
                        {"V  1  30000  777  90090\n", 86490, 90090},
                        {"V  1  -3000  777\n", 5000, 8600}};
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string param = folder.File("mux.param");
    std::ofstream(param) << c.line;
    MuxScheduler scheduler;
    ASSERT_EQ(scheduler.SetParameterFile(MString::FromUtf8(param).c_str()), 0);
    ASSERT_EQ(scheduler.ReadParameterFile(), 0);
    VideoStream stream(1);
    stream.SetMuxScheduler(&scheduler);
    stream.SetTvRate(25);
    stream.SetAnchorFields(2);
    stream.SetStartTimes();
    EXPECT_EQ(stream.GetInitialDts(), c.initialDts) << c.line;
    EXPECT_EQ(stream.GetNextDtsValue(), c.initialDts) << c.line;
    EXPECT_EQ(stream.GetStartPts(), c.startPts) << c.line;
  }
}

TEST_F(Packs, UnderflowStopsUnlessTheVariableSaysZero) {
  struct Case {
    const char* value;
    int result;
  };
  for (const Case& c : {Case{"0", 0}, Case{nullptr, 21}, Case{"1", 21}}) {
    ScopedEnv env("EXIT_MUX_HIGH_BITRATE_ERR", c.value);
    MessageLog log;
    Start({{0, 3000}}, 3000);
    stream->SetAnchorFields(2);
    stream->SetStartTimes();
    // An SCR past the first picture's decoding time.
    const int result = stream->MakePack(30000, true);
    EXPECT_EQ(result, c.result) << (c.value ? c.value : "unset");
    auto has = [&](const std::string& text) {
      return std::find(log.messages.begin(), log.messages.end(), text) != log.messages.end();
    };
    EXPECT_TRUE(has("I:picture_type: I\n"));
    EXPECT_TRUE(has("I:picture_size: 3000 \n"));
    // 30 x 3000 x 16 / 2 records.
    EXPECT_TRUE(has("I:gop bitrate: 720000\n"));
    bool warned = false;
    for (const std::string& m : log.messages)
      warned = warned || m.rfind("W:Total bitrate too HIGH. Video buffer underflow (DTS=", 0) == 0;
    EXPECT_TRUE(warned);
  }
}

}  // namespace
