// The sub-picture packs judged by ffprobe: units of two sub-picture
// streams packed into a program stream file must be read without a word
// as DVD subtitle streams 0x20 and 0x21, and libavcodec must decode each
// unit with our PTS and the display stop the unit carries.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"
#include "SubpictStream.h"

namespace {

using filetest::TempFolder;

using muxtest::kFfprobe;

TEST(SubpictPackJudge, FfprobeReadsTwoStreamsAndDecodesEachUnit) {
  QM_REQUIRE_JUDGE(::access(kFfprobe, X_OK) == 0, "ffprobe");
  TempFolder folder;
  MuxScheduler scheduler;
  auto video = std::make_unique<ElementStream>(1);
  video->SetMuxRange(0, 3000);
  ASSERT_EQ(scheduler.AddStream(1, 1, std::move(video)), 0);

  // Stream 1: two units; stream 2: one unit of several packs.
  struct UnitPlan {
    int number;
    int32_t start;
    double pts;
    uint16_t stop;
    size_t size;
  };
  const std::vector<UnitPlan> plan = {
      {1, 100, 90000, 290, 200}, {1, 400, 180000, 100, 300}, {2, 100, 90000, 290, 5000}};
  std::string packs;
  double scr = 1000;
  std::map<int, std::unique_ptr<SubpictStream>> streams;
  for (int number : {1, 2}) {
    auto stream = std::make_unique<SubpictStream>(number);
    stream->SetScheduler(&scheduler);
    int32_t count = 0;
    for (const UnitPlan& u : plan) count += u.number == number ? 1 : 0;
    stream->SetUnitSlots(count);
    for (size_t i = 0; i < plan.size(); ++i) {
      if (plan[i].number != number) continue;
      const std::string path = folder.File("unit" + std::to_string(i) + ".sup");
      filetest::WriteAll(path, muxtest::SpuUnit(plan[i].stop, plan[i].size));
      ASSERT_EQ(stream->AddUnit(MString::FromUtf8(path).c_str(), plan[i].start, plan[i].start + 200, 0), 0);
    }
    streams[number] = std::move(stream);
  }
  for (const UnitPlan& u : plan) {
    SubpictStream& stream = *streams[u.number];
    ASSERT_EQ(stream.Reset(), 0);
    stream.SetNextTime(u.pts);
    int result = 0;
    for (int n = 0; n < 10 && result != 101; ++n) {
      result = stream.MakePack(scr, n == 0);
      packs.append(reinterpret_cast<const char*>(stream.GetPack()), 2048);
      scr += MuxScheduler::kNominalPackDuration;
    }
    ASSERT_EQ(result, 101);
  }
  const std::string vob = folder.File("subpictures.vob");
  filetest::WriteAll(vob, packs + std::string("\0\0\x01\xB9", 4));

  const std::string out = folder.File("probe.txt");
  const std::string err = folder.File("probe.err");
  ASSERT_EQ(muxtest::RunToFiles({kFfprobe, "-v", "error", "-show_entries", "stream=index,codec_name,id",
                                 "-of", "compact=p=0:nk=1", vob},
                                out, err),
            0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  const std::string streamsText = filetest::ReadAll(out);
  EXPECT_NE(streamsText.find("dvd_subtitle|0x20"), std::string::npos) << streamsText;
  EXPECT_NE(streamsText.find("dvd_subtitle|0x21"), std::string::npos) << streamsText;

  // Every unit decoded: its PTS and the display stop it carries.
  ASSERT_EQ(muxtest::RunToFiles({kFfprobe, "-v", "error", "-show_frames", "-show_entries",
                                 "subtitle=pts,end_display_time", "-of", "compact=p=0:nk=1", vob},
                                out, err),
            0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  const std::string frames = filetest::ReadAll(out);
  std::multiset<std::string> decoded;
  std::istringstream lines(frames);
  for (std::string line; std::getline(lines, line);) decoded.insert(line);
  // pts in microseconds; the stop in milliseconds (ticks x 1024 / 90).
  std::multiset<std::string> expected;
  for (const UnitPlan& u : plan) {
    expected.insert(std::to_string(static_cast<int64_t>(u.pts / 90 * 1000)) + "|" +
                    std::to_string(u.stop * 1024 / 90));
  }
  EXPECT_EQ(decoded, expected) << frames;
}

}  // namespace
