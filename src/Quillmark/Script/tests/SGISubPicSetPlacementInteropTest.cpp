// A sub-picture set of an older script converted into a project and placed
// on a track, whose lists the track module writes and the VOB maker
// multiplexes with the real multiplexer: ffprobe finds one run of
// sub-picture packets for each picture, at the time the set placed it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(SGISubPicSetPlacementInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MSubPicSet.h"
#include "MVolManager.h"
#include "MuxListEncoder.h"
#include "MuxListVobRun.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptImporter.h"

namespace {

class SGISubPicSetPlacement : public MuxListVobRun {
 protected:
  // The presentation times of the VOB's packets of the stream ffprobe
  // selects ("v:0", "s:0"), in 90 kHz ticks.
  std::vector<int64_t> PlacementPts(const char* stream) const {
    const std::string out = folder.File("placed.out"), err = folder.File("placed.err");
    EXPECT_EQ(
        muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-select_streams", stream, "-show_packets",
                             "-show_entries", "packet=pts", "-of", "csv=p=0", folder.File("VTS_01_1.VOB")},
                            out, err),
        0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    std::vector<int64_t> times;
    std::istringstream lines(filetest::ReadAll(out));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line != "N/A") times.push_back(std::stoll(line));
    return times;
  }

  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
  CSGIScriptImporter importer;
};

TEST_F(SGISubPicSetPlacement, EachPictureIsMultiplexedAtItsPlacedTime) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffmpeg and ffprobe");
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, Encoded("main.m2v", "testsrc", 240), 0, 240);
  dmAddScene(track, At(0), u"Opening");

  // Pictures at 1, 3 and 5 seconds of the set, each shown for 20 frames.
  std::string pictures;
  for (const int second : {1, 3, 5}) {
    const MString file = Picture("p" + std::to_string(second) + ".bmp", 48, 24);
    pictures += "SubPic { StartTime = 00:00:0" + std::to_string(second) + ":00 FilePath = \"" +
                file.ToUtf8() +
                "\" DisplayStart { CmdStart = 00:00:00:00 } DisplayStop { CmdStart = 00:00:00:20 } }\n";
  }
  filetest::WriteAll(folder.File("set.scp"),
                     "QuillmarkDVD.Script.3\nSubPicSet S {\n StreamID 0 {\n" + pictures + " }\n}\n");
  const sgiimport::Imported imported = sgiimport::ReadPath(importer, folder.File("set.scp"));
  ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  auto* set = dynamic_cast<MSubPicSet*>(importer.GetRoot().FindMedia(u"S"));
  ASSERT_NE(set, nullptr);
  {
    CSGIConversionContext context(importer.GetRoot());
    ASSERT_TRUE(context.IsPublished());
    ASSERT_TRUE(set->ConvertInto(root, kNonDrop));
    // Placed half a second into the track.
    ASSERT_TRUE(set->PlaceOnTrack(track, At(15)));
  }
  ASSERT_TRUE(Make(track));
  ASSERT_TRUE(RunMakeVob(1));
  EXPECT_EQ(encoder.subPictures.load(), 3);

  const std::vector<int64_t> video = PlacementPts("v:0");
  ASSERT_FALSE(video.empty());
  const int64_t first = *std::min_element(video.begin(), video.end());
  // Every packet of a picture carries its time; one run of them for each.
  std::vector<int64_t> runs;
  for (const int64_t pts : PlacementPts("s:0"))
    if (runs.empty() || runs.back() != pts - first) runs.push_back(pts - first);
  EXPECT_EQ(runs, (std::vector<int64_t>{(15 + 30) * 3003, (15 + 90) * 3003, (15 + 150) * 3003}));
  EXPECT_EQ(std::set<int64_t>(runs.begin(), runs.end()).size(), runs.size());
}

}  // namespace

#endif
