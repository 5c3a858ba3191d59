// The scenario root: its default contents, the disc's limits of title sets
// and titles, removing title sets, the video-standard check, the commands
// and layout, parental countries and the resume program chain.
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"
#include "dmTrackTest.h"

#include "ODomain.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "OTrashCan.h"
#include "ooList.h"

#include "NVCommand.h"
#include "NVCommandList.h"
#include "ObjectCommands.h"
#include "PropertyEntryMeta.h"
#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kParentalListId = 0x20C069F1;

class ScenarioRoot : public dmTrackTest {
 protected:
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  OVideoMgr* Manager() { return Scenario()->GetVideoManager(); }
  // Title sets appended straight to the VTS List, each with its titles.
  void AppendSets(int32_t count, int32_t titlesEach) {
    for (int32_t s = 0; s < count; ++s) {
      auto* set = Keep(dynamic_cast<OVTS*>(dmAppendNamed(Scenario()->GetVTSList(), kOVTSClassId, u"VTS")));
      for (int32_t t = 0; t < titlesEach; ++t) dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Title");
    }
  }
  // "Add VTS..." answered with the name.
  dmHeardChange AddVTSCommand(const char16_t* name) {
    ScriptedAnswerer script;
    script.Answer(name);
    return dmHearChange(Scenario(), [&] {
      MString text(u"Add VTS...");
      return Scenario()->DoCommand(text, 0);
    });
  }
  void PurgeTrash() {
    OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
    ASSERT_NE(trash, nullptr);
    while (trash->GetCount() > 0 && trash->PurgeSome()) {}
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  }
  // A video track playing a video of the resolution.
  OTrack* VideoTrack(resolution_t resolution) {
    OVideo* video = Keep(OVideo::Create());
    ooObj::InsertIntoDatabase(database.Get(), video);
    dmPokeMember(video, kODataResolutionId, int32_t(resolution));
    dmPlayedTracks played = dmPlayOnTracks(database.Get(), video);
    for (auto& held : played.held) kept.push_back(held);
    return played.video;
  }
  static int32_t Left(ooObj* node) { return dynamic_cast<OAction*>(node)->GetLeftPoint(); }
  static int32_t Top(ooObj* node) { return dynamic_cast<OAction*>(node)->GetTopPoint(); }

  std::vector<TZuzSwizzler<ooObj>> kept;
};

// A fresh project's scenario: the four nodes at their places, and the
// first-play program chain jumps to "Title_1" by name.
TEST_F(ScenarioRoot, TheDefaultScenarioJumpsFromTheFirstPlayToTheFirstTitle) {
  // The fixture's scenario is bare: the default one needs a project of its
  // own.
  TZuzSwizzler<CZuzDatabaseBase> other = ZuzNewDatabaseFile(folder.WidePath("default.scn"));
  ASSERT_TRUE(other);
  dmPrepareDatabase(*other);
  OScenario* scenario = OScenario::GetScenario(other.Get(), true);
  ASSERT_NE(scenario, nullptr);
  OVTS* set = scenario->GetVTS(1);
  ASSERT_NE(set, nullptr);
  OTitle* title = set->GetTitle(1);
  ASSERT_NE(title, nullptr);
  auto* first = dynamic_cast<OPGCAbstract*>(scenario->GetFirstPGC());
  ASSERT_NE(first, nullptr);
  const struct {
    OElement* node;
    const char* name;
    int32_t left, top;
  } nodes[] = {
      {first, "First PGC", 0, 0},
      {scenario->GetVideoManager(), "VideoManager", 100, 0},
      {set, "VTS_1", 300, 0},
      {title, "Title_1", 300, 80},
  };
  for (const auto& node : nodes) {
    SCOPED_TRACE(node.name);
    EXPECT_EQ(dmNameOf(node.node).ToUtf8(), node.name);
    EXPECT_EQ(Left(node.node), node.left);
    EXPECT_EQ(Top(node.node), node.top);
  }
  EXPECT_EQ(scenario->CountVTS(), 1);
  C_NVCommandList commands;
  first->GetPreCommands(commands);
  ASSERT_EQ(commands.GetCommandNum(), 1);
  const C_NVCommand* jump = commands.GetAt(0);
  nv_cmdID_t kind{};
  int code = -1;
  jump->GetCommandType(&kind, &code);
  EXPECT_EQ(kind, CMD_JUMP);
  EXPECT_EQ(code, int(JUMP_TT));
  EXPECT_EQ(jump->GetObjName().ToUtf8(), "Title_1");
  ooObjectHolder::Clear();
  {
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(other.Get());
  }
  EXPECT_EQ(other->Close(0), 0);
}

