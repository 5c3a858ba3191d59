// What every program chain holds apart from its programs: the user
// operations, Menu ID, playback mode with its repeat count and still time,
// the Next, Prev and Goup links under the link rule, the menu handed on at
// removal; the first-play and resume program chains; the dual-layer scene
// record's rows.
#include "PgcBuilders.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"
#include "dmTestProject.h"

#include "ODualScene.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OScene.h"

#include "ooList.h"

#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The registration, GetClassID and IsInstanceOf must all go by this one number, since objects of
// the class are created by it.
constexpr int32_t kRefusingDomainClassId = 9421;

// A domain that refuses Menu IDs above 7 (keeping the program chain's own
// and noting the refusal) and notes when it hears of a change, counting
// what the program chain's listeners had heard by then.
class RefusingDomain : public ODomain {
 public:
  // Holds the table that GetMetaClass answers, which is filled in by Register; the class must be
  // registered before an object of it is made.
  static ooClassRegistration sClass;
  // Given to the registration as the way to make an object, which is how CreateHeld gets a
  // RefusingDomain from the class id.
  static void New(CZuzSwizzlerBase& result) { result.AssignObject(new RefusingDomain()); }
  static void Register() {
    sClass.Begin();
    sClass.table = dmFinishMetaClass<ODomain>(sClass, nullptr, nullptr, kRefusingDomainClassId);
  }
  uint32_t GetClassID() const override { return kRefusingDomainClassId; }
  CZuzRecordMember* GetMetaClass() const override { return sClass.table; }
  // Answers for its own id and leaves the rest to ODomain, so that the object still passes as a
  // domain.
  bool IsInstanceOf(int32_t classId) override {
    return classId == kRefusingDomainClassId || ODomain::IsInstanceOf(classId);
  }

  // The answer is the id to be stored. Up to 7 it is the one asked for; above, it is the id the
  // chain has already, so the setter finds nothing to change: with 0 stored, asking for 9 gives 0
  // and SetMenuID answers false. The action passed in must be a program chain.
  int32_t ValidateMenuID(OAction* pgc, int32_t menuId) override {
    if (menuId <= 7) return menuId;
    refused.push_back(menuId);
    return dynamic_cast<OPGCAbstract*>(pgc)->GetMenuID();
  }
  // Notes how many messages the listeners had by now: 0 means that the domain was told first. It
  // also notes 0 while no recorder is set, so the count of entries tells calls and their values
  // tell order.
  void OnMenuIDChanged(OAction*) override { toldAfter.push_back(heard ? heard->notifications.size() : 0); }

  std::vector<int32_t> refused;
  std::vector<size_t> toldAfter;
  // Borrowed from the test, which has to set it back to null while the recorder still exists.
  dmNotificationRecorder* heard = nullptr;
};
ooClassRegistration RefusingDomain::sClass(kRefusingDomainClassId, kODomainClassId, "RefusingDomain",
                                           "Test Refusing Domain", RefusingDomain::New);

// Reduces what was heard to the message numbers in the order they came, so that a test can compare
// the sequence, and an unwanted extra message, in one step.
std::vector<int32_t> Messages(const dmNotificationRecorder& heard) {
  std::vector<int32_t> messages;
  for (const auto& notification : heard.notifications) messages.push_back(notification.message);
  return messages;
}

class ProgramChainBase : public dmProgramChainTest {
 protected:
  void SetUp() override {
    // The base has to run first, since the lines below use the database and the titles and menus
    // it sets up.
    dmProgramChainTest::SetUp();
    // The registration outlasts a single test while SetUp runs before each of them, hence the
    // question first. Adding the class to the database is repeated because it belongs to the
    // database and not to the process.
    if (!CZuzMetaClassBase::IsRegistered(kRefusingDomainClassId)) RefusingDomain::Register();
    database->AddClass(CZuzMetaClassBase::FindByID(kRefusingDomainClassId));
    scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
    language = setMenus;
    otherTitle = secondTitle;
  }

  OScenario* scenario = nullptr;
  ODomain* language = nullptr;
  // A second title, used where a chain must lie outside the domain of title.
  ODomain* otherTitle = nullptr;
};

