// Domains: the first program chain's menu role, the check for a domain
// without program chains, children by class, the reference program chain,
// program chains made from dropped tracks and scenes (and what a failed
// one leaves: nothing), "Add PGC...", numbers across titles and a domain
// read back from the file.
#include "PgcBuilders.h"
#include "dmPgcStreamTest.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "ODomain.h"
#include "OPGC.h"
#include "OParentalCountry.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OVTS.h"
#include "OVideoScene.h"
#include "dmListReads.h"

#include "OTrashCan.h"
#include "ObjectCommands.h"
#include "ooList.h"

#include "MString.h"
#include "MStringList.h"
#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how a domain makes, numbers, places, moves and drops its program chains. The fixture adds
// a domain class of the test's own to the database, whose kind and answers the tests control, next
// to the title and menu domains set up by its base class. A test typically builds tracks and
// scenes, hands them to a domain, and reads the outcome from the domain's list, the trash can,
// recorded notifications or captured messages. Recorders and captures must be in place before the
// call they watch, and a domain's kind must be set before its first chain is added.
constexpr int32_t kKindDomainClassId = 9431;

// A domain of the kind the test gives that accepts every Menu ID (as the
// menu languages do) and counts the removals it hears of.
class KindDomain : public ODomain {
 public:
  static ooClassRegistration sClass;
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new KindDomain()); }
  // GetMetaClass returns the table stored here, so this must run before a KindDomain is created.
  // Begin comes before the table is finished and stored.
  static void Register() {
    sClass.Begin();
    sClass.table = dmFinishMetaClass<ODomain>(sClass, nullptr, nullptr, kKindDomainClassId);
  }
  uint32_t GetClassID() const override { return kKindDomainClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  // The class answers to its own id first and passes other ids up, so that searches for an
  // ordinary domain can still match it.
  bool IsInstanceOf(int32_t classId) override {
    return classId == kKindDomainClassId || ODomain::IsInstanceOf(classId);
  }
  int32_t GetDomainKind() override { return kind; }
  // Handing the ID back unchanged means it is accepted. The plain ODomain answers 0 instead, which
  // the first test compares with this.
  int32_t ValidateMenuID(OAction*, int32_t menuId) override { return menuId; }
  // Counting the calls, rather than setting a flag, lets a test see a chain that was dropped
  // twice.
  void OnPGCRemoved(OAction*) override { ++removals; }

  // Read when the first chain is added, because the role that chain takes depends on it. Changing
  // it afterwards is too late for that chain.
  int32_t kind = 0;
  int32_t removals = 0;
};
ooClassRegistration KindDomain::sClass(kKindDomainClassId, kODomainClassId, "KindDomain", "Test Kind Domain",
                                       KindDomain::New);

// Thirty frames make a second, so FrameAt(600) is 20 seconds in.
CTimecode FrameAt(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

// Entries that are not elements are skipped, so the result can be shorter than the list.
std::vector<std::string> Names(ooList* list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < dmCount(list); ++i)
    if (auto* element = dmAt<OElement>(list, i)) names.push_back(dmNameOf(element).ToUtf8());
  return names;
}

// The cast is not checked: the action must be a program chain, or this dereferences null.
int32_t MenuIDOf(OAction* chain) { return dynamic_cast<OPGCAbstract*>(chain)->GetMenuID(); }

// Each comparison adds 1 or 0, so notifications with other messages do not count.
size_t MenuIDNotices(const dmNotificationRecorder& heard) {
  size_t notices = 0;
  for (const auto& notification : heard.notifications)
    notices += notification.message == int32_t(kOPGCMenuIDId);
  return notices;
}

