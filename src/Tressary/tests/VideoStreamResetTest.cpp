// Tests of the motion video's start: a source video that carries Line 21
// caption user data (crafted behind its GOP headers) with and without a
// caption request, and a missing video information file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MpegStreamBuilder.h"
#include "MuxScheduler.h"
#include "VideoStream.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

bool HasResetMessage(const std::vector<std::string>& messages, const std::string& text) {
  return std::find(messages.begin(), messages.end(), text) != messages.end();
}

// Two units of 15 frames whose GOP headers are followed by caption user
// data of switch 1.
std::string CaptionedVideo() {
  mpegtest::StreamBuilder b;
  const std::string pairs("\xFF\x14\x2C\xFE\x80\x80", 6);
  for (int unit = 0; unit < 2; ++unit) {
    b.Unit("IBBPBBPBBPBBPBB", false, mpegtest::SequenceFields(),
           mpegtest::StreamBuilder::CaptionData(0x82, pairs));
  }
  b.EndCode();
  return b.bytes;
}

TEST(VideoReset, SourceLine21DataWithAndWithoutACaptionRequest) {
  struct Case {
    int lineSwitch;
    int result;
  };
  for (const Case& c : {Case{0, 33}, Case{1, 0}}) {
    TempFolder folder;
    const std::string video = folder.File("clip.m2v");
    filetest::WriteAll(video, CaptionedVideo());
    MessageLog log;
    MuxScheduler scheduler;
    VideoStream stream(1);
    stream.SetVideoKind(1);
    if (c.lineSwitch != 0) stream.SetLine21(c.lineSwitch, 0, u"/captions1.scc", u"/captions2.scc");
    ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 29), 0);
    ASSERT_EQ(stream.Open(), 0);
    stream.SetMuxScheduler(&scheduler);
    EXPECT_EQ(stream.Reset(), c.result) << c.lineSwitch;
    if (c.result == 33) {
      EXPECT_TRUE(HasResetMessage(
          log.messages, "I:  Please set line21_switch in Video Manager Editor or Video Title Set Editor.\n"));
      EXPECT_TRUE(HasResetMessage(
          log.messages, "I:    Because the source MPEG Video has line21 data already (" + video + ").\n"));
      EXPECT_EQ(MString(stream.GetMessageText()).ToUtf8(),
                "Source MPEG Video has line21 data already (" + video +
                    "), but you don't set line21_switch in Video Manager Editor or Video Title Set Editor");
    } else {
      // The captions of the source stay; none are inserted.
      EXPECT_EQ(stream.GetLine21Switch(), 0);
      EXPECT_TRUE(HasResetMessage(log.messages,
                                  "I:  Source MPEG Video already has line21 data  \"" + video + "\".\n"));
      EXPECT_EQ(stream.GetStreamType(), 2);
      EXPECT_EQ(stream.GetTvRate(), 30);
      EXPECT_EQ(stream.GetStartPts(), 22254 + 3003);
    }
  }
}

// A caption request whose file cannot be used stops the start with 33;
// a usable one sets up the inserter.
TEST(VideoReset, CaptionRequestWithAnUnusableFile) {
  for (const bool usable : {false, true}) {
    TempFolder folder;
    const std::string video = folder.File("clip.m2v");
    mpegtest::StreamBuilder b;
    for (int unit = 0; unit < 2; ++unit) b.Unit("IBBPBBPBBPBBPBB");
    b.EndCode();
    filetest::WriteAll(video, b.bytes);
    const std::string captions = folder.File("captions.txt");
    filetest::WriteAll(captions, usable ? "Quillmark_TXL V1.0 padding-for-the-head\n00:00:00:00 9420\n"
                                        : "Quillmark_TXL V1.0 padding-for-the-head\n00:00:00:00 94g0\n");
    const MString wide = MString::FromUtf8(captions);
    MessageLog log;
    MuxScheduler scheduler;
    VideoStream stream(1);
    stream.SetVideoKind(1);
    stream.SetLine21(1, 0, wide.c_str(), u"");
    ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 29), 0);
    ASSERT_EQ(stream.Open(), 0);
    stream.SetMuxScheduler(&scheduler);
    EXPECT_EQ(stream.Reset(), usable ? 0 : 33);
    const std::string text = " Cannot open line21 data file \"" + captions + ")\" \"\"";
    EXPECT_EQ(HasResetMessage(log.messages, "E:" + text), !usable);
    if (!usable) {
      EXPECT_EQ(MString(stream.GetMessageText()).ToUtf8(), text);
    }
  }
}

TEST(VideoReset, MissingVideoInformationStopsTheStart) {
  TempFolder folder;
  const std::string video = folder.File("clip.m2v");
  // Not MPEG video: no information file can be made for it.
  filetest::WriteAll(video, std::string(4096, '\x55'));
  MessageLog log;
  MuxScheduler scheduler;
  VideoStream stream(1);
  stream.SetVideoKind(1);
  ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 29), 0);
  ASSERT_EQ(stream.Open(), 0);
  stream.SetMuxScheduler(&scheduler);
  EXPECT_EQ(stream.Reset(), 29);
  EXPECT_FALSE(stream.PackWritten());
}

}  // namespace