// UOP4 and numbers past 24 (a negative number taken as unsigned 16-bit)
// are neither read nor set; the rest are stored as given, once.
TEST_F(ProgramChainBase, UserOperationsSkipFourAndStopAtTwentyFour) {
  OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Main");
  // Numbers that are not read answer 2, which is neither of the stored values 0 and 1 seen here.
  // The cast turns -1 into 65535, far past 24.
  for (const int n : {4, 25, -1}) EXPECT_EQ(chain->GetUOP(uint16_t(n)), 2) << n;
  dmNotificationRecorder heard(chain);
  EXPECT_FALSE(chain->SetUOP(4, 1));
  // The stored value is read separately because GetUOP answers 2 for number 4 whatever is stored;
  // it shows that the refused call wrote nothing.
  EXPECT_EQ(chain->GetStoredUOP(4), 0);
  EXPECT_FALSE(chain->SetUOP(25, 1));
  EXPECT_TRUE(chain->SetUOP(24, 1));
  EXPECT_EQ(chain->GetUOP(24), 1);
  // Setting the value it already has answers false and sends no message.
  EXPECT_FALSE(chain->SetUOP(24, 1));
  // One message for four calls: the two refused numbers and the repeated value are silent. The
  // message is the first id plus the number, here 24.
  EXPECT_EQ(Messages(heard), std::vector<int32_t>{int32_t(kOPGCUOPFirstId + 24)});
}

// Each row starts from a new menu program chain, prepares it without
// checks, then calls one setter.
TEST_F(ProgramChainBase, CheckedSettersKeepWhatTheirRulesRefuse) {
  using Chain = OPGCAbstract;
  // The second argument of the setters asks for the rules. With it, 1 and 129 repeats are refused
  // and 128 is taken, and a count is refused in mode 0; without it, 300 is stored even in mode 0.
  // A refused call must leave mode, count and still time as prepared.
  const struct {
    const char* what;
    std::function<void(Chain*)> prepare;
    std::function<bool(Chain*)> set;
    // What the setter must answer; the three fields after it are the whole state expected
    // afterwards, so side effects are caught too.
    bool answer;
    int32_t mode;
    uint16_t repeat;
    uint16_t still;
  } rows[] = {
      {"random mode checked on a menu", [](Chain*) {}, [](Chain* c) { return c->SetPGPlaybackMode(1, true); },
       false, 0, 0, 0},
      {"129 repeats checked", [](Chain* c) { c->SetPGPlaybackMode(1, false), c->SetRepeatTimes(5, false); },
       [](Chain* c) { return c->SetRepeatTimes(129, true); }, false, 1, 5, 0},
      {"1 repeat checked", [](Chain* c) { c->SetPGPlaybackMode(1, false), c->SetRepeatTimes(5, false); },
       [](Chain* c) { return c->SetRepeatTimes(1, true); }, false, 1, 5, 0},
      {"128 repeats checked", [](Chain* c) { c->SetPGPlaybackMode(2, false); },
       [](Chain* c) { return c->SetRepeatTimes(128, true); }, true, 2, 128, 0},
      {"repeats checked in sequential mode", [](Chain*) {},
       [](Chain* c) { return c->SetRepeatTimes(2, true); }, false, 0, 0, 0},
      {"back to sequential checked",
       [](Chain* c) {
         // Leaves mode 1, 5 repeats and still time 10. Going back to mode 0 must then clear the
         // count and the still time as well, so the row expects three zeros.
         c->SetPGPlaybackMode(1, false), c->SetRepeatTimes(5, false), c->SetPGCStillTime(10, false);
       },
       [](Chain* c) { return c->SetPGPlaybackMode(0, true); }, true, 0, 0, 0},
      {"shuffle unchecked", [](Chain*) {}, [](Chain* c) { return c->SetPGPlaybackMode(2, false); }, true, 2,
       0, 0},
      {"300 repeats unchecked", [](Chain*) {}, [](Chain* c) { return c->SetRepeatTimes(300, false); }, true,
       0, 300, 0},
      {"still time unchecked", [](Chain*) {}, [](Chain* c) { return c->SetPGCStillTime(300, false); }, true,
       0, 0, 300},
  };
  for (const auto& row : rows) {
    // A new chain for each row keeps one row's mode and counts out of the next.
    OPGC* chain = dmAppendPGC(language->GetPGCList(), u"Menu");
    row.prepare(chain);
    EXPECT_EQ(row.set(chain), row.answer) << row.what;
    EXPECT_EQ(chain->GetPGPlaybackMode(), row.mode) << row.what;
    EXPECT_EQ(chain->GetRepeatTimes(), row.repeat) << row.what;
    EXPECT_EQ(chain->GetPGCStillTime(), row.still) << row.what;
  }
}

