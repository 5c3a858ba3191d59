// The video manager: its display mode and letterbox flag, the disc's
// titles over the title sets, its two rows and the dual-scene link.
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackTest.h"

#include "ODualScene.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MStringList.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The ids are written out as numbers here. The tests pass them to the property calls and compare
// them with the ids that rows and notifications carry.
constexpr uint32_t kDisplayModeId = 0x5AC05B04;
constexpr uint32_t kLetterboxedId = 0x5AC05B05;
constexpr uint32_t kDualSceneId = 0x20C05B08;

class VideoManager : public dmTrackTest {
 protected:
  // Looks the manager up in the current database on each call, so the same call works after
  // Reopen, while a pointer taken before it must be fetched again.
  OVideoMgr* Manager() { return OVideoMgr::GetVideoManagerOf(database.Get()); }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  // Reads the mode through the property interface, to be compared with the direct getter. The
  // value starts at -1, which no case expects, so a read that fills in nothing cannot pass. EXPECT
  // is used because gtest's ASSERT macros cannot return from a function with a result.
  int32_t ShownDisplayMode() {
    int32_t value = -1;
    EXPECT_TRUE(Manager()->GetPropertyValue(nullptr, kDisplayModeId, &value));
    return value;
  }
};

// Display mode and letterbox: stored 2 and shown from the first menu
// track (4 without one); the letterbox flag is editable only with a first
// menu track that is not 16:9.
TEST_F(VideoManager, DisplayModeAndLetterboxFollowTheFirstMenuTrack) {
  OVideoMgr* manager = Manager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetDomainKind(), kDomainVMGMenu);
  EXPECT_EQ(manager->GetQualifiedName().ToUtf8(), "Video Manager");
  EXPECT_EQ(manager->GetSourcePictureLetterboxed(), 0);

  dmPictureTrack* wide = PictureTrack(u"Wide", 1);
  dmPictureTrack* narrow = PictureTrack(u"Narrow", 0);
  // Mode 1 differs both from the stored 2 and from the 4 shown without a track, so a shown 1 can
  // only have come from this track.
  narrow->SetDisplayMode(1, false);
  const struct {
    const char* what;
    OTrack* first;
    int32_t shown;
    bool letterboxEditable;
  } cases[] = {
      {"no menu track", nullptr, 4, false},
      {"16:9 first", wide, wide->GetDisplayMode(), false},
      {"4:3 of mode 1 first", narrow, 1, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Each case starts without menu tracks. Otherwise the wide track of the second case would
    // still be there in the third, where the narrow one has to be first.
    manager->RemoveAllMenuTracks();
    if (row.first) {
      ASSERT_TRUE(manager->AddMenuTrack(row.first, true));
    }
    EXPECT_EQ(manager->GetDisplayMode(), row.shown);
    EXPECT_EQ(ShownDisplayMode(), row.shown);
    EXPECT_EQ(manager->GetStoredDisplayMode(), 2);
    EXPECT_EQ(manager->CanModify(nullptr, kLetterboxedId), row.letterboxEditable);
  }
  // Setting the display mode as a property stores nothing.
  int32_t mode = 0;
  // The narrow track is still the first menu track here. The value 0 differs from the shown 1 and
  // the stored 2, so the check below would notice if it were stored.
  manager->SetPropertyValue(nullptr, kDisplayModeId, &mode);
  EXPECT_EQ(manager->GetStoredDisplayMode(), 2);

  std::vector<int32_t> told;
  // Both rounds set the flag to 1. The first changes it from 0, answers true and notifies; the
  // second finds it already 1 and answers false. Since both rounds add to one list, the single id
  // expected afterwards also shows that the second round sent nothing.
  for (int32_t round = 0; round < 2; ++round) {
    const dmHeardChange heard =
        dmHearChange(manager, [&] { return manager->SetSourcePictureLetterboxed(1); });
    EXPECT_EQ(heard.answer, round == 0) << round;
    told.insert(told.end(), heard.sent.begin(), heard.sent.end());
  }
  EXPECT_EQ(told, std::vector<int32_t>{int32_t(kLetterboxedId)});
  EXPECT_EQ(manager->GetSourcePictureLetterboxed(), 1);
}

// Title sets of 2 and 3 titles: five titles numbered across the disc.
TEST_F(VideoManager, TitlesAreNumberedAcrossTheTitleSets) {
  // The count relies on the fixture's scenario already having a title set with one title; "Second"
  // makes it two.
  ooList* sets = Scenario()->GetVTSList();
  auto* first = dynamic_cast<OVTS*>(sets->GetObjectAt(0));
  ASSERT_NE(first, nullptr);
  dmAppendNamed(first->GetTitleList(), kOTitleClassId, u"Second");
  auto* second = dynamic_cast<OVTS*>(dmAppendNamed(Scenario()->GetVTSList(), kOVTSClassId, u"Other"));
  ASSERT_NE(second, nullptr);
  for (const char16_t* name : {u"A", u"B", u"C"}) dmAppendNamed(second->GetTitleList(), kOTitleClassId, name);

  OVideoMgr* manager = Manager();
  EXPECT_EQ(manager->GetTitleCount(), 5);
  const struct {
    int32_t number;
    OTitle* title;
  } cases[] = {
      {0, nullptr}, {1, first->GetTitle(1)}, {3, second->GetTitle(1)}, {5, second->GetTitle(3)}, {6, nullptr},
  };
  for (const auto& row : cases) EXPECT_EQ(manager->GetTitleByNumber(row.number), row.title) << row.number;
  // Without this, the case for number 5 would also pass if both sides were null.
  EXPECT_NE(second->GetTitle(3), nullptr);
  MStringList names;
  manager->GetAllTitleNames(names);
  ASSERT_EQ(names.GetSize(), 5);
  // The list counts from 0, so index 2 holds title number 3, the first of the second set.
  EXPECT_EQ(*names.GetAt(2), MString(u"A"));
}