// 99 title sets and 99 titles on a disc: "Add VTS..." and CanAddChild
// refuse past them, naming the limit on the default page.
TEST_F(ScenarioRoot, TheDiscHoldsAtMost99TitleSetsAnd99Titles) {
  const struct {
    const char* what;
    int32_t moreSets;
    int32_t titlesEach;
    bool firstAdded;
    const char* refusal;
  } cases[] = {
      {"98 title sets of one title", 97, 1, true, "Maximum number of VTS is 99."},
      {"one title set of 99 titles", 0, 99, false, "Maximum number of title is 99."},
  };
  OVTS* built = Scenario()->GetVTS(1);
  Keep(built);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // The fixture's title set holds one title: bring it to the row's count.
    while (built->GetTitle(2)) built->GetTitleList()->Remove(built->GetTitle(2), true);
    for (int32_t t = 1; t < row.titlesEach; ++t)
      dmAppendNamed(built->GetTitleList(), kOTitleClassId, u"Title");
    AppendSets(row.moreSets, row.titlesEach);
    if (row.firstAdded) {
      const dmHeardChange added = AddVTSCommand(u"Added");
      EXPECT_TRUE(added.answer);
      EXPECT_TRUE(added.texts.empty());
    }
    const int32_t sets = Scenario()->CountVTS();
    EXPECT_FALSE(Scenario()->CanAddChild(nullptr, kOVTSClassId));
    const dmHeardChange refused = AddVTSCommand(u"Refused");
    EXPECT_FALSE(refused.answer);
    EXPECT_EQ(refused.texts, std::vector<std::string>{row.refusal});
    EXPECT_EQ(refused.senders, std::vector<const void*>{Scenario()});
    EXPECT_EQ(Scenario()->CountVTS(), sets);
    EXPECT_EQ(OVTS::FindVTSByName(database.Get(), MString(u"Refused")), nullptr);
    while (Scenario()->CountVTS() > 1) Scenario()->DeleteChild(Scenario()->GetVTS(2));
  }
}

// The last title set stays; another one leaves the file with its titles
// once the trash is purged, and leaves its name and room behind at once.
TEST_F(ScenarioRoot, ADeletedTitleSetLeavesTheFileWithItsTitles) {
  OVTS* only = Scenario()->GetVTS(1);
  Keep(only);
  const dmHeardChange kept = dmHearChange(Scenario(), [&] { return only->RemoveThisSelf(); });
  EXPECT_FALSE(kept.answer);
  EXPECT_EQ(kept.texts, std::vector<std::string>{"DVD Video shall have at least one VTS."});
  EXPECT_EQ(Scenario()->GetVTS(1), only);

  ASSERT_TRUE(AddVTSCommand(u"Leaving").answer);
  OVTS* leaving = Scenario()->FindVTS(MString(u"Leaving"));
  ASSERT_NE(leaving, nullptr);
  const int32_t titles = dmCountOfClass(database.Get(), kOTitleClassId);
  EXPECT_TRUE(leaving->RemoveThisSelf());
  EXPECT_EQ(Scenario()->CountVTS(), 1);
  PurgeTrash();
  EXPECT_EQ(dmCountOfClass(database.Get(), kOVTSClassId), 1);
  EXPECT_EQ(OVTS::FindVTSByName(database.Get(), MString(u"Leaving")), nullptr);
  EXPECT_EQ(dmCountOfClass(database.Get(), kOTitleClassId), titles - 1);
  ASSERT_TRUE(AddVTSCommand(u"Leaving").answer);
  EXPECT_NE(Scenario()->FindVTS(MString(u"Leaving")), nullptr);

  // 99 title sets: one deleted, still in the trash, makes room.
  AppendSets(97, 0);
  ASSERT_EQ(Scenario()->CountVTS(), 99);
  EXPECT_FALSE(Scenario()->CanAddChild(nullptr, kOVTSClassId));
  EXPECT_TRUE(Scenario()->DeleteChild(Scenario()->GetVTS(99)));
  EXPECT_TRUE(Scenario()->CanAddChild(nullptr, kOVTSClassId));
}