// A mode change tells the mode, then the count and still time it may have
// moved, then 1401; an unchanged mode tells nothing.
TEST_F(ProgramChainBase, APlaybackModeChangeIsToldInItsOrder) {
  OPGC* chain = dmAppendPGC(language->GetPGCList(), u"Menu");
  // Attached after the chain is made, so that messages from building it are not among those
  // compared.
  dmNotificationRecorder heard(chain);
  EXPECT_TRUE(chain->SetPGPlaybackMode(1, false));
  EXPECT_FALSE(chain->SetPGPlaybackMode(1, false));
  // The four messages come from the first call alone. The count and still time are told on the
  // change of mode, without a setter for either being called.
  EXPECT_EQ(Messages(heard), (std::vector<int32_t>{int32_t(kOPGCPlaybackModeId), int32_t(kOPGCRepeatTimesId),
                                                   int32_t(kOPGCStillTimeId), kOPGCPlaybackModeChanged}));
}

// The domain decides a checked Menu ID and hears of a change before the
// listeners; unchecked ids are stored as given.
TEST_F(ProgramChainBase, TheDomainDecidesACheckedMenuID) {
  auto* domain = dynamic_cast<RefusingDomain*>(ooObj::CreateHeld(kRefusingDomainClassId));
  ASSERT_NE(domain, nullptr);
  ooObj::InsertIntoDatabase(database.Get(), domain);
  OPGC* chain = dmAppendPGC(domain->GetPGCList(), u"Chain");
  // Asserted, because the checks below mean something only if the chain puts its questions to this
  // domain.
  ASSERT_EQ(chain->GetDomain(), domain);
  dmNotificationRecorder heard(chain);
  domain->heard = &heard;

  // The answer tells whether the id changed: 9 is above 7, the domain hands back 0, and 0 is what
  // the chain has.
  EXPECT_FALSE(chain->SetMenuID(9, true));
  EXPECT_EQ(chain->GetMenuID(), 0);
  EXPECT_EQ(domain->refused, std::vector<int32_t>{9});
  EXPECT_TRUE(chain->SetMenuID(3, true));
  EXPECT_EQ(chain->GetMenuID(), 3);
  // One call, with no message heard before it. A 1 here would mean that the listeners were told
  // ahead of the domain.
  EXPECT_EQ(domain->toldAfter, std::vector<size_t>{0});
  EXPECT_FALSE(chain->SetMenuID(3, true));
  // The same 9 that was refused above is stored when the rules are not asked for.
  EXPECT_TRUE(chain->SetMenuID(9, false));
  EXPECT_EQ(chain->GetMenuID(), 9);
  EXPECT_EQ(domain->toldAfter.size(), 1u) << "unchecked: the domain is not told";
  // Two messages for the two changes, to 3 and to 9; the refused call and the repeated 3 add none.
  EXPECT_EQ(Messages(heard), (std::vector<int32_t>{int32_t(kOPGCMenuIDId), int32_t(kOPGCMenuIDId)}));
  // The recorder is a local of this test and the domain keeps a bare pointer to it, so the pointer
  // is taken back once the order has been measured.
  domain->heard = nullptr;

  // A paste tells the domain which menu the chain stands for; an import
  // does not.
  for (const bool importing : {true, false}) {
    CPropertyEntry entry;
    entry.SetPasting(true);
    entry.SetImporting(importing);
    EXPECT_TRUE(chain->CleanUp(&entry, kMessageTargetGeneral));
  }
  // There was one entry before the loop. Both rounds paste, but the importing one adds none, which
  // leaves 2.
  EXPECT_EQ(domain->toldAfter.size(), 2u);
}