class Domains : public dmPgcStreamTest {
 protected:
  void SetUp() override {
    dmPgcStreamTest::SetUp();
    // The class registry is shared by the whole process, while SetUp runs before each test.
    // Without this check the second test would register the class again.
    if (!CZuzMetaClassBase::IsRegistered(kKindDomainClassId)) KindDomain::Register();
    // The database has a class list apart from the registry, so the class is added here even when
    // it was registered by an earlier test.
    database->AddClass(CZuzMetaClassBase::FindByID(kKindDomainClassId));
    set = dynamic_cast<OVTS*>(title->FindParentOfClass(kOVTSClassId));
  }
  // The new domain is put straight into the database and not into a title set, so its chains start
  // from an empty list. The template type must fit the class id, since the cast result is used
  // unchecked.
  template <class Domain>
  Domain* NewDomain(int32_t classId) {
    auto* domain = Keep(dynamic_cast<Domain*>(ooObj::CreateHeld(classId)));
    ooObj::InsertIntoDatabase(database.Get(), domain);
    return domain;
  }
  // A picture track with scenes named A, B, C ... 600 frames apart.
  dmPictureTrack* TrackWithScenes(const std::u16string& name, int32_t scenes) {
    dmPictureTrack* track = PictureTrack(name, 0);
    // The letter and the start both come from i: i = 2 gives scene C at frame 1200.
    for (int32_t i = 0; i < scenes; ++i)
      Keep(dmAddScene(track, FrameAt(600 * i), std::u16string(1, char16_t(u'A' + i))));
    return track;
  }
  // The scene each program's first cell plays, by name.
  static std::vector<std::string> PlayedScenes(OPGC* chain) {
    std::vector<std::string> played;
    // Programs are numbered from 1, but a program's children are counted from 0.
    for (int32_t n = 1; n <= chain->GetChildCount(); ++n) {
      auto* cell = dynamic_cast<OCellAbstract*>(chain->GetProgramByNumber(n)->GetChildAt(0));
      OSceneAbstract* scene = cell ? cell->GetLinkedScene() : nullptr;
      // A missing cell or link gives an empty string instead of being skipped, so the result has
      // one entry per program and a gap shows up in the comparison.
      played.push_back(scene ? dmNameOf(scene).ToUtf8() : "");
    }
    return played;
  }
  // Empties the trash into nothing.
  void PurgeTrash() {
    OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
    ASSERT_NE(trash, nullptr);
    // The loop also stops when PurgeSome reports that it did nothing, so an object that cannot be
    // purged fails the check below instead of hanging the test.
    while (trash->GetCount() > 0 && trash->PurgeSome()) {}
    EXPECT_EQ(trash->GetCount(), 0);
  }

  // The title set that holds the fixture's title. It is looked up again for each test.
  OVTS* set = nullptr;
};

