// A multi-angle cell block of an older script converted into a project:
// the tracks of its two members become angle plays of the block's track,
// angle k playing member k's video whatever the order of the scene's
// entries, and the block's cells play the scene and its angle scenes by
// number; a block with more members than angles is refused. The track's
// lists, written by the track module and handed to the VOB maker with the
// real multiplexer and interleaver, give a VOB that ffprobe reads without
// a word and whose navigation packs libdvdread reads for every angle.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(SGIAngleTrackInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "MProgram.h"
#include "MVideo.h"
#include "MVideoTitle.h"
#include "MVolManager.h"
#include "MuxListVobRun.h"
#include "OCell.h"
#include "ODomain.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OVTS.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "PgcBuilders.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmListReads.h"

namespace {

using AngleLines = std::vector<std::string>;

// The block's track, one track for each member (their videos two seconds
// of different pictures), a title whose cell block plays the first with
// the others as its angles, and one whose block has a member too many;
// the videos named by their place.
std::string AngleScript(const filetest::TempFolder& folder) {
  std::string script = "QuillmarkDVD.Script.12\nVTS v {\n}\n";
  for (const char* video : {"movie", "a1", "a2"})
    script += std::string("Video ") + video + " {\n FilePath = \"" +
              folder.File(std::string(video) + ".m2v") + "\"\n}\n";
  const char* tracks[][3] = {{"Feature", "movie", "s0"}, {"Left", "a1", "x1"}, {"Right", "a2", "x2"}};
  for (const auto& track : tracks)
    script += std::string("Track ") + track[0] + " : v.title {\n MainVideo M {\n  Video = \"" + track[1] +
              "\"\n  Scene " + track[2] + " {\n  }\n }\n}\n";
  const std::string members[] = {"   Cell m1 {\n    LinkedScene = \"x1\"\n   }\n",
                                 "   Cell m2 {\n    LinkedScene = \"x2\"\n   }\n",
                                 "   Cell m3 {\n    LinkedScene = \"x1\"\n   }\n"};
  script += "Title T : v.title {\n PGC P {\n  Program p {\n   CellBlock b {\n    LinkedScene = \"s0\"\n" +
            members[0] + members[1] + "   }\n  }\n }\n}\n";
  script += "Title U : v.title {\n PGC Q {\n  Program q {\n   CellBlock over {\n    LinkedScene = \"s0\"\n" +
            members[0] + members[1] + members[2] + "   }\n  }\n }\n}\n";
  return script;
}

class SGIAngleTrack : public MuxListVobRun, public ::testing::WithParamInterface<bool> {
 protected:
  MProgram* ScriptProgram(int32_t title) {
    auto* made = dynamic_cast<MVideoTitle*>(importer.GetRoot().GetTitles().GetObjects()[size_t(title)]);
    return made ? made->GetChains().GetPGC(0)->GetProgram(0) : nullptr;
  }
  MScene* Scene(const char16_t* name) { return titleData->FindScene(name); }
  // A new program of a new chain in the built title set's first title.
  OProgram* NewProgram(const std::u16string& name) {
    OVTS* titleSet = OVTS::GetVTSByNumber(database.Get(), 1);
    OPGC* chain = dmBuildPGC(dmAt<ODomain>(titleSet->GetTitleList(), 0), name, {});
    return dmAppendProgram(chain, name + u"-pg");
  }

  CSGIScriptImporter importer;
  MData* titleData = nullptr;
};

TEST_P(SGIAngleTrack, MembersBecomeTheAnglesOfTheirNumbers) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffmpeg and ffprobe");
  const bool reversed = GetParam();
  const char* sources[] = {"testsrc", "smptebars", "rgbtestsrc"};
  const char* names[] = {"movie", "a1", "a2"};
  // Closed GOPs of twelve pictures, within the DVD rules the project's
  // video assets check.
  for (int i = 0; i < 3; ++i) {
    const std::string made = audiotest::LavfiFile(
        std::string(sources[i]) + "=size=720x480:rate=30000/1001",
        {"-frames:v", "60",    "-c:v",          "mpeg2video", "-aspect", "4:3",       "-b:v", "4M",
         "-maxrate",  "8M",    "-bufsize",      "1835k",      "-g",      "12",        "-bf",  "1",
         "-flags",    "+cgop", "-sc_threshold", "1000000000", "-f",      "mpeg2video"},
        ".m2v");
    ASSERT_FALSE(made.empty()) << sources[i];
    filetest::WriteAll(folder.File(std::string(names[i]) + ".m2v"), filetest::ReadAll(made));
  }
  filetest::WriteAll(folder.File("angles.scp"), AngleScript(folder));
  const sgiimport::Imported imported = sgiimport::ReadPath(importer, folder.File("angles.scp"));
  ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  MVolManager& script = importer.GetRoot();
  titleData = script.FindTitleSet(u"v")->GetTitleData();
  for (const char16_t* name : {u"Feature", u"Left", u"Right"}) titleData->GetTrackNames().Add(name);
  ASSERT_TRUE(titleData->AdoptTracks(script));
  if (!reversed) {
    ASSERT_TRUE(ScriptProgram(0)->CheckCells(titleData));
  } else {
    // The numbers the block's check gives, with the scene's entries in
    // the other order.
    Scene(u"s0")->SetAngleNumber(0);
    Scene(u"x1")->SetAngleNumber(1);
    Scene(u"x2")->SetAngleNumber(2);
    Scene(u"s0")->AddLinkedCell(Scene(u"x2"));
    Scene(u"s0")->AddLinkedCell(Scene(u"x1"));
  }

