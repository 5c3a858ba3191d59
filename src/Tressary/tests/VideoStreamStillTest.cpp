// Tests of the still-picture stream over stills made by ffmpeg at test
// time: the video buffer's size limits of MPEG-1 and MPEG-2 stills, the
// cut after the last sequence end code or the appended code, the packs of
// one still after another with the still hooks the scheduler reads, and the
// bound of the still list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"
#include "VideoStream.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

const std::string kEndCode("\0\0\x01\xB7", 4);

// One picture of ffmpeg's test pattern as an MPEG-1 or MPEG-2 elementary
// stream (ffmpeg writes no sequence end code); empty when ffmpeg failed.
std::string MakeStill(const std::string& path, bool mpeg1) {
  int status = -1;
  const std::string codec = mpeg1 ? "mpeg1video" : "mpeg2video";
  filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           std::string("testsrc=rate=30000/1001:size=") + (mpeg1 ? "352x240" : "720x480"),
                           "-frames:v", "1", "-c:v", codec, "-f", codec, path},
                          &status);
  return status == 0 ? filetest::ReadAll(path) : std::string();
}

class Stills : public ::testing::Test {
 protected:
  // A still stream of the files, opened on the first.
  void Make(const std::vector<std::string>& files) {
    stream = std::make_unique<VideoStream>(1);
    stream->SetStillMode(true);
    stream->SetVideoKind(5);
    stream->SetStillCapacity(static_cast<int32_t>(files.size()));
    for (const std::string& file : files)
      ASSERT_EQ(stream->AddStill(MString::FromUtf8(file).c_str(), 0, 2), 0);
    stream->SetMuxScheduler(&scheduler);
    ASSERT_EQ(stream->Open(), 0);
  }
  // Packs the current still to its end; its payload bytes.
  std::string PackAll() {
    std::string out;
    int result = 0;
    for (int pack = 0; pack < 200 && result == 0; ++pack) {
      result = stream->MakePack(0, pack == 0);
      EXPECT_TRUE(result == 0 || result == 101) << result;
      const uint8_t* p = stream->GetPack();
      const int32_t at = 23 + p[22];
      out.append(reinterpret_cast<const char*>(p + at), static_cast<size_t>(stream->GetPayloadBytes()));
    }
    EXPECT_EQ(result, 101);
    return out;
  }

  TempFolder folder;
  MuxScheduler scheduler;
  std::unique_ptr<VideoStream> stream;
};

TEST_F(Stills, SizeLimitsAndTheCutAfterTheLastEndCode) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  struct Case {
    const char* what;
    bool mpeg1;
    bool endCode;       // a sequence end code behind the picture
    int64_t fileBytes;  // zeros fill the file to this size (0: none)
    int result;
  };
  const Case cases[] = {
      {"MPEG-1 without end code", true, false, 0, 0},     {"MPEG-1 at the limit", true, true, 47104, 0},
      {"MPEG-1 over the limit", true, true, 47105, 21},   {"MPEG-2 at the limit", false, true, 237568, 0},
      {"MPEG-2 over the limit", false, true, 237569, 21},
  };
  for (const Case& c : cases) {
    MessageLog log;
    const std::string path = folder.File(c.mpeg1 ? "still.m1v" : "still.m2v");
    const std::string picture = MakeStill(path, c.mpeg1);
    ASSERT_FALSE(picture.empty()) << c.what;
    std::string bytes = picture + (c.endCode ? kEndCode : "");
    if (c.fileBytes > 0) bytes.resize(static_cast<size_t>(c.fileBytes), '\0');
    filetest::WriteAll(path, bytes);
    Make({path});
    EXPECT_EQ(stream->Reset(), c.result) << c.what;
    if (c.result == 21) {
      ASSERT_GE(log.messages.size(), 2u) << c.what;
      EXPECT_EQ(log.messages[log.messages.size() - 2],
                std::string("E: Still MPEG Video file is larger than Video buffer in DVD Spec(\"") +
                    (c.mpeg1 ? "still.m1v" : "still.m2v") + "\" has " + std::to_string(c.fileBytes) +
                    " bytes).")
          << c.what;
      EXPECT_EQ(log.messages.back(),
                "E: Please reduce the bitrate in ProjectSettings or make the source still image simpler.")
          << c.what;
      continue;
    }
    EXPECT_EQ(stream->GetStreamType(), c.mpeg1 ? 1 : 2) << c.what;
    // The picture and one end code are sent, nothing behind it.
    EXPECT_EQ(stream->GetStillSize(), static_cast<int64_t>(picture.size() + 4)) << c.what;
    EXPECT_EQ(PackAll(), picture + kEndCode) << c.what;
    EXPECT_TRUE(stream->IsLongStillSent() == false && stream->IsShortStill()) << c.what;
    EXPECT_EQ(stream->MakePack(0, false), 104) << c.what;
  }
}

