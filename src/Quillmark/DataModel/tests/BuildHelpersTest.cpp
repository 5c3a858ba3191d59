// What the build steps ask of the project: the earlier uses of a track and
// the VOB, out-list and VOB-information names of each use, the rules that
// make a VOB again, the disc estimate, clearing the Multiplexed flags of a
// domain's tracks, seamless joins between tracks and the story table.
#include "PgcBuilders.h"
#include "dmAssetTest.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OLayoutInfo.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "SceneStoryTable.h"
#include "dmBuildHelpers.h"
#include "dmListReads.h"

#include "ooList.h"

#include "FileSpec.h"
#include "MString.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BuildHelpers : public dmAssetTest {
 protected:
  static CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
  // Three title sets of one title and one menu language each.
  void SetUp() override {
    dmAssetTest::SetUp();
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    manager = scenario->GetVideoMgr();
    for (int32_t n = 2; n <= 3; ++n) {
      auto* set = Keep(dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS")));
      Keep(dmAppendNamed(set->GetLanguageList(), kOLanguageClassId, u"Menu"));
      Keep(dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Title"));
    }
    for (int32_t n = 1; n <= 3; ++n) sets.push_back(scenario->GetVTS(n));
    tracks = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), tracks);
    const std::string mux = folder.Path("mux");
    fs::create_directories(mux);
    OLayoutInfo::GetLayoutInfo(database.Get())->SetMultiplexerDirectory(MString::FromUtf8(mux).view(), false);
  }
  OTrack* Plain(const std::u16string& name) { return Keep(dmAddTrack(tracks, kOTrackClassId, name)); }
  // A video track with one scene.
  OVideoTrack* Video(const std::u16string& name) {
    auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, name));
    Keep(dmAddScene(track, At(0), name + u"-1"));
    return track;
  }
  // The track's VOB file of the size, and its flag set as a file holds it.
  static void Multiplex(OTrack* track, uintmax_t bytes) {
    MFileSpecWin vob;
    track->GetVobFileSpec(vob);
    const std::string path = vob.GetFilePath().ToUtf8();
    std::ofstream{path}.close();
    fs::resize_file(path, bytes);
    dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1));
  }
  static void Menu(OVideoSpace* space, ooObj* track) { space->GetMenuTrackList()->AddReference(track); }
  static void Title(OVTS* set, ooObj* track) { set->GetTitleTrackList()->AddReference(track); }

  OVideoMgr* manager = nullptr;
  std::vector<OVTS*> sets;
  OTrackGroup* tracks = nullptr;
};