// Each row clears the link, sets `before` when there is one (as a paste
// restores it), then calls the setter.
TEST_F(ProgramChainBase, TheLinkRuleKeepsLinksOutsideTheDomain) {
  OPGC* menu[] = {dmAppendPGC(language->GetPGCList(), u"M0"), dmAppendPGC(language->GetPGCList(), u"M1")};
  OPGC* main[] = {dmAppendPGC(title->GetPGCList(), u"T0"), dmAppendPGC(title->GetPGCList(), u"T1")};
  OPGC* elsewhere = dmAppendPGC(otherTitle->GetPGCList(), u"U0");
  auto* resume = dynamic_cast<OPGCAbstract*>(scenario->CreateResumePGC());
  auto* firstPlay = dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC());
  // In the database but in no program chain list, so it stands for a chain without a domain of its
  // own.
  TZuzSwizzler<OPGC> loose(OPGC::Create());
  ooObj::InsertIntoDatabase(database.Get(), loose.Get());
  ASSERT_NE(resume, nullptr);
  ASSERT_NE(firstPlay, nullptr);

  // Next and Prev hold within a title, but a menu's Next may lead to itself and not to its
  // sibling. Goup from a menu takes the resume chain or another menu; from a title it refuses the
  // resume chain. The first-play chain ends up without a link whatever it is given.
  const struct {
    OPGCAbstract* chain;
    uint32_t id;
    OPGCAbstract* before;
    OPGCAbstract* candidate;
    // True means that the link changed, not that the candidate was taken: the first-play chain
    // linked to main[0] and given main[1] answers true and ends with null. Clearing a link that is
    // already empty answers false.
    bool answer;
    OPGCAbstract* after;
  } rows[] = {
      {menu[0], kOPGCNextPGCId, nullptr, menu[1], false, nullptr},
      {menu[0], kOPGCNextPGCId, nullptr, menu[0], true, menu[0]},
      {menu[0], kOPGCGoUpPGCId, nullptr, resume, true, resume},
      {menu[0], kOPGCGoUpPGCId, nullptr, menu[1], true, menu[1]},
      {main[0], kOPGCGoUpPGCId, main[1], resume, false, main[1]},
      {menu[1], kOPGCPrevPGCId, nullptr, menu[0], false, nullptr},
      {menu[1], kOPGCPrevPGCId, menu[0], menu[1], false, menu[0]},
      {menu[1], kOPGCPrevPGCId, menu[0], nullptr, true, nullptr},
      {main[0], kOPGCNextPGCId, nullptr, main[1], true, main[1]},
      {main[1], kOPGCPrevPGCId, nullptr, main[0], true, main[0]},
      {main[0], kOPGCNextPGCId, main[1], elsewhere, false, main[1]},
      {main[0], kOPGCPrevPGCId, main[1], loose.Get(), false, main[1]},
      {loose.Get(), kOPGCNextPGCId, nullptr, main[0], false, nullptr},
      {main[0], kOPGCNextPGCId, main[1], nullptr, true, nullptr},
      {main[0], kOPGCNextPGCId, nullptr, nullptr, false, nullptr},
      {firstPlay, kOPGCNextPGCId, main[0], main[1], true, nullptr},
      {firstPlay, kOPGCNextPGCId, nullptr, main[1], false, nullptr},
      {firstPlay, kOPGCGoUpPGCId, resume, resume, true, nullptr},
  };
  for (const auto& row : rows) {
    // Picks the setter by link id; an id other than Next or Prev is taken as Goup, as it is in the
    // getter below.
    const auto set = [&](OPGCAbstract* pgc) {
      return row.id == kOPGCNextPGCId   ? row.chain->SetNextPGC(pgc)
             : row.id == kOPGCPrevPGCId ? row.chain->SetPrevPGC(pgc)
                                        : row.chain->SetGoUpPGC(pgc);
    };
    const auto linked = [&] {
      return row.id == kOPGCNextPGCId   ? row.chain->GetNextPGC()
             : row.id == kOPGCPrevPGCId ? row.chain->GetPrevPGC()
                                        : row.chain->GetGoUpPGC();
    };
    // The subtraction gives the row's index and works because row is a reference into the array; a
    // copy would have an address of its own.
    const std::string what = "row " + std::to_string(&row - rows);
    set(nullptr);
    // LinkObject goes past the rule, so a row can start from a link the setter refuses: menu[1]
    // may not take menu[0] as Prev, yet a later row begins with just that.
    if (row.before) row.chain->LinkObject(row.before, row.id, 0);
    ASSERT_EQ(linked(), row.before) << what;
    // Made after the link is cleared and prepared, so that it hears the call under test alone.
    dmNotificationRecorder heard(row.chain);
    EXPECT_EQ(set(row.candidate), row.answer) << what;
    EXPECT_EQ(linked(), row.after) << what;
    // A change sends exactly one message, the link's own id, also when the change is a clearing; a
    // refusal sends none.
    EXPECT_EQ(Messages(heard), row.answer ? std::vector<int32_t>{int32_t(row.id)} : std::vector<int32_t>{})
        << what;
  }

  // A stored link survives reopening, its target listing the linking chain.
  ASSERT_TRUE(main[0]->SetNextPGC(main[1]));
  ASSERT_TRUE(menu[0]->SetGoUpPGC(resume));
  EXPECT_TRUE(main[1]->HasDependentOfClass(kOPGCClassId));
  const int32_t mainId = main[0]->GetObjectID(), nextId = main[1]->GetObjectID();
  const int32_t menuId = menu[0]->GetObjectID(), resumeId = resume->GetObjectID();
  loose.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);
  database = OpenFile();
  TZuzSwizzler<ooObj> mainRead(ooObj::FindObject(database.Get(), kOPGCClassId, mainId, false));
  TZuzSwizzler<ooObj> menuRead(ooObj::FindObject(database.Get(), kOPGCClassId, menuId, false));
  OPGCAbstract* next = dynamic_cast<OPGC*>(mainRead.Get())->GetNextPGC();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetObjectID(), nextId);
  EXPECT_TRUE(next->HasDependentOfClass(kOPGCClassId));
  OPGCAbstract* up = dynamic_cast<OPGC*>(menuRead.Get())->GetGoUpPGC();
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->GetObjectID(), resumeId);
  // The link's target keeps its own class through the file, though the getter's type is the common
  // base.
  EXPECT_TRUE(up->IsInstanceOf(kOResumePGCClassId));
  EXPECT_TRUE(up->HasDependentOfClass(kOPGCClassId));
}