// Title sets of another standard than the reference are reported by name;
// one of unknown resolution neither is reported nor becomes the reference.
TEST_F(ScenarioRoot, MixedVideoStandardsAreReportedPerTitleSet) {
  const std::string mix =
      "This scenario contains both NTSC and PAL. This is DVD specificaton violation. Resolution \"PAL\" VTS "
      "\"Pal\". Reference resolution \"NTSC\".";
  const struct {
    const char* what;
    bool ntscMenu;
    std::vector<int32_t> sets;  // resolution of each title set's title; 2: no title track
    std::vector<std::string> reports;
  } cases[] = {
      {"PAL after NTSC menus", true, {1}, {mix}},
      {"unknown first, NTSC, then PAL, no menus", false, {2, 0, 1}, {mix}},
      {"unknown only", true, {2}, {}},
      {"all NTSC", true, {0, 0}, {}},
  };
  OVTS* built = Scenario()->GetVTS(1);
  Keep(built);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    while (Scenario()->CountVTS() > 1) Scenario()->DeleteChild(Scenario()->GetVTS(2));
    PurgeTrash();
    Manager()->RemoveAllMenuTracks();
    if (row.ntscMenu) {
      ASSERT_TRUE(Manager()->AddMenuTrack(VideoTrack(kResolutionNTSC), true));
    }
    // The fixture's title set stays first, without a title track.
    built->RemoveAllTitleTracks();
    for (const int32_t resolution : row.sets) {
      ASSERT_TRUE(AddVTSCommand(resolution == 1 ? u"Pal" : u"Set").answer);
      OVTS* set = Scenario()->GetVTS(Scenario()->CountVTS());
      if (resolution != 2) {
        ASSERT_TRUE(set->AddTitleTrack(VideoTrack(resolution_t(resolution)), false));
      }
      ASSERT_EQ(set->GetResolution(), resolution);
    }
    const dmHeardChange heard =
        dmHearChange(Scenario(), [&] { return Scenario()->CheckVideoStandard(kMessageTargetGeneral); });
    EXPECT_EQ(heard.answer, row.reports.empty());
    EXPECT_EQ(heard.texts, row.reports);
  }
}

// "Remove First PGC" replaces "Add First PGC" while a first-play program
// chain exists; a second CreateFirstPGC makes and announces nothing.
TEST_F(ScenarioRoot, TheFirstPlayCommandsFollowTheProgramChain) {
  const auto offered = [&] {
    ooObjectCommands commands;
    Scenario()->AddCommands(&commands);
    std::vector<std::string> texts;
    for (const char16_t* text : {u"Add First PGC", u"Remove First PGC", u"Add VTS..."})
      if (commands.FindCommandByString(text)) texts.push_back(MString(text).ToUtf8());
    return texts;
  };
  // The First PGC row stands only while there is one.
  const auto hasFirstRow = [&] {
    dmRowRecorder rows;
    Scenario()->AddPropertyEntry(&rows);
    return std::any_of(rows.rows.begin(), rows.rows.end(),
                       [](const auto& row) { return row.id == kOScenarioFirstPGCId; });
  };
  EXPECT_EQ(offered(), (std::vector<std::string>{"Add First PGC", "Add VTS..."}));
  EXPECT_FALSE(hasFirstRow());
  ooObj* first = nullptr;
  for (int32_t call = 0; call < 2; ++call) {
    const dmHeardChange heard = dmHearChange(Scenario(), [&] {
      ooObj* made = Scenario()->CreateFirstPGC();
      if (!first) first = Keep(made);
      return made == first;
    });
    EXPECT_TRUE(heard.answer);
    EXPECT_EQ(std::count(heard.sent.begin(), heard.sent.end(), kOScenarioFirstPGCCreated), call == 0 ? 1 : 0);
  }
  EXPECT_EQ(dmCountOfClass(database.Get(), kOFirstPGCClassId), 1);
  EXPECT_EQ(offered(), (std::vector<std::string>{"Remove First PGC", "Add VTS..."}));
  EXPECT_TRUE(hasFirstRow());
  MString remove(u"Remove First PGC");
  const dmHeardChange removed = dmHearChange(Scenario(), [&] { return Scenario()->DoCommand(remove, 0); });
  EXPECT_TRUE(removed.answer);
  EXPECT_EQ(std::count(removed.sent.begin(), removed.sent.end(), kOScenarioFirstPGCRemoved), 1);
  EXPECT_EQ(Scenario()->GetFirstPGC(), nullptr);
  EXPECT_FALSE(hasFirstRow());
  EXPECT_EQ(offered(), (std::vector<std::string>{"Add First PGC", "Add VTS..."}));
}

