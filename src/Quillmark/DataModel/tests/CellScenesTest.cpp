// The scene a cell plays: the checks against the tracks its domain and
// program chain already play, the track registered with the video space,
// the still time of a still menu, the menus made or shared for the
// scene's highlights, and what removing a cell lets go.
#include "PgcBuilders.h"
#include "dmTrackBuilders.h"
#include "dmHeardChange.h"
#include "dmTrackTest.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGCAbstract.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

class CellScenes : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    set = dmAt<OVTS>(scenario->GetVTSList(), 0);
    manager = scenario->GetVideoMgr();
    setMenus = dmAt<ODomain>(set->GetLanguageList(), 0);
    managerMenus = dmAt<ODomain>(manager->GetLanguageList(), 0);
    title = dmAt<ODomain>(set->GetTitleList(), 0);
  }
  OScene* SceneOf(OTrack* track, int32_t frame, const std::u16string& name) {
    return Keep(dmAddScene(track, At(frame), name));
  }
  OHighlightPlay* HighlightAt(OTrack* track, int32_t frame) {
    return dynamic_cast<OHighlightPlay*>(
        Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(frame), nullptr, At(0), At(30)));
  }
  OCellAbstract* CellIn(ODomain* domain, const std::u16string& name) {
    OPGC* chain = dmBuildPGC(domain, name + u"-pgc", {});
    OProgram* program = dmAppendProgram(chain, name + u"-pg");
    return dmAppendCell(program->GetCellList(), name);
  }
  std::vector<std::string> MenuNames(OCellAbstract* cell) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < cell->GetChildCount(); ++i)
      names.push_back(dmNameOf(cell->GetChildAt(i)).ToUtf8());
    return names;
  }

  OVTS* set = nullptr;
  OVideoMgr* manager = nullptr;
  ODomain* setMenus = nullptr;
  ODomain* managerMenus = nullptr;
  ODomain* title = nullptr;
};

TEST_F(CellScenes, LinksAreCheckedAgainstTheTracksAlreadyPlayed) {
  dmPictureTrack* wide = PictureTrack(u"Ntsc", 0);
  dmPictureTrack* narrow = PictureTrack(u"Pal", 0, kResolutionPAL);
  OScene* first = SceneOf(wide, 0, u"first");
  OScene* second = SceneOf(wide, 600, u"second");
  OScene* other = SceneOf(narrow, 0, u"other");
  // A 16:9 track whose only sub-picture language lacks a letterbox stream
  // fails its own check.
  dmPictureTrack* failing = PictureTrack(u"Failing", 1);
  dmPokeMember(failing, kOTrackDisplayModeId, 2);
  OSubPicStream* english = Keep(dmAddSubPicStream(failing, 1));
  english->SetLanguage(MString(u"English"), false, false);
  dmPokeMember(english, kOSubPicStreamDisplayModeId, uint8_t(1));
  ASSERT_FALSE(failing->Validate(kMessageTargetGeneral));
  OScene* refused = SceneOf(failing, 0, u"refused");

  OCellAbstract* cell = CellIn(setMenus, u"c1");
  ASSERT_TRUE(cell->SetLinkedScene(first, true));
  EXPECT_EQ(set->GetMenuTrackCount(), 1);
  EXPECT_EQ(set->GetMenuTrackAt(0), wide);

  struct Case {
    const char* what;
    OScene* scene;
    bool answer;
    OScene* linked;
  };
  const Case cases[] = {
      {"the current scene again", first, false, first},
      {"a main stream unlike the first menu track's (PAL on NTSC)", other, false, first},
      {"another scene of the same track", second, true, second},
      {"a scene whose track fails its check keeps the present one", refused, false, second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cell->SetLinkedScene(c.scene, true), c.answer);
    EXPECT_EQ(cell->GetLinkedScene(), c.linked);
  }
  // A second cell of the domain on the same track registers nothing new.
  ASSERT_TRUE(CellIn(setMenus, u"c2")->SetLinkedScene(first, true));
  EXPECT_EQ(set->GetMenuTrackCount(), 1);
  EXPECT_EQ(set->GetTitleTrackCount(), 0);

  // A scene of a still menu track holds the cell's picture for ever.
  auto* still = Keep(dmAddTrack(tracks, kOStillMenuTrackClassId, u"Still"));
  OCellAbstract* stillCell = CellIn(managerMenus, u"s1");
  ASSERT_TRUE(stillCell->SetLinkedScene(SceneOf(still, 0, u"still"), false));
  EXPECT_EQ(stillCell->GetCellStillTime(), 255);
  EXPECT_EQ(manager->GetMenuTrackAt(0), still);
}