// The rows: the letterbox flag and the hidden dual-scene record; the
// choices' texts.
TEST_F(VideoManager, RowsShowTheLetterboxFlagAndHideTheDualScene) {
  RegisterPropertyEntryKinds();
  OVideoMgr* manager = Manager();
  dmRowRecorder group;
  manager->AddPropertyEntry(&group);
  ooObj* record = manager->GetDualSceneRecord();
  ASSERT_NE(record, nullptr);
  ASSERT_GE(group.rows.size(), 2u);
  // Only the last two rows are compared, so others may come before them. The size check above
  // keeps end() - 2 inside the vector.
  const std::vector<dmRowRecorder::Row> own(group.rows.end() - 2, group.rows.end());
  EXPECT_EQ(own, (std::vector<dmRowRecorder::Row>{{manager, kLetterboxedId, PropertyKind("enum")},
                                                  {record, kDualSceneId, PropertyKind("obj ")}}));
  // The dual-scene row was added above all the same; it is this answer that marks it as not to be
  // shown.
  EXPECT_FALSE(manager->CanShow(nullptr, kDualSceneId));
  EXPECT_FALSE(manager->CanShow(nullptr, kDisplayModeId));
  const struct {
    uint32_t id;
    std::vector<std::string> texts;
  } enums[] = {
      {kDisplayModeId, {"Both Pan-scan and Letterbox", "Only Pan-scan", "Only Letterbox"}},
      {kLetterboxedId, {"Not Letterboxed", "Letterboxed"}},
  };
  for (const auto& row : enums) {
    dmRowRecorder entry;
    // The tag tells AddEnum which property's texts to add, so it is set first. A new recorder for
    // each id keeps the two lists apart.
    entry.SetTag(row.id);
    manager->AddEnum(&entry);
    EXPECT_EQ(entry.texts, row.texts) << std::hex << row.id;
  }
}

// The dual-scene link through the manager: set, read, cleared, and kept
// over a reopening.
TEST_F(VideoManager, TheDualSceneLinkIsSetAndCleared) {
  OVideoMgr* manager = Manager();
  ASSERT_NE(manager->GetDualSceneRecord(), nullptr);
  ooObj* set = Scenario()->GetVTSList()->GetObjectAt(0);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  manager->SetDualScene(kDomainTitle, set, scene.Get());
  EXPECT_EQ(manager->GetDualSceneDomain(), kDomainTitle);
  EXPECT_EQ(manager->GetDualSceneVideoSpace(), set);
  EXPECT_EQ(manager->GetDualScene(), scene.Get());
  // Domain 0 with two null pointers is how the link is cleared; all three parts must then read
  // back empty.
  manager->SetDualScene(0, nullptr, nullptr);
  EXPECT_EQ(manager->GetDualSceneDomain(), 0);
  EXPECT_EQ(manager->GetDualSceneVideoSpace(), nullptr);
  EXPECT_EQ(manager->GetDualScene(), nullptr);
}

// A scenario with the manager's and a title set's settings, a title track
// and the dual-scene link reads back equal after reopening.
TEST_F(VideoManager, BothReadBackAfterReopening) {
  OVideoMgr* manager = Manager();
  auto* set = dynamic_cast<OVTS*>(Scenario()->GetVTSList()->GetObjectAt(0));
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(manager->SetSourcePictureLetterboxed(1));
  ASSERT_TRUE(set->SetApplicationType(1));
  ASSERT_TRUE(set->SetTitleSourcePictureLetterboxed(1));
  ASSERT_TRUE(set->SetFilmCameraMode(1));
  ASSERT_TRUE(set->AddTitleTrack(PictureTrack(u"Feature", 0), true));
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  scene->SetName(u"Layer", true, false);
  manager->SetDualScene(kDomainTitle, set, scene.Get());
  // Lets go of the test's hold on the scene before the database is closed; afterwards the scene is
  // reached only through the link.
  scene = nullptr;
  ASSERT_NE(Reopen(), nullptr);

  // The earlier pointers belong to the database before reopening, so both objects are looked up
  // again before anything is read.
  manager = Manager();
  set = dynamic_cast<OVTS*>(Scenario()->GetVTSList()->GetObjectAt(0));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(manager->GetSourcePictureLetterboxed(), 1);
  EXPECT_EQ(manager->GetStoredDisplayMode(), 2);
  EXPECT_EQ(set->GetApplicationType(), 1);
  EXPECT_EQ(set->GetTitleSourcePictureLetterboxed(), 1);
  EXPECT_EQ(set->GetFilmCameraMode(), 1);
  EXPECT_EQ(set->GetStoredTitleDisplayMode(), 2);
  ASSERT_EQ(set->GetTitleTrackCount(), 1);
  EXPECT_EQ(dmNameOf(dynamic_cast<OElement*>(set->GetTitleTrackAt(0))).ToUtf8(), "Feature");
  EXPECT_EQ(set->GetChildCount(), 1);
  EXPECT_EQ(manager->GetDualSceneDomain(), kDomainTitle);
  // Compares with the set just fetched from the list, so the link must lead to that same object
  // and not to a second copy.
  EXPECT_EQ(manager->GetDualSceneVideoSpace(), set);
  auto* layer = dynamic_cast<OElement*>(manager->GetDualScene());
  ASSERT_NE(layer, nullptr);
  // The scene's old pointer is gone, so its name identifies it.
  EXPECT_EQ(dmNameOf(layer).ToUtf8(), "Layer");
}

}  // namespace