// "Add VTS..." and "Add First PGC" go one column right of the whole
// scenario, one row below it; "Align" lays the video manager (with its languages), the first-play
// program chain and the title sets out in that order.
TEST_F(ScenarioRoot, TitleSetsAndTheTopOfTheDiagramArePlaced) {
  OScenario* scenario = Scenario();
  scenario->SetPosition(40, 20);
  OVTS* built = scenario->GetVTS(1);
  Keep(built);
  built->SetPosition(500, 100);
  const int32_t rightmost = scenario->GetRightmostLeft();
  ASSERT_TRUE(AddVTSCommand(u"Placed").answer);
  OVTS* placed = scenario->FindVTS(MString(u"Placed"));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetLeftPoint(), rightmost + 120);
  EXPECT_EQ(placed->GetTopPoint(), 100);
  ASSERT_NE(placed->GetTitle(1), nullptr);
  EXPECT_EQ(dmNameOf(placed->GetTitle(1)).ToUtf8(), "Title_1");

  // Two bare title sets, two manager languages, a first-play chain.
  for (OVTS* set : {built, placed}) {
    while (ooObj* title = dmAt(set->GetTitleList(), 0)) set->GetTitleList()->Remove(title, true);
    while (ooObj* language = dmAt(set->GetLanguageList(), 0)) set->GetLanguageList()->Remove(language, true);
  }
  dmAppendNamed(Manager()->GetLanguageList(), kOLanguageClassId, u"Second");
  ASSERT_EQ(dmCount(Manager()->GetLanguageList()), 2);
  const int32_t before = scenario->GetRightmostLeft();
  MString addFirst(u"Add First PGC");
  ASSERT_TRUE(scenario->DoCommand(addFirst, 0));
  ooObj* first = Keep(scenario->GetFirstPGC());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Left(first), before + 120);
  EXPECT_EQ(Top(first), 100);
  scenario->SetPosition(0, 0);
  MString align(u"Align");
  ASSERT_TRUE(scenario->DoCommand(align, 0));
  const struct {
    ooObj* node;
    int32_t left, top;
  } nodes[] = {
      {Manager(), 0, 80},
      {dmAt(Manager()->GetLanguageList(), 0), 0, 160},
      {dmAt(Manager()->GetLanguageList(), 1), 120, 160},
      {first, 240, 80},
      {built, 360, 80},
      {placed, 480, 80},
  };
  for (size_t i = 0; i < std::size(nodes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Left(nodes[i].node), nodes[i].left);
    EXPECT_EQ(Top(nodes[i].node), nodes[i].top);
  }
}