// The first program chain takes the domain's menu role through the
// domain's check; later ones keep their Menu ID; a plain domain refuses
// every change and says nothing.
TEST_F(Domains, TheFirstProgramChainTakesTheMenuRoleTheDomainAllows) {
  // The Menu ID expected on the first chain: 2 and 3 for the two menu kinds, and 0 for the plain
  // domain, whose check turns every ID down.
  const struct {
    const char* what;
    int32_t classId;
    int32_t kind;
    int32_t firstMenuId;
  } rows[] = {
      {"video manager menus", kKindDomainClassId, kDomainVMGMenu, 2},
      {"title set menus", kKindDomainClassId, kDomainVTSMenu, 3},
      {"plain domain", kODomainClassId, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto* domain = NewDomain<ODomain>(row.classId);
    // The kind has to be there before AddPGC asks for it. For the plain domain the cast gives null
    // and nothing is set.
    if (auto* kinded = dynamic_cast<KindDomain*>(domain)) kinded->kind = row.kind;
    dmMessageCapture messages;
    auto* first = Keep(OPGC::Create());
    // Listening starts before the chain is added, because the Menu ID is set within AddPGC.
    dmNotificationRecorder heard(first);
    ASSERT_TRUE(domain->AddPGC(first));
    EXPECT_EQ(first->GetMenuID(), row.firstMenuId);
    EXPECT_EQ(MenuIDNotices(heard), row.firstMenuId == 0 ? 0u : 1u);
    auto* second = Keep(OPGC::Create());
    // The ID is set before the chain joins the domain, to show that adding a later chain does not
    // overwrite it.
    second->SetMenuID(5, false);
    ASSERT_TRUE(domain->AddPGC(second));
    OAction* third = Keep(domain->CreatePGCNamed("Other"));
    EXPECT_EQ(second->GetMenuID(), 5);
    EXPECT_EQ(MenuIDOf(third), 0);
    EXPECT_EQ(first->GetMenuID(), row.firstMenuId);
    // The same ID 7 comes back as 7 from the test's domain and as 0 from the plain one.
    EXPECT_EQ(domain->ValidateMenuID(third, 7), row.classId == kODomainClassId ? 0 : 7);
    EXPECT_TRUE(messages.messages.empty());
    // Places and numbers both count from 1, so the third chain added is number 3.
    EXPECT_EQ(domain->GetPGC(3), third);
    EXPECT_EQ(domain->GetPGCByNumber(1), first);
  }
  EXPECT_FALSE(title->AddPGC(nullptr));
}

// An empty domain answers null to lookups and fails the build check with a single message. One
// chain is enough to satisfy the check and to give the lookups something to find.
TEST_F(Domains, ADomainWithoutProgramChainsFailsItsChildrenCheck) {
  ASSERT_EQ(menus->GetChildCount(), 0);
  EXPECT_EQ(menus->GetPGC(1), nullptr);
  EXPECT_EQ(menus->GetPGCAbstract(), nullptr);
  EXPECT_EQ(menus->GetProgram(), nullptr);
  EXPECT_EQ(menus->GetIcon(), nullptr);
  EXPECT_EQ(menus->GetReferencePGC(1), nullptr);
  // The capture starts after the lookups, so the message count below belongs to the check alone.
  dmMessageCapture messages;
  EXPECT_FALSE(menus->CheckChildren(kMessageTargetBuild));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "There is no PGC in Domain<" + dmNameOf(menus).ToUtf8() + ">.");
  // The message carries the target that was passed to the check and names the domain as its
  // sender.
  EXPECT_EQ(messages.messages[0].page, int32_t(kMessageTargetBuild));
  EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(menus));

  OPGC* chain = dmBuildPGC(menus, u"Root", {{1}});
  EXPECT_TRUE(menus->CheckHasPGC(kMessageTargetBuild));
  // The capture is still running, so a count that stays at 1 shows that the second check reported
  // nothing.
  EXPECT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(menus->GetPGCAbstract(), chain);
  EXPECT_EQ(menus->GetProgram(), chain->GetProgramByNumber(1));
  EXPECT_EQ(menus->GetCellAbstract(), chain->GetProgramByNumber(1)->GetChildAt(0));
  EXPECT_EQ(menus->GetDomain(), menus);
}

// Children by class id, by name and by place; removal without the delete
// flag leaves the program chain to the caller.
TEST_F(Domains, ChildrenAreMadeByClassFoundByNameAndMoved) {
  ooObj* chain = menus->CreateChild(kOPGCClassId);
  ooObj* block = menus->CreateChild(kOPGCBlockClassId);
  // A program is not a direct child of a domain. The class is refused with null, and the count of
  // 2 below shows that nothing was added.
  EXPECT_EQ(menus->CreateChild(kOProgramClassId), nullptr);
  ASSERT_NE(dynamic_cast<OPGC*>(chain), nullptr);
  ASSERT_NE(dynamic_cast<OPGCBlock*>(block), nullptr);
  ASSERT_EQ(menus->GetChildCount(), 2);
  EXPECT_EQ(menus->GetChildAt(1), block);
  OAction* named = menus->CreateNamedChild("Audio");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(menus->FindPGC(MString(u"Audio")), named);
  EXPECT_EQ(menus->FindPGC(MString(u"audio-x")), nullptr);
  MStringList names;
  menus->GetPGCNames(names);
  EXPECT_EQ(names.GetSize(), 2);  // the chains; the empty block names none

  menus->MoveChild(named, 0);
  EXPECT_EQ(menus->IndexOfChild(named), 0);
  // The list must stay unsorted, or the place given by MoveChild would not last.
  EXPECT_EQ(menus->GetPGCList()->GetListClassId(), kListUnsorted);
  // Kept before the removal because the test goes on reading the chain after the domain has let go
  // of it.
  Keep(named);
  EXPECT_TRUE(menus->RemoveChild(named, false));
  // The chain is no longer a child, so a second removal reports false and changes nothing.
  EXPECT_FALSE(menus->RemoveChild(named, false));
  EXPECT_EQ(named->GetParent(), nullptr);
  EXPECT_EQ(named->GetDatabase(), database.Get());
  // A negative index means the chain is not in the trash. With the delete flag set it would be, as
  // a later test shows.
  EXPECT_LT(OTrashCan::GetTrashCan(database.Get())->IndexOf(named), 0);
  EXPECT_EQ(menus->GetChildCount(), 2);
}