// The first use keeps the base name and the ".vof"; a later use is named
// after its title set and has no ".vof"; the walk stops at the track's
// first entry in the list asked for; video manager menus count nothing.
TEST_F(BuildHelpers, ALaterUseOfATrackIsNamedAfterItsTitleSet) {
  OTrack* intro = Plain(u"Intro");
  OTrack* once = Plain(u"Once");
  Menu(manager, intro);
  Menu(sets[1], intro);
  // A list read from a file may hold a track twice.
  sets[2]->GetTitleTrackList()->SetUnique(false);
  Title(sets[2], intro);
  Title(sets[2], intro);
  ASSERT_EQ(sets[2]->GetTitleTrackCount(), 2);
  Title(sets[0], once);
  auto base = [](OTrack* track) { return track->GetMultiplexBaseName().ToUtf8(); };
  auto vof = [](OTrack* track) {
    MFileSpecWin spec;
    track->GetVofFileSpec(spec);
    return spec.GetFilePath().ToUtf8();
  };
  const std::string shortened = base(intro).substr(0, base(intro).size() - 2);
  ASSERT_EQ(base(intro).substr(shortened.size()), "_t");
  const struct {
    const char* what;
    OTrack* track;
    int32_t kind;
    OAction* space;
    int32_t earlier;
    std::string name, vof;
  } rows[] = {
      {"used once", once, 4, sets[0], 0, base(once), vof(once)},
      {"video manager menus", intro, 1, manager, 0, base(intro), vof(intro)},
      {"never met in the manager's menus", once, 1, manager, 0, base(once), vof(once)},
      {"second set's menus", intro, 2, sets[1], 1, shortened + "_vtsm2", ""},
      {"third set's titles, listed twice", intro, 4, sets[2], 2, shortened + "_vtst3", ""},
      {"first play: every use, the base name", intro, 8, sets[0], 4, base(intro), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(CountEarlierTrackUses(row.track, row.kind, row.space), row.earlier);
    EXPECT_EQ(GetVobBaseName(row.track, row.kind, row.space).ToUtf8(), row.name);
    EXPECT_EQ(GetVobFileName(row.track, row.kind, row.space).ToUtf8(), row.name + ".vob");
    EXPECT_EQ(GetOutListFileName(row.track, row.kind, row.space).ToUtf8(), row.name + ".olt");
    EXPECT_EQ(GetVofFileName(row.track, row.kind, row.space).ToUtf8(), row.vof);
  }
}

// One track per rule, each rule alone making the VOB again; none holding,
// the VOB serves again.
TEST_F(BuildHelpers, EachRuleAloneMakesTheVobAgain) {
  // Two title tracks of the second set joined seamlessly by a cell.
  OVideoTrack* from = Video(u"From");
  OVideoTrack* into = Video(u"Into");
  Title(sets[1], from);
  Title(sets[1], into);
  OPGC* chain = dmAppendPGC(dmAt<ODomain>(sets[1]->GetTitleList(), 0)->GetPGCList(), u"Join");
  OProgram* program = Keep(dmAppendProgram(Keep(chain), u"Join-pg"));
  Keep(dmAppendCell(program->GetCellList(), u"Out", from->GetFirstScene()));
  OCell* join = Keep(dmAppendCell(program->GetCellList(), u"In", into->GetFirstScene()));
  dmPokeMember(join, kOCellSeamlessFlagId, int32_t(1));
  ASSERT_TRUE(join->IsSeamless());

  OTrack* plain = Plain(u"Plain");
  OTrack* missing = Plain(u"Missing");
  OTrack* shared = Plain(u"Shared");
  OTrack* lit = Plain(u"Lit");
  OTrack* none = Plain(u"None");
  for (OTrack* track : {static_cast<OTrack*>(from), static_cast<OTrack*>(into), shared, lit, none})
    Multiplex(track, 10);
  dmPokeMember(missing, kOTrackMultiplexedId, uint8_t(1));
  Menu(sets[0], shared);
  for (OTrack* track : {plain, missing, shared, lit, none}) Title(sets[0], track);
  Keep(dmAddPlay(dmReachHighlightStream(lit), kOHighlightPlayClassId, At(0)));

  const struct {
    const char* what;
    OTrack* track;
    int32_t kind;
    bool remake;
  } rows[] = {
      {"not multiplexed", plain, 4, true},
      {"no VOB file", missing, 4, true},
      {"an earlier use", shared, 4, true},
      {"seamless into the next track", from, 4, true},
      {"seamless from the previous track", into, 4, true},
      {"a highlight play", lit, 4, true},
      {"first use in the menus", shared, 2, false},
      {"nothing", none, 4, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OVTS* set = row.track == from || row.track == into ? sets[1] : sets[0];
    EXPECT_EQ(MustMakeVob(row.track, row.kind, set), row.remake);
  }
  EXPECT_TRUE(IsSeamlessToNextTrack(from, 4, sets[1]));
  EXPECT_FALSE(IsSeamlessToNextTrack(into, 4, sets[1]));
  EXPECT_TRUE(IsSeamlessFromPreviousTrack(into, 4, sets[1]));
  EXPECT_TRUE(EndsAtSeamlessJoin(from, 4, sets[1]));
  EXPECT_FALSE(EndsAtSeamlessJoin(into, 4, sets[1]));
  EXPECT_FALSE(LeadsIntoAngleBlock(from, 4, sets[1]));
}

// Each use counts once: its data bytes, or with remakes estimated the
// required disk space where the VOB must be made again.
TEST_F(BuildHelpers, TheEstimateCountsEveryUse) {
  OVideoTrack* twice = Video(u"Twice");
  OVideoTrack* once = Video(u"Once");
  Multiplex(twice, 4000);
  Multiplex(once, 9000);
  Menu(manager, twice);
  Title(sets[0], twice);
  Menu(sets[0], once);
  ASSERT_EQ(twice->GetDataBytes(), 5000u);
  ASSERT_EQ(once->GetDataBytes(), 10000u);
  EXPECT_EQ(EstimateDiscBytes(database.Get(), false), 5000 + 5000 + 10000);
  EXPECT_EQ(EstimateDiscBytes(database.Get(), true), 5000 + 2 * 5000 + 10000);
}

// 0 clears the video manager's menu tracks; a title set number its menu
// tracks and every title track even when a menu track was clear already;
// other numbers change nothing.
TEST_F(BuildHelpers, ClearingMultiplexedFlagsClearsEveryTrackOfTheDomain) {
  OTrack* managerMenu = Plain(u"M0");
  OTrack* menu = Plain(u"M1");
  OTrack* clear = Plain(u"M1-clear");
  OTrack* titleA = Plain(u"T1a");
  OTrack* titleB = Plain(u"T1b");
  Menu(manager, managerMenu);
  Menu(sets[0], menu);
  Menu(sets[0], clear);
  Title(sets[0], titleA);
  Title(sets[0], titleB);
  const std::vector<OTrack*> all = {managerMenu, menu, clear, titleA, titleB};
  for (OTrack* track : all)
    if (track != clear) dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1));
  const struct {
    int32_t number;
    bool answer;
    std::vector<bool> flags;
  } rows[] = {
      {100, false, {true, true, false, true, true}},   {-1, false, {true, true, false, true, true}},
      {5, false, {true, true, false, true, true}},     {0, true, {false, true, false, true, true}},
      {1, false, {false, false, false, false, false}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(ClearMultiplexedFlags(database.Get(), row.number), row.answer);
    std::vector<bool> flags;
    for (OTrack* track : all) flags.push_back(track->IsMultiplexedStored());
    EXPECT_EQ(flags, row.flags);
  }
}

// The table answers -1 and 0 without a track, and names each entry's
// scene or story scene by its number.
TEST_F(BuildHelpers, TheStoryTableNamesTheChosenScenes) {
  OVideoTrack* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Story"));
  std::vector<OScene*> scenes;
  for (int32_t i = 0; i < 3; ++i)
    scenes.push_back(Keep(dmAddScene(track, At(30 * i), u"S" + std::u16string(1, char16_t(u'1' + i)))));
  Keep(dmAddStoryScene(scenes[1], Keep(dmAddStory(track, 2)), u"S2-story"));
  OScene* elsewhere = Keep(dmAddScene(Plain(u"Other"), At(0), u"Other-1"));

  CSceneStoryTable table;
  EXPECT_EQ(table.GetStory(scenes[0]), -1);
  EXPECT_EQ(table.GetSceneCount(), 0);
  table.SetTrack(track);
  EXPECT_EQ(table.GetSceneCount(), 3);
  table.SetStory(scenes[1], 2);
  table.SetStory(scenes[2], -1);
  table.SetStory(elsewhere, 5);
  EXPECT_EQ(table.GetStory(scenes[1]), 2);
  EXPECT_EQ(table.GetStory(elsewhere), -1);
  const std::vector<std::pair<int16_t, std::string>> expected = {{0, "S1"}, {2, "S2-story"}, {0, "S3"}};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table.GetStoryAt(i), expected[size_t(i)].first);
    EXPECT_EQ(table.GetSceneNameAt(i).ToUtf8(), expected[size_t(i)].second);
  }
  table.SetStory(scenes[2], 7);
  EXPECT_TRUE(table.GetSceneNameAt(2).IsEmpty());
  table.Reset();
  EXPECT_EQ(table.GetStory(scenes[1]), 0);
}

}  // namespace