TEST_F(CellScenes, TheHighlightsOfASceneGetMenusSharedInTheirDomainKind) {
  OTrack* track = PictureTrack(u"Menus", 0);
  OScene* scene = SceneOf(track, 0, u"scene");
  HighlightAt(track, 0);
  HighlightAt(track, 100);
  SceneOf(track, 900, u"later");  // its highlight is no part of the first scene
  HighlightAt(track, 900);

  OCellAbstract* c1 = CellIn(setMenus, u"c1");
  ASSERT_TRUE(c1->SetLinkedScene(scene, false));
  EXPECT_EQ(MenuNames(c1), (std::vector<std::string>{"c1_menu", "c1_menu_1"}));

  OCellAbstract* c2 = CellIn(setMenus, u"c2");
  ASSERT_TRUE(c2->SetLinkedScene(scene, false));
  EXPECT_EQ(c2->GetMenuList(), c1->GetMenuList());
  OCellAbstract* manager1 = CellIn(managerMenus, u"m1");
  ASSERT_TRUE(manager1->SetLinkedScene(scene, false));
  EXPECT_NE(manager1->GetMenuList(), c1->GetMenuList());
  EXPECT_EQ(MenuNames(manager1).size(), 2u);

  // The list stays while a cell links it and goes to the trash after.
  ooOrderedList* shared = c1->GetMenuList();
  dmNotificationRecorder heard(shared);
  auto trashed = [&] {
    for (const auto& n : heard.notifications)
      if (n.message == kooMessageTrashed) return true;
    return false;
  };
  // The trash emptied: the cell leaves the project.
  auto remove = [&](OCellAbstract* cell) {
    Keep(cell);
    ASSERT_TRUE(cell->GetParentAction()->DeleteChild(cell));
    ooObj::RemoveFromDatabase(database.Get(), cell);
  };
  remove(c2);
  EXPECT_FALSE(trashed());
  EXPECT_EQ(c1->GetMenuList(), shared);
  remove(c1);
  EXPECT_TRUE(trashed());

  // The child interface without a Menu List.
  OCellAbstract* bare = CellIn(title, u"bare");
  EXPECT_EQ(bare->GetChildCount(), 0);
  EXPECT_EQ(bare->GetChildAt(0), nullptr);
  EXPECT_FALSE(bare->RemoveChild(c1, true));
}

TEST_F(CellScenes, ATitleTrackStaysListedWhileAnotherCellPlaysIt) {
  OTrack* track = PictureTrack(u"Movie", 0);
  OCellAbstract* only = CellIn(title, u"only");
  ASSERT_TRUE(only->SetLinkedScene(SceneOf(track, 0, u"a"), false));
  EXPECT_EQ(set->GetTitleTrackCount(), 1);
  OCellAbstract* second = CellIn(title, u"second");
  ASSERT_TRUE(second->SetLinkedScene(SceneOf(track, 600, u"b"), false));
  ASSERT_TRUE(second->GetParentAction()->DeleteChild(second));
  EXPECT_EQ(set->GetTitleTrackAt(0), track);
  ASSERT_TRUE(only->GetParentAction()->DeleteChild(only));
  EXPECT_EQ(set->GetTitleTrackCount(), 0);
}

TEST_F(CellScenes, AMenuIsNamedAfterTheSubPictureUnderItsHighlight) {
  OTrack* track = PictureTrack(u"Menus", 0);
  OScene* scene = SceneOf(track, 0, u"scene");
  HighlightAt(track, 0);
  OSubPic* subPic = Keep(OSubPic::Create(kResolutionNTSC));
  root->AddData(subPic);
  subPic->SetName(u"btn", false, false);
  Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(0), subPic, At(0), At(60));
  const std::string refs = std::to_string(subPic->GetDependentCount());

  OCellAbstract* setCell = CellIn(setMenus, u"c1");
  ASSERT_TRUE(setCell->SetLinkedScene(scene, false));
  OCellAbstract* managerCell = CellIn(managerMenus, u"m1");
  ASSERT_TRUE(managerCell->SetLinkedScene(scene, false));
  EXPECT_EQ(MenuNames(setCell), std::vector<std::string>{"btn_" + refs + "_menu"});
  EXPECT_EQ(MenuNames(managerCell), std::vector<std::string>{"btn_" + refs + "_menu_1"});
}