// The program chain with the most streams of a kind; the first one on a
// tie; only the three stream kinds.
TEST_F(Domains, TheReferenceProgramChainIsTheFirstWithTheMostStreams) {
  ODomain* domain = title;
  OPGC* first = Chain(domain, {StreamTrack(0, {1, 2})});
  // Both chains have two audio streams, but only this one has a stream in the third list. Audio is
  // therefore a tie that the first chain wins, while kinds 11 and 12 pick the second.
  OPGC* second = Chain(domain, {StreamTrack(0, {1, 2}, {{1, u"English", 0}})});
  EXPECT_EQ(domain->GetAudioReferencePGC(), first);
  EXPECT_EQ(domain->GetReferencePGC(11), second);
  EXPECT_EQ(domain->GetReferencePGC(12), second);
  EXPECT_EQ(domain->GetReferencePGC(10), nullptr);
  // The largest count of a single chain, not the sum: two chains with two streams each give 2.
  EXPECT_EQ(domain->GetMaxAudioStreamCount(), 2);
  // Three streams beat two, so a later chain does take over when it has more.
  OPGC* third = Chain(domain, {StreamTrack(0, {1, 2, 3})});
  EXPECT_EQ(domain->GetAudioReferencePGC(), third);
}

// One program per scene, named after the scene; the program chain after
// the track, or after the scene for a dropped scene.
TEST_F(Domains, ADroppedTrackMakesOneProgramPerScene) {
  dmPictureTrack* track = TrackWithScenes(u"Movie", 3);
  // The chain's place is derived from the domain's: the same left edge, 240, and a top one diagram
  // row below 80. The position must be set before the drop.
  title->SetPosition(240, 80);
  ASSERT_TRUE(title->DropObject(track));
  auto* chain = dynamic_cast<OPGC*>(title->GetPGC(1));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(dmNameOf(chain).ToUtf8(), "Movie-pgc");
  EXPECT_EQ(Names(chain->GetProgramList()), (std::vector<std::string>{"A-pg", "B-pg", "C-pg"}));
  EXPECT_EQ(PlayedScenes(chain), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(chain->GetLeftPoint(), 240);
  EXPECT_EQ(chain->GetTopPoint(), 80 + kDiagramRowHeight);
  // The track counts once in the title set, although three programs play from it.
  EXPECT_EQ(set->GetTitleTrackCount(), 1);

  // The name made from the track is already taken by the dropped chain, so this one gets the
  // suffix _1.
  auto* again = dynamic_cast<OPGC*>(Keep(title->CreatePGCFromTrack(track, nullptr)));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(dmNameOf(again).ToUtf8(), "Movie-pgc_1");
  auto* scene = dynamic_cast<OPGC*>(Keep(title->CreateChildFromScene(track->GetFirstScene())));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(dmNameOf(scene).ToUtf8(), "A-pgc");
  EXPECT_EQ(PlayedScenes(scene), std::vector<std::string>{"A"});
  EXPECT_EQ(title->GetChildCount(), 3);
  EXPECT_EQ(title->CreatePGCFromTrack(nullptr, nullptr), nullptr);
  // A track is not a scene, so the call returns null. The count after it shows that neither
  // refused call left a chain behind.
  EXPECT_EQ(title->CreatePGCFromScene(track, 0), nullptr);
  EXPECT_EQ(title->GetChildCount(), 3);
}

// Scene i plays story i of the selection (0: the scene itself).
TEST_F(Domains, TheStorySelectionPicksEachScenesStory) {
  OVideoTrack* track = dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
  OStory* story = Keep(dmAddStory(track, 1));
  std::vector<OScene*> scenes;
  for (int32_t i = 0; i < 3; ++i) {
    scenes.push_back(Keep(dmAddScene(track, FrameAt(300 * i), std::u16string(1, char16_t(u'A' + i)))));
    auto* play = dynamic_cast<OStoryPlay*>(Keep(dmAddPlay(story, kOStoryPlayClassId, FrameAt(300 * i))));
    // Each play gets the length of its scene, so the story covers the track without gaps: play b
    // runs from frame 300 to 600, just as scene B does. The length is set before the story scene
    // is made from the play.
    dmPokeMember(play, kOPlayDurationId, FrameAt(300));
    OStoryScene* storyScene = Keep(scenes.back()->CreateStoryScene(play));
    ASSERT_NE(storyScene, nullptr);
    // Lower-case names keep the story scenes apart from the scenes A, B and C in the result.
    storyScene->SetName(std::u16string(1, char16_t(u'a' + i)) + u"-story", true, false);
  }
  // One entry per scene, in scene order. Only the entry at index 1 asks for story 1, so scene B is
  // played as b-story and the others as themselves.
  const dmStorySelection stories = {0, 1, 0};
  auto* chain = dynamic_cast<OPGC*>(Keep(title->CreatePGCFromTrack(track, &stories)));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(PlayedScenes(chain), (std::vector<std::string>{"A", "b-story", "C"}));
  // The cell takes its name from the scene it really plays, not from scene B.
  EXPECT_EQ(dmNameOf(chain->GetProgramByNumber(2)->GetChildAt(0)).ToUtf8(), "b-story-cell");
}

// A scene whose program cannot be made (a multi-angle scene in a menu)
// takes the whole program chain away: its programs and cells leave the
// file with the trash, the track is no longer a menu track of the title
// set and the names are free again.
TEST_F(Domains, AFailedProgramLeavesNothingOfItsProgramChain) {
  dmPictureTrack* track = TrackWithScenes(u"Movie", 3);
  // The scene that cannot be used comes last, at frame 1800 after A, B and C. Programs for the
  // three scenes before it are due first, so there is something to take back when it fails.
  OScene* last = Keep(dmAddScene(track, FrameAt(1800), u"D"));
  auto* angleScene = Keep(OAngleScene::Create());
  last->GetAngleSceneList()->Add(angleScene, true);
  ASSERT_TRUE(last->HasAngleScenes());

  EXPECT_EQ(menus->CreatePGCFromTrack(track, nullptr), nullptr);
  EXPECT_EQ(menus->GetChildCount(), 0);
  EXPECT_TRUE(set->IsMenuTrackAbsent(track));
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  // Class and object ids are noted now, because the objects themselves cannot be read once the
  // trash is purged.
  std::vector<std::pair<int32_t, int32_t>> trashed;
  for (int32_t i = 0; i < trash->GetCount(); ++i)
    if (ooObj* object = trash->GetObjectAt(i))
      trashed.emplace_back(object->GetClassID(), object->GetObjectID());
  int32_t chains = 0;
  for (const auto& [classId, id] : trashed) chains += classId == kOPGCClassId;
  EXPECT_EQ(chains, 1);
  // Making a chain from this one scene meets the same obstacle and also returns null.
  EXPECT_EQ(menus->CreatePGCFromScene(last, 0), nullptr);
  PurgeTrash();
  for (const auto& [classId, id] : trashed)
    EXPECT_EQ(ooObj::FindObject(database.Get(), classId, id, false), nullptr) << classId << ":" << id;
  // A name still in use would come back with a suffix, as Movie-pgc_1 does when a track is used
  // twice. Getting the plain names back shows that they were released.
  EXPECT_EQ(dmNameOf(Keep(menus->CreatePGCNamed("Movie-pgc"))).ToUtf8(), "Movie-pgc");
  EXPECT_EQ(dmNameOf(Keep(menus->CreatePGCNamed("A-pg"))).ToUtf8(), "A-pg");
}

// Deleted through the object layer, a program chain drops its references
// once although its list's removal asks again; the delete flag trashes.
TEST_F(Domains, ADeletedProgramChainIsDroppedOnceAndTrashed) {
  auto* domain = NewDomain<KindDomain>(kKindDomainClassId);
  // The kind gives the first chain Menu ID 3. That role is what passes to the next chain below.
  domain->kind = kDomainVTSMenu;
  dmPictureTrack* track = TrackWithScenes(u"Movie", 1);
  auto* removed = dynamic_cast<OPGC*>(Keep(domain->CreatePGCFromTrack(track, nullptr)));
  ASSERT_NE(removed, nullptr);
  ASSERT_EQ(removed->GetMenuID(), 3);
  OAction* heir = Keep(domain->CreatePGCNamed("Heir"));
  OAction* other = Keep(domain->CreatePGCNamed("Other"));
  // Attached after the chain is made and before the removal, so it hears just the handover of the
  // Menu ID.
  dmNotificationRecorder heard(heir);
  ASSERT_TRUE(removed->Remove());
  EXPECT_EQ(domain->removals, 1);
  // Heir moves up to first place and takes over the Menu ID of the removed chain, with one
  // notification.
  EXPECT_EQ(MenuIDOf(heir), 3);
  EXPECT_EQ(MenuIDNotices(heard), 1u);
  EXPECT_EQ(domain->GetChildCount(), 2);
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  EXPECT_GE(trash->IndexOf(removed), 0);
  EXPECT_EQ(removed->GetChildCount(), 0);

  // Unlike a removal with false, the delete flag sends the chain to the trash.
  EXPECT_TRUE(domain->RemoveChild(other, true));
  EXPECT_EQ(domain->removals, 2);
  EXPECT_GE(trash->IndexOf(other), 0);
  // Dropping the domain's references removes the one chain left, which brings the count of
  // removals from 2 to 3.
  domain->DropReferences();
  EXPECT_EQ(domain->GetChildCount(), 0);
  EXPECT_EQ(domain->removals, 3);
  EXPECT_GE(trash->IndexOf(heir), 0);
}

// The command asks for a name, makes the chain, sets its position and shows the domain. A second
// chain goes one column to the right, and a refused question makes none.
TEST_F(Domains, AddPGCPlacesTheNewProgramChainOneRowBelow) {
  menus->SetPosition(300, 160);
  // Hidden first, so that the visibility check below proves that the command shows the domain.
  menus->SetVisible(false);
  ooObjectCommands commands;
  menus->AddCommands(&commands);
  EXPECT_NE(commands.FindCommandByString(u"Add PGC..."), nullptr);
  // The answers are used up in order, one per command: the same name twice, then a refusal.
  ScriptedAnswerer answers;
  answers.Answer(u"Extra");
  answers.Answer(u"Extra");
  answers.Refuse();
  MString command(u"Add PGC...");
  ASSERT_TRUE(menus->DoCommand(command, 0));
  OAction* added = menus->GetPGC(1);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(menus->GetIsVisible());
  EXPECT_EQ(dmNameOf(added).ToUtf8(), "Extra");
  EXPECT_EQ(added->GetLeftPoint(), 300);
  EXPECT_EQ(added->GetTopPoint(), 160 + kDiagramRowHeight);
  ASSERT_TRUE(menus->DoCommand(command, 0));
  OAction* next = menus->GetPGC(2);
  // The name was given before, so the chain gets a suffix instead of being turned down.
  EXPECT_EQ(dmNameOf(next).ToUtf8(), "Extra_1");
  EXPECT_EQ(next->GetLeftPoint(), 300 + kDiagramColumnWidth);
  EXPECT_FALSE(menus->DoCommand(command, 0));
  EXPECT_EQ(menus->GetChildCount(), 2);
}

// The list is among the domain's property rows but is not shown, while the name row is. Hiding is
// decided by CanShow, not by leaving the row out.
TEST_F(Domains, ThePGCListIsAHiddenRow) {
  dmRowRecorder rows;
  menus->AddPropertyEntry(&rows);
  const auto row = std::find_if(rows.rows.begin(), rows.rows.end(),
                                [](const auto& entry) { return entry.id == kODomainPGCListId; });
  ASSERT_NE(row, rows.rows.end());
  EXPECT_EQ(row->kind, PropertyKind("list"));
  EXPECT_FALSE(menus->CanShow(&rows, kODomainPGCListId));
  EXPECT_TRUE(menus->CanShow(&rows, kOElementNameId));
}

// Title program chains count on from the earlier titles of the set.
TEST_F(Domains, ProgramChainsNumberOnAcrossTheTitlesOfASet) {
  auto* later = dynamic_cast<ODomain*>(Keep(dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Title")));
  ASSERT_NE(later, nullptr);
  std::vector<OAction*> firsts;
  // Three chains in the earlier title take numbers 1 to 3, so the first chain of the later title
  // is number 4.
  for (const char* name : {"A", "B", "C"}) firsts.push_back(Keep(title->CreatePGCNamed(name)));
  auto* next = dynamic_cast<OPGC*>(Keep(later->CreatePGCNamed("D")));
  EXPECT_EQ(dynamic_cast<OPGC*>(firsts[0])->GetPGCNumber(), 1);
  EXPECT_EQ(next->GetPGCNumber(), 4);
}

// A domain's program chains and a country's levels come back from the
// file as they were stored.
TEST_F(Domains, ProgramChainsAndParentalLevelsReadBackFromTheFile) {
  // Ids outlast the reopening, pointers do not. Both ids are read before the database is closed.
  const int32_t titleId = title->GetObjectID();
  dmBuildPGC(title, u"Main", {{1}, {1}});
  Keep(title->CreatePGCNamed("Extra"));
  auto* country = Keep(OParentalCountry::Create());
  OScenario::GetScenario(database.Get(), false)->GetParentalList()->Add(country, true);
  country->CreateLevels();
  ASSERT_TRUE(country->SetCountryName(u"United States"));
  const int32_t countryId = country->GetObjectID();

  // References are released and the fixture's pointers cleared before reopening, because they
  // belong to the objects of the database being closed.
  kept.clear();
  title = nullptr;
  menus = nullptr;
  ASSERT_NE(Reopen(), nullptr);
  auto* read = dynamic_cast<ODomain*>(ooObj::FindObject(database.Get(), kOTitleClassId, titleId, false));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Names(read->GetPGCList()), (std::vector<std::string>{"Main", "Extra"}));
  EXPECT_EQ(dynamic_cast<OPGC*>(read->GetPGC(1))->GetChildCount(), 2);
  // The list comes back unsorted, which keeps Main before Extra. By name the order would be the
  // other way round.
  EXPECT_EQ(read->GetPGCList()->GetListClassId(), kListUnsorted);
  auto* readCountry = dynamic_cast<OParentalCountry*>(
      ooObj::FindObject(database.Get(), kOParentalCountryClassId, countryId, false));
  ASSERT_NE(readCountry, nullptr);
  EXPECT_EQ(readCountry->GetCountryName().ToUtf8(), "United States");
  ASSERT_EQ(dmCount(readCountry->GetLevelList()), 8);
  // Levels are looked up by number from 1, so level 4 reports 4 and level 8 is the last.
  EXPECT_EQ(readCountry->GetLevel(4)->GetLevel(), 4);
  EXPECT_EQ(readCountry->GetLevel(4)->GetLevelName().ToUtf8(), "PG13");
  EXPECT_EQ(dmNameOf(readCountry->GetLevel(8)).ToUtf8(), "reserved_2");
  EXPECT_EQ(readCountry->GetLevel(8)->GetCountry(), readCountry);
}

}  // namespace