  CSGIConversionContext context(script);
  ASSERT_TRUE(context.IsPublished());
  for (const char16_t* name : {u"movie", u"a1", u"a2"}) {
    auto* video = dynamic_cast<MVideo*>(script.FindMedia(name));
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->PrepareFiles(script, nullptr, u"video"));
    ASSERT_TRUE(video->ConvertInto(root));
  }
  {
    filetest::MessageLog log;
    ASSERT_TRUE(titleData->ConvertTracks(tracks)) << testing::PrintToString(log.messages);
  }
  // Only the block's track is a track of its own.
  auto* track = dynamic_cast<OVideoTrack*>(
      FindConvertedObject(database.Get(), *titleData->GetTrack(0), kOTrackClassId));
  ASSERT_NE(track, nullptr);
  for (int32_t i : {1, 2})
    EXPECT_EQ(FindConvertedObject(database.Get(), *titleData->GetTrack(i), kOTrackClassId), nullptr);
  ASSERT_EQ(track->GetAngleCount(), 2);
  auto* scene = dynamic_cast<OScene*>(FindConvertedObject(database.Get(), *Scene(u"s0"), kOSceneClassId));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetAngleType(), 1);
  for (int32_t k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    OPlayReference* play = track->GetAngle(k)->GetFirstPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetData(),
              FindConvertedObject(database.Get(), *script.FindMedia(k == 1 ? u"a1" : u"a2"), kOVideoClassId));
    EXPECT_EQ(play->GetStartTimeToVideo(), track->GetStartTime());
    ASSERT_NE(scene->GetAngleScene(k), nullptr);
    EXPECT_EQ(scene->GetAngleScene(k)->GetVideoPlay(), static_cast<ooObj*>(play));
  }

  // The block's first cell plays the scene, member k angle k.
  OProgram* program = NewProgram(u"P");
  {
    filetest::MessageLog log;
    ASSERT_TRUE(ScriptProgram(0)->Convert(program)) << testing::PrintToString(log.messages);
    EXPECT_EQ(log.messages, AngleLines{"I:Converting Cell b"});
  }
  auto* block = dmAt<OCellBlock>(program->GetCellList(), 0);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(dmCount(block->GetCellList()), 3);
  EXPECT_EQ(dmAt<OCell>(block->GetCellList(), 0)->GetLinkedScene(), scene);
  for (int32_t k = 1; k <= 2; ++k) {
    EXPECT_EQ(dmAt<OCell>(block->GetCellList(), k)->GetLinkedScene(), scene->GetAngleScene(k)) << k;
    const MCell* member = dynamic_cast<MCellBlock*>(ScriptProgram(0)->GetCell(0))->GetCell(k - 1);
    EXPECT_EQ(FindConvertedObject(database.Get(), *member, kOCellClassId),
              dmAt<OCell>(block->GetCellList(), k))
        << k;
  }
  // A member too many has no angle to play.
  {
    filetest::MessageLog log;
    OProgram* refused = NewProgram(u"Q");
    EXPECT_FALSE(ScriptProgram(1)->Convert(refused));
    // The block was made by the program, but no cell of it.
    auto* empty = dmAt<OCellBlock>(refused->GetCellList(), 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(dmCount(empty->GetCellList()), 0);
    EXPECT_EQ(log.messages,
              (AngleLines{"I:Converting Cell over", "E:CellBlock(over) has more cells than angle scenes."}));
  }

  // The track's lists through the VOB maker: one VOB_ID for the scene's
  // main video and each angle, each found by libdvdread in a navigation
  // pack; every picture of the three videos decoded by ffprobe.
  ASSERT_TRUE(Make(track));
  int lists = 0;
  while (std::filesystem::exists(Path("mux", lists + 1))) ++lists;
  ASSERT_GT(lists, 0);
  ASSERT_TRUE(RunMakeVob(lists));
  char16_t sceneName[256] = {};
  scene->GetName(sceneName);
  EXPECT_EQ(VobIdsOfCells()["\"" + MString(sceneName).ToUtf8() + "\""], (std::set<int>{1, 2, 3}));
  JudgeNavPacks();
  std::set<int> navigated;
  for (const navjudge::NavPack& pack : navjudge::Judge(folder.File("VTS_01_1.VOB"), kMuxListLbnBase).packs)
    navigated.insert(pack.dsi.dsi_gi.vobu_vob_idn);
  EXPECT_EQ(navigated, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(Probe(), "codec_name=mpeg2video\nnb_read_frames=180\n");
  EXPECT_EQ(complaints, AngleLines{});
}

INSTANTIATE_TEST_SUITE_P(EntryOrders, SGIAngleTrack, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Reversed") : std::string("MemberOrder");
                         });

}  // namespace

#endif