TEST_F(CellScenes, RestoredLinksBringTheMenusInLine) {
  OTrack* track = PictureTrack(u"Menus", 0);
  OScene* scene = SceneOf(track, 0, u"scene");
  OHighlightPlay* firstPlay = HighlightAt(track, 0);
  OHighlightPlay* secondPlay = HighlightAt(track, 100);

  // Restored without menus anywhere: nothing is made; an imported menu
  // then hands its list to the cells of its video space and domain kind.
  OCellAbstract* a = CellIn(setMenus, u"a");
  OCellAbstract* b = CellIn(setMenus, u"b");
  OCellAbstract* elsewhere = CellIn(managerMenus, u"elsewhere");
  for (OCellAbstract* cell : {a, b, elsewhere}) cell->LinkObject(scene, kOCellLinkedSceneId, 0);
  EXPECT_EQ(a->GetMenuList(), nullptr);
  EXPECT_EQ(set->GetMenuTrackCount(), 0);
  OMenu* imported = dmAppendMenu(a, u"imported", firstPlay);
  imported->ShareMenuList();
  EXPECT_EQ(b->GetMenuList(), a->GetMenuList());
  EXPECT_EQ(elsewhere->GetMenuList(), nullptr);

  // A pasted cell adopts the list serving the first highlight and
  // registers its track when asked.
  OCellAbstract* pasted = CellIn(setMenus, u"pasted");
  pasted->LinkObject(scene, kOCellLinkedSceneId, 1);
  EXPECT_EQ(pasted->GetMenuList(), a->GetMenuList());
  EXPECT_EQ(set->GetMenuTrackAt(0), track);

  // A pasted cell with its own menus relinks them in order.
  OCellAbstract* own = CellIn(title, u"own");
  OMenu* first = dmAppendMenu(own, u"first");
  OMenu* second = dmAppendMenu(own, u"second");
  own->LinkObject(scene, kOCellLinkedSceneId, 0);
  EXPECT_EQ(first->GetLinkedHighlight(), firstPlay);
  EXPECT_EQ(second->GetLinkedHighlight(), secondPlay);
}

// A new link makes the program chain derive its sub-picture entries from
// the scene's track again (a 4:3 title track numbers them after its
// streams and clears the other shapes); linking the same scene again
// leaves them.
TEST_F(CellScenes, ANewLinkRederivesTheSubPictureEntries) {
  dmPictureTrack* track = PictureTrack(u"Subtitled", 0);
  for (int16_t number : {1, 2, 3}) Keep(dmAddSubPicStream(track, number));
  OScene* scene = SceneOf(track, 0, u"scene");
  OCellAbstract* cell = CellIn(title, u"t1");
  auto* chain = dynamic_cast<OPGCAbstract*>(cell->GetPGC());
  ASSERT_NE(chain, nullptr);
  const auto preset = [chain] {
    for (int32_t n = 0; n < 4; ++n) {
      OPGCSPAttr* entry = chain->GetSubpictureAttr(n);
      entry->SetDecodingStreamNumber4By3(7, false);
      entry->SetDecodingStreamNumberWide(6, false);
      entry->SetDecodingStreamNumberLetterBox(5, false);
      entry->SetDecodingStreamNumberPanScan(4, false);
    }
  };
  const auto entries = [chain] {
    std::vector<std::vector<int>> all;
    for (int32_t n = 0; n < 4; ++n)
      all.push_back({chain->GetSubpictureStreamNumber4By3(n), chain->GetSubpictureStreamNumberWide(n),
                     chain->GetSubpictureStreamNumberLetterBox(n),
                     chain->GetSubpictureStreamNumberPanScan(n)});
    return all;
  };
  preset();
  ASSERT_TRUE(cell->SetLinkedScene(scene, true));
  EXPECT_EQ(entries(),
            (std::vector<std::vector<int>>{{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {7, 0, 0, 0}}));
  preset();
  EXPECT_FALSE(cell->SetLinkedScene(scene, true));
  EXPECT_EQ(entries(), (std::vector<std::vector<int>>(4, {7, 6, 5, 4})));
}

// A cell's Menu List: made once with "made" then "changed"; replaced or
// dropped with "changed" alone.
TEST_F(CellScenes, TheMenuListTellsWhenItIsMadeOrChanged) {
  OCellAbstract* cell = CellIn(setMenus, u"c1");
  ASSERT_EQ(cell->GetMenuList(), nullptr);
  const auto heard = [cell](auto change) {
    std::vector<int32_t> sent;
    for (int32_t message : dmHearChange(cell, change).sent)
      if (message == kOCellMenuListCreated || message == kOCellMenuListChanged) sent.push_back(message);
    return sent;
  };
  ooOrderedList* made = nullptr;
  EXPECT_EQ(heard([&] { return (made = cell->GetOrCreateMenuList()) != nullptr; }),
            (std::vector<int32_t>{kOCellMenuListCreated, kOCellMenuListChanged}));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(cell->GetMenuList(), made);
  EXPECT_EQ(heard([&] { return cell->GetOrCreateMenuList() == made; }), std::vector<int32_t>{});

  OCellAbstract* other = CellIn(setMenus, u"c2");
  ooOrderedList* shared = other->GetOrCreateMenuList();
  EXPECT_EQ(heard([&] { return cell->SetMenuList(shared); }), std::vector<int32_t>{kOCellMenuListChanged});
  EXPECT_EQ(cell->GetMenuList(), shared);
  EXPECT_EQ(heard([&] { return cell->SetMenuList(nullptr); }), std::vector<int32_t>{kOCellMenuListChanged});
  EXPECT_EQ(cell->GetMenuList(), nullptr);
}

}  // namespace