// Removing the program chain that stands for a title entry, title menu or
// root menu hands its Menu ID to the first other chain of the domain.
TEST_F(ProgramChainBase, ARemovedMenuChainHandsItsMenuIDOn) {
  // Menu IDs 3 and 1 pass to the next chain while 5 is lost, so the row for the audio menu expects
  // 0 from its heir.
  const struct {
    const char* what;
    ODomain* domain;
    int32_t menuId;
    int32_t chains;
    int32_t heirMenuId;
  } rows[] = {
      {"root menu of a language", language, 3, 2, 3},
      {"title entry of a title", title, 1, 3, 1},
      {"audio menu", otherTitle, 5, 2, 0},
  };
  for (const auto& row : rows) {
    std::vector<OPGC*> chains;
    for (int32_t n = 0; n < row.chains; ++n)
      chains.push_back(dmAppendPGC(row.domain->GetPGCList(), u"Chain"));
    // Set without the check, so the domain's own rules cannot change the starting point.
    chains[0]->SetMenuID(row.menuId, false);
    // Removal drops the references while the chain still stands first.
    chains[0]->DropReferences();
    ASSERT_TRUE(row.domain->GetPGCList()->Remove(chains[0], false)) << row.what;
    EXPECT_EQ(chains[1]->GetMenuID(), row.heirMenuId) << row.what;
    // With a third chain, the id must go to one heir only: the second has it and the third stays
    // at 0.
    if (row.chains > 2) {
      EXPECT_EQ(chains[2]->GetMenuID(), 0) << row.what;
    }
  }
  OPGC* only = dmBuildPGC(dynamic_cast<ODomain*>(built.languages[0].Get()), u"Only", {});
  only->SetMenuID(3, false);
  only->DropReferences();
  // With no other chain in the domain there is nobody to hand the id to, and the chain keeps its
  // 3.
  EXPECT_EQ(only->GetMenuID(), 3);
  EXPECT_TRUE(dynamic_cast<ODomain*>(built.languages[0].Get())->GetPGCList()->Remove(only, true));
}