TEST_F(Stills, OneStillAfterAnotherThenNone) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const std::string first = folder.File("a.m2v");
  const std::string second = folder.File("b.m1v");
  const std::string a = MakeStill(first, false);
  const std::string b = MakeStill(second, true);
  ASSERT_FALSE(a.empty() || b.empty());
  Make({first, second});
  // What the scheduler and the run see of the stills: each Reset leaves
  // one start mark, and the stills left to load.
  MuxVideoSegment* hooks = stream->VideoHooks();
  ASSERT_EQ(hooks, static_cast<MuxVideoSegment*>(stream.get()));
  ASSERT_EQ(stream->Reset(), 0);
  EXPECT_TRUE(hooks->HasStillsLeft());
  EXPECT_TRUE(stream->TakeStillStartMark());
  EXPECT_FALSE(stream->TakeStillStartMark());
  EXPECT_FALSE(hooks->IsStillSent());
  EXPECT_EQ(PackAll(), a + kEndCode);
  EXPECT_TRUE(hooks->IsStillSent());
  ASSERT_EQ(stream->Reset(), 0);
  EXPECT_FALSE(hooks->HasStillsLeft());
  EXPECT_TRUE(stream->TakeStillStartMark());
  EXPECT_EQ(MString(stream->GetFileName()), MString::FromUtf8(second));
  EXPECT_EQ(stream->GetStreamType(), 1);
  EXPECT_EQ(PackAll(), b + kEndCode);
  // The list is used up: nothing more is prepared.
  EXPECT_EQ(stream->Reset(), 0);
  EXPECT_FALSE(stream->TakeStillStartMark());
  EXPECT_EQ(stream->MakePack(0, false), 104);
}

// Motion video offers the scheduler no still hooks: it is scheduled as the
// plain case.
TEST(StillList, OnlyTheStillStreamOffersStillHooks) {
  VideoStream stream(1);
  EXPECT_EQ(stream.VideoHooks(), nullptr);
  stream.SetStillMode(true);
  EXPECT_EQ(stream.VideoHooks(), static_cast<MuxVideoSegment*>(&stream));
}

TEST(StillList, StillsBeyondTheAnnouncedCountAreRefused) {
  VideoStream stream(1);
  stream.SetStillMode(true);
  EXPECT_EQ(stream.AddStill(nullptr, 0, 1), 9);
  stream.SetSegmentCapacity(2);
  EXPECT_EQ(stream.AddFileSegment(u"/a.m2v", 0, 1, 0, 0, 0), 0);
  EXPECT_EQ(stream.AddFileSegment(u"/b.m2v", 1, 2, 0, 0, 0), 0);
  EXPECT_EQ(stream.AddFileSegment(u"/c.m2v", 2, 3, 0, 0, 0), 4);
  EXPECT_EQ(stream.GetStillCount(), 2);
  EXPECT_EQ(MString(stream.GetStillFile(1)), MString(u"/b.m2v"));
  EXPECT_EQ(MString(stream.GetFileName()), MString(u"/a.m2v"));
}

}  // namespace