// A new country's level 1 goes to the video manager and every title set;
// the Parental List is scripted but not shown.
TEST_F(ScenarioRoot, ANewCountryGivesEveryVideoSpaceItsFirstLevel) {
  AppendSets(1, 0);
  OParentalCountry* country = Scenario()->AddParentalCountry(MString(u"United States"));
  ASSERT_NE(country, nullptr);
  Keep(country);
  EXPECT_EQ(Scenario()->FindParentalCountry(MString(u"United States")), country);
  EXPECT_EQ(Scenario()->FindParentalCountry(MString(u"Canada")), nullptr);
  OParentalLevel* first = country->GetLevel(1);
  ASSERT_NE(first, nullptr);
  const MString name(u"United States");
  EXPECT_EQ(Manager()->FindParentalLevel(name), first);
  for (int32_t n = 1; n <= 2; ++n) EXPECT_EQ(Scenario()->GetVTS(n)->FindParentalLevel(name), first) << n;

  dmRowRecorder rows;
  Scenario()->AddPropertyEntry(&rows);
  EXPECT_TRUE(std::any_of(rows.rows.begin(), rows.rows.end(),
                          [](const auto& row) { return row.id == kParentalListId; }));
  EXPECT_FALSE(Scenario()->CanShow(nullptr, kParentalListId));
  EXPECT_NE(dmScriptOf(Scenario()).find(u"Parental List"), std::u16string::npos);
}

// The resume program chain is made once and found by the program chains.
TEST_F(ScenarioRoot, TheResumeProgramChainIsMadeOnce) {
  EXPECT_EQ(Scenario()->GetResumePGC(), nullptr);
  ooObj* resume = Keep(Scenario()->CreateResumePGC());
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(dmNameOf(dynamic_cast<OElement*>(resume)).ToUtf8(), "__Resume()__");
  EXPECT_EQ(Scenario()->CreateResumePGC(), resume);
  EXPECT_EQ(OResumePGC::GetResumePGC(database.Get()), resume);
  EXPECT_EQ(dmCountOfClass(database.Get(), kOResumePGCClassId), 1);
}

// View 1 shows the manager's first language (a), the first title set's
// (b) and the first title set (c), closing up over the missing ones.
TEST_F(ScenarioRoot, TheSecondViewClosesUpOverMissingLanguages) {
  OScenario* scenario = Scenario();
  OVTS* set = Keep(scenario->GetVTS(1));
  ooObj* a = Keep(dmAt(Manager()->GetLanguageList(), 0));
  ooObj* b = Keep(dmAt(set->GetLanguageList(), 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(scenario->GetViewChild(0, 0), Manager());
  EXPECT_EQ(scenario->GetViewChild(1, 0), scenario->GetVTSList());
  EXPECT_EQ(scenario->GetViewChild(2, 0), nullptr);
  const struct {
    const char* what;
    ooOrderedList* removeFrom;
    ooObj* removed;
    std::vector<ooObj*> shown;
  } steps[] = {
      {"a, b and c", nullptr, nullptr, {a, b, set}},
      {"without b", set->GetLanguageList(), b, {a, set, nullptr}},
      {"without a and b", Manager()->GetLanguageList(), a, {set, nullptr, nullptr}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.removeFrom) step.removeFrom->Remove(step.removed, false);
    for (int32_t index = 0; index < 3; ++index)
      EXPECT_EQ(scenario->GetViewChild(index, 1), step.shown[size_t(index)]) << index;
    EXPECT_EQ(scenario->GetViewChild(3, 1), nullptr);
  }
}

// A menu going up to the resume program chain makes it once, stored.
TEST_F(ScenarioRoot, GoingUpToResumeMakesTheResumeProgramChainOnce) {
  auto* menus = Keep(dynamic_cast<ODomain*>(dmAt(Manager()->GetLanguageList(), 0)));
  ASSERT_NE(menus, nullptr);
  for (const char16_t* name : {u"Main", u"Other"}) {
    OPGC* chain = Keep(menus->AddVisiblePGC(MString(name)));
    ASSERT_NE(chain, nullptr);
    MString text(u"Set Go Up PGC to Resume");
    EXPECT_TRUE(chain->DoCommand(text, 0));
    ooObj* resume = Scenario()->GetResumePGC();
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(chain->GetGoUpPGC(), resume);
    EXPECT_EQ(dmCountOfClass(database.Get(), kOResumePGCClassId), 1);
    EXPECT_NE(resume->GetObjectID(), 0);
  }
}

}  // namespace