// What may be dropped, the icon and the rows each kind offers; a new
// chain's visibility follows the preference.
TEST_F(ProgramChainBase, KindsAnswerDropsIconsRowsAndNumbers) {
  OPGC* chain = dmBuildPGC(title, u"Main", {{1}});
  auto* firstPlay = dynamic_cast<OFirstPGC*>(scenario->CreateFirstPGC());
  auto* resume = dynamic_cast<OResumePGC*>(scenario->CreateResumePGC());
  ASSERT_NE(firstPlay, nullptr);
  ASSERT_NE(resume, nullptr);
  // The same ids are put to both kinds: an ordinary chain takes these drops, the first-play chain
  // takes none of them.
  for (const int32_t classId : {183, 185, 186, 187, 170}) {
    EXPECT_TRUE(chain->AcceptsClass(classId)) << classId;
    EXPECT_FALSE(firstPlay->AcceptsClass(classId)) << classId;
  }
  for (const int32_t classId : {184, 188, 245, 253}) EXPECT_FALSE(chain->AcceptsClass(classId)) << classId;
  // A chain shows the icon of its first program, which is why the chain was built with one; the
  // new, empty chain below answers null.
  EXPECT_EQ(chain->GetIcon(), chain->GetChildAt(0)->GetIcon());
  EXPECT_EQ(OPGC::Create()->GetIcon(), nullptr);
  EXPECT_EQ(firstPlay->GetIcon(), nullptr);
  EXPECT_EQ(resume->GetIcon(), nullptr);
  EXPECT_EQ(resume->GetPGCNumber(), kResumePGCNumber);

  for (const uint32_t id : {kOPGCMenuIDId, kOPGCUOPFirstId, kOPGCUOPFirstId + 24, kOPGCPlaybackModeId,
                            kOPGCRepeatTimesId, kOPGCStillTimeId})
    EXPECT_FALSE(firstPlay->CanModify(nullptr, id)) << std::hex << id;
  // The name is answered as for an ordinary chain, which shows that the refusals above concern
  // those rows and not the first-play chain as a whole.
  EXPECT_EQ(firstPlay->CanModify(nullptr, kOElementNameId), chain->CanModify(nullptr, kOElementNameId));

  // The preference is shared by the whole process, so it is kept and put back for later tests. The
  // checks between do not end the test, so the restoring line is reached.
  const bool expand = sExpandPGC;
  for (const bool preference : {false, true}) {
    // Has to be set before the chain is made, since a new chain takes its visibility from it.
    sExpandPGC = preference;
    EXPECT_EQ(OPGC::Create()->GetVisible(), preference);
  }
  sExpandPGC = expand;
}

// The record's three rows travel in script text but never show; the
// domain offers five choices, and a scripted domain is stored quietly.
TEST_F(ProgramChainBase, TheDualSceneRowsAreScriptedButHidden) {
  // The property kinds are registered before rows are added and looked up by kind below.
  RegisterPropertyEntryKinds();
  OVideoMgr* manager = scenario->GetVideoMgr();
  auto* dual = dynamic_cast<ODualScene*>(manager->GetDualSceneRecord());
  ASSERT_NE(dual, nullptr);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  dual->Set(kDomainTitle, built.titleSets[0].Get(), scene.Get());

  const uint32_t ids[] = {kODualSceneDomainId, kODualSceneVideoSpaceId, kODualSceneSceneId};
  for (const uint32_t id : ids) EXPECT_FALSE(dual->CanShow(nullptr, id)) << std::hex << id;
  dmRowRecorder group;
  dual->AddPropertyEntry(&group);
  // Takes the last three rows, since rows added before them are not the record's own concern here.
  // The recorder must hold at least three.
  const std::vector<dmRowRecorder::Row> own(group.rows.end() - 3, group.rows.end());
  // The domain's row belongs to the record itself, while the two reference rows carry the linked
  // title set and scene as their objects.
  EXPECT_EQ(own, (std::vector<dmRowRecorder::Row>{{dual, ids[0], PropertyKind("enum")},
                                                  {built.titleSets[0].Get(), ids[1], PropertyKind("ref ")},
                                                  {scene.Get(), ids[2], PropertyKind("ref ")}}));
  dmRowRecorder domain;
  // The tag tells AddEnum which row the choices are wanted for.
  domain.SetTag(kODualSceneDomainId);
  dual->AddEnum(&domain);
  EXPECT_EQ(domain.choices, (std::vector<int32_t>{0, 1, 2, 4, 8}));

  const std::u16string text = dmScriptOf(dual);
  EXPECT_NE(text.find(u"Scene Domain="), std::u16string::npos) << MString(text).ToUtf8();

  dmNotificationRecorder heard(dual);
  int32_t value = kDomainVMGMenu;
  // The call answers true, and the new domain is stored, yet the recorder attached above must have
  // heard nothing.
  EXPECT_TRUE(dual->SetPropertyValue(nullptr, kODualSceneDomainId, &value));
  EXPECT_EQ(dual->GetSceneDomain(), kDomainVMGMenu);
  EXPECT_TRUE(heard.notifications.empty());
  // Reset first, so that the value compared below can only have come from GetPropertyValue and is
  // not left over from the call that set it.
  value = 0;
  EXPECT_TRUE(dual->GetPropertyValue(nullptr, kODualSceneDomainId, &value));
  EXPECT_EQ(value, kDomainVMGMenu);
}

}  // namespace
