// Tests of the video stream's payloads over small videos and information
// files written in the test: the zero byte moved in front of a final
// sequence end code, the end of the stream at a VOBU node without fields,
// and damaged information (a GOP beyond the video, records out of order)
// ending with the GOP read error.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "FileSpec.h"
#include "MpegVideoData.h"
#include "MuxTestSupport.h"
#include "MuxScheduler.h"
#include "MuxSegmentHooks.h"
#include "VideoStream.h"
#include "VobuNode.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

using muxtest::Gop;

// Caption user data "CCDATA" with every flag set.
class FakeLine21 : public VideoLine21 {
 public:
  void PrepareGop(int32_t fields, int32_t) override { prepared.push_back(fields); }
  int32_t WriteUserData(uint8_t* destination) override {
    std::copy(kData, kData + 6, destination);
    return 6;
  }
  void GetFlags(int32_t flags[4]) override { std::fill(flags, flags + 4, 1); }
  void GetCaptionTimes(MString& first, MString& second) override {
    first = MString(u"00:00:01:00");
    second = MString(u"00:00:01:01");
  }
  static constexpr char kData[] = "CCDATA";
  std::vector<int32_t> prepared;
};

class OneNodeJob : public MuxSchedulerJob {
 public:
  VobuNode* GetCurrentVobu() override { return &node; }
  double GetVobVideoEndPtm() override { return 0; }
  VobuNode node{nullptr, 1, 1, 1};
};

class Payloads : public ::testing::Test {
 protected:
  // Writes a video of videoBytes bytes ending with a sequence end code and
  // records of two fields per GOP picture.
  void Write(const std::vector<Gop>& gops, size_t videoBytes) {
    video = folder.File("clip.m2v");
    fields = muxtest::WriteGopVideo(video, gops, videoBytes);
  }
  // Runs a new stream over one VOBU of every field; its payloads and
  // result (1000 + the code when the set-up fails).
  int Run(std::string& out, bool lastFieldZero = false, VideoLine21* line21 = nullptr,
          const std::function<void(int)>& afterPack = nullptr) {
    stream = std::make_unique<VideoStream>(1);
    for (int r : {stream->SetFile(MString::FromUtf8(video).c_str(), 0, 1000), stream->Open(),
                  stream->OpenVideoInfo(), stream->StartReading()}) {
      if (r != 0) return 1000 + r;
    }
    scheduler.SetPictureRate(30);
    stream->SetMuxScheduler(&scheduler);
    job.node.SetFirstField(1);
    job.node.SetLastField(lastFieldZero ? 0 : fields);
    stream->SetJob(&job);
    stream->SetLine21Inserter(line21);
    int result = 0;
    for (int pack = 0; pack < 10000 && result == 0 && !stream->IsStreamDone(); ++pack) {
      result = stream->FillPayload(2025);
      out.append(reinterpret_cast<const char*>(stream->GetPayload()),
                 static_cast<size_t>(stream->GetPayloadBytes()));
      if (afterPack) afterPack(pack);
    }
    return result;
  }

  TempFolder folder;
  std::string video;
  uint32_t fields = 0;
  MuxScheduler scheduler;
  OneNodeJob job;
  std::unique_ptr<VideoStream> stream;
};

TEST_F(Payloads, ZeroByteInFrontOfTheFinalEndCodeWhenThePacketLengthIsAMultipleOf256) {
  struct Case {
    uint32_t bytes;
    bool shifted;
  };
  // 4042: R = 5, no change; 2268: R = 256.
  for (const Case& c : {Case{4042, false}, Case{2268, true}}) {
    MessageLog log;
    Write({{0, c.bytes}}, c.bytes);
    std::string out;
    EXPECT_EQ(Run(out), -1) << c.bytes;
    std::string expected(c.bytes, '\x55');
    expected.replace(c.bytes - 4, 4, std::string("\0\0\x01\xB7", 4));
    if (c.shifted) expected.insert(c.bytes - 4, 1, '\0');
    EXPECT_EQ(out, expected) << c.bytes;
    const bool logged = !log.messages.empty() && log.messages.back() ==
                                                     "I:  1 byte zero is added just before Sequence End "
                                                     "Code, because packet_length is mutiple of 256.\n";
    EXPECT_EQ(logged, c.shifted) << c.bytes;
    EXPECT_TRUE(stream->EndsWithSequenceEnd());
  }
}

TEST_F(Payloads, NodeWithoutLastFieldEndsTheStream) {
  Write({{0, 3000}}, 3000);
  std::string out;
  EXPECT_EQ(Run(out, true), 0);
  EXPECT_TRUE(stream->IsStreamDone());
  EXPECT_TRUE(out.empty());
}

TEST_F(Payloads, DamagedInformationEndsWithTheGopReadError) {
  struct Case {
    std::vector<Gop> gops;
    size_t videoBytes;
  };
  // A GOP beyond the video's end; records whose next GOP lies before the
  // end of the first (out of order).
  const Case cases[] = {{{{0, 3000}, {3000, 5000}}, 6000}, {{{0, 3000}, {1000, 2000}}, 6000}};
  for (const Case& c : cases) {
    MessageLog log;
    Write(c.gops, c.videoBytes);
    std::string out;
    EXPECT_EQ(Run(out), 29) << c.gops[1].position;
    ASSERT_GE(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[log.messages.size() - 2].rfind("E:Can not read a GOP at ", 0), 0u);
    EXPECT_EQ(log.messages.back(),
              "E:  Please check the video stream (" + video + ") or the .vif file or re-generate them.");
  }
}

TEST_F(Payloads, Line21UserDataGoesBehindTheGopHeader) {
  MessageLog log;
  Write({{0, 3000}, {3000, 3000}}, 6000);
  FakeLine21 captions;
  scheduler.SetCellNo(1);
  std::string out;
  EXPECT_EQ(Run(out, false, &captions,
                [&](int pack) {
                  if (pack == 0) scheduler.SetCellNo(2);
                }),
            -1);
  const std::string video = std::string(6000, '\x55').replace(5996, 4, std::string("\0\0\x01\xB7", 4));
  // 20 + 8 bytes of each GOP, the user data, the rest of the GOP.
  std::string expected;
  for (int g = 0; g < 2; ++g)
    expected += video.substr(g * 3000, 28) + "CCDATA" + video.substr(g * 3000 + 28, 2972);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(captions.prepared, (std::vector<int32_t>{2, 2}));
  // The second GOP begins in cell 2 while captions ran in cell 1.
  EXPECT_NE(std::find(log.messages.begin(), log.messages.end(),
                      "E:Line21 at 00:00:01:00 or 00:00:01:01 is across the cell boundary(cell #1 and #2)."),
            log.messages.end());
  EXPECT_NE(
      std::find(log.messages.begin(), log.messages.end(),
                "I:  Warning : Line21 at 00:00:01:00 or 00:00:01:01 is across the cell boundary(cell #1 and "
                "#2).\n"),
      log.messages.end());
}

}  // namespace
