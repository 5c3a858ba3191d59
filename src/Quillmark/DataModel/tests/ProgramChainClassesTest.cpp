// The program chains, programs, cells, menus and navigation commands as
// registered classes: their dump against the golden file written from
// their tables, their class chains, the defaults of new objects, owned
// parts and links surviving a commit, close and reopen, owned parts a
// stored object lacks made on first access, and the place queries.
#include "PgcBuilders.h"
#include "dmClassList.h"
#include "dmEngineThreadTest.h"
#include "dmRegistryDump.h"
#include "dmTestProject.h"

#include "OCell.h"
#include "OCommand.h"
#include "ODualScene.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScene.h"

#include "ooList.h"
#include "ooMemberKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProgramChainClasses : public dmProjectTest {};

TEST_F(ProgramChainClasses, LiveRegistryEqualsTheGoldenDump) {
  const std::string golden = dmReadGolden("pgc.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dmDumpClasses(dmProgramChainClasses()), golden);
}

// Per class: the ids it is an instance of (itself, its ancestors, ooObj),
// a neighbour it is not, and its kind.
TEST_F(ProgramChainClasses, InstanceChainsAndKinds) {
  const struct {
    int32_t classId;
    std::vector<int32_t> chain;
    int32_t neighbour;
    int32_t kind;
  } rows[] = {
      {kOPGCAudioAttrClassId, {241, 55}, 242, 55},
      {kOPGCSPAttrClassId, {242, 55}, 241, 55},
      {kODualSceneClassId, {270, 55}, 230, 55},
      {kOPGCAbstractClassId, {240, 230, 60, 55}, 245, 230},
      {kOFirstPGCClassId, {243, 240, 230, 60, 55}, 246, 230},
      {kOPGCBlockClassId, {244, 240, 230, 60, 55}, 245, 230},
      {kOPGCClassId, {245, 240, 230, 60, 55}, 244, 230},
      {kOResumePGCClassId, {246, 240, 230, 60, 55}, 243, 230},
      {kOProgramClassId, {250, 230, 60, 55}, 240, 230},
      {kOCellAbstractClassId, {251, 230, 60, 55}, 253, 230},
      {kOCellBlockClassId, {252, 251, 230, 60, 55}, 253, 230},
      {kOCellClassId, {253, 251, 230, 60, 55}, 252, 230},
      {kOMenuClassId, {260, 230, 60, 55}, 262, 230},
      {kOCommandClassId, {262, 230, 60, 55}, 260, 230},
  };
  for (const auto& row : rows) {
    ooObj* object = ooObj::CreateHeld(row.classId);
    ASSERT_NE(object, nullptr) << row.classId;
    EXPECT_EQ(object->GetClassID(), uint32_t(row.classId));
    for (const int32_t id : row.chain) EXPECT_TRUE(object->IsInstanceOf(id)) << row.classId << " of " << id;
    EXPECT_FALSE(object->IsInstanceOf(row.neighbour)) << row.classId << " of " << row.neighbour;
    EXPECT_EQ(object->GetKind(), row.kind) << row.classId;
  }
}

// Sets the "Expand PGC" preference for a test and puts it back.
class ExpandPGCPreference {
 public:
  explicit ExpandPGCPreference(bool value) : mSaved(sExpandPGC) { sExpandPGC = value; }
  ~ExpandPGCPreference() { sExpandPGC = mSaved; }

 private:
  bool mSaved;
};

struct PgcListShape {
  ooList* list;
  int32_t elementClassId;
  const char* what;
};

void ExpectUnsortedListOf(const PgcListShape& shape) {
  ASSERT_NE(shape.list, nullptr) << shape.what;
  EXPECT_EQ(shape.list->GetObjectClassId(), shape.elementClassId) << shape.what;
  EXPECT_EQ(shape.list->GetListClassId(), 0) << shape.what;
  EXPECT_EQ(shape.list->GetCount(), 0) << shape.what;
}

TEST_F(ProgramChainClasses, NewObjectsCarryTheirDefaults) {
  // "Is Visible" follows the preference both ways, for every kind of
  // program chain (the first-play one too); other navigation objects
  // keep the base's.
  for (const bool expand : {false, true}) {
    ExpandPGCPreference preference(expand);
    for (const int32_t classId :
         {kOPGCAbstractClassId, kOFirstPGCClassId, kOPGCBlockClassId, kOPGCClassId, kOResumePGCClassId}) {
      auto* chain = dynamic_cast<OPGCAbstract*>(ooObj::CreateHeld(classId));
      ASSERT_NE(chain, nullptr) << classId;
      EXPECT_EQ(chain->GetIsVisible(), expand) << classId;
    }
    EXPECT_TRUE(OProgram::Create()->GetIsVisible()) << expand;
  }

  // The 40 stream control entries: audio n decodes n; sub-picture n
  // decodes n for 4:3 and 0 for the other shapes.
  // A thread holds only the object it made last: the test keeps its own.
  TZuzSwizzler<OPGC> keepChain(OPGC::Create());
  OPGC* chain = keepChain.Get();
  for (int32_t n = 0; n < kOPGCAudioAttrCount; ++n) {
    OPGCAudioAttr* entry = chain->GetAudioAttr(n);
    ASSERT_NE(entry, nullptr) << n;
    EXPECT_EQ(entry->GetStreamNumber(), n);
    EXPECT_EQ(entry->GetDecodingStreamNumber(), n);
    EXPECT_EQ(chain->GetAudioDecodingStreamNumber(n), n);
  }
  for (int32_t n = 0; n < kOPGCSubpictureAttrCount; ++n) {
    OPGCSPAttr* entry = chain->GetSubpictureAttr(n);
    ASSERT_NE(entry, nullptr) << n;
    EXPECT_EQ(entry->GetStreamNumber(), n);
    EXPECT_EQ(chain->GetSubpictureStreamNumber(n, 1), n);
    for (const int32_t shape : {2, 3, 4}) EXPECT_EQ(chain->GetSubpictureStreamNumber(n, shape), 0) << n;
  }
  for (const int32_t n : {-1, kOPGCAudioAttrCount}) EXPECT_EQ(chain->GetAudioAttr(n), nullptr) << n;
  for (const int32_t n : {-1, kOPGCSubpictureAttrCount}) EXPECT_EQ(chain->GetSubpictureAttr(n), nullptr) << n;
  EXPECT_EQ(chain->GetAudioDecodingStreamNumber(8), 0);
  EXPECT_EQ(chain->GetSubpictureStreamNumber(1, 5), 0);
  // UOP4 and numbers above 24 answer 2; the others as stored.
  for (const uint16_t n : {0, 3, 5, 24}) EXPECT_EQ(chain->GetUOP(n), 0) << n;
  for (const uint16_t n : {4, 25, 0xFFFF}) EXPECT_EQ(chain->GetUOP(n), 2) << n;

  // The lists new owners set up: unsorted, of their element classes.
  TZuzSwizzler<OPGCBlock> block(OPGCBlock::Create());
  TZuzSwizzler<OCellBlock> cells(OCellBlock::Create());
  TZuzSwizzler<OMenu> menu(OMenu::Create());
  TZuzSwizzler<OProgram> program(OProgram::Create());
  const PgcListShape lists[] = {
      {chain->GetProgramList(), kOProgramClassId, "programs"},
      {chain->GetPreCommandList(), kOCommandClassId, "pre commands"},
      {chain->GetPostCommandList(), kOCommandClassId, "post commands"},
      {chain->GetCellCommandList(), kOCommandClassId, "cell commands"},
      {block->GetPGCList(), kOPGCClassId, "block's program chains"},
      {program->GetCellList(), kOCellAbstractClassId, "program's cells"},
      {cells->GetCellList(), kOCellClassId, "block's cells"},
      {menu->GetCommandList(), kOCommandClassId, "button commands"},
  };
  for (const PgcListShape& shape : lists) ExpectUnsortedListOf(shape);
  EXPECT_FALSE(block->GetInterleave());
  EXPECT_EQ(block->GetVOBUInterleave(), 2);
  // A cell has no Menu List until one is asked for; the command has its
  // blob.
  EXPECT_EQ(OCell::Create()->GetMenuList(), nullptr);
  EXPECT_NE(OCommand::Create()->GetCommandData(), nullptr);
}

}  // namespace

namespace {

class ProgramChainTree : public dmProjectTest {};

// A title with two program chains (programs with cells and a cell block)
// and a block of one, linked to one another, a cell playing a scene with
// a menu on a highlight whose list a second cell shares, commands leading
// to program chains and the dual-layer scene link: after reopening each
// owned part has its owner as parent and each linking object is among its
// target's dependents.
TEST_F(ProgramChainTree, OwnedPartsAndLinksHoldAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 1);
  auto* title = dynamic_cast<ODomain*>(built.titles[0].Get());
  ASSERT_NE(title, nullptr);
  OPGC* main = dmBuildPGC(title, u"Main", {{1, 3}, {1}});
  OPGC* other = dmBuildPGC(title, u"Other", {{1}});
  OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
  OPGC* inner = dmAppendPGC(block->GetPGCList(), u"Inner");
  main->LinkObject(other, kOPGCNextPGCId, 0);
  main->LinkObject(inner, kOPGCPrevPGCId, 0);
  main->LinkObject(main, kOPGCGoUpPGCId, 0);
  // A link to an object that is not a program chain is not taken.
  main->LinkObject(title, kOPGCNextPGCId, 0);
  EXPECT_EQ(main->GetNextPGC(), other);

  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  TZuzSwizzler<OHighlightPlay> highlight(OHighlightPlay::Create());
  ooObj::InsertIntoDatabase(database.Get(), highlight.Get());
  auto* first = dynamic_cast<OCell*>(main->GetProgramByNumber(1)->GetCellAbstract());
  auto* last = dynamic_cast<OCell*>(main->GetProgramByNumber(2)->GetCellAbstract());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  first->LinkObject(scene.Get(), kOCellLinkedSceneId, 0);
  OMenu* menu = dmAppendMenu(first, u"Menu", highlight.Get());
  last->SetMenuList(first->GetMenuList());
  dmAppendCommand(main->GetPreCommandList(), u"Jump", other);
  dmAppendCommand(menu->GetCommandList(), u"Button", main);
  OVideoMgr* manager = ODVD::GetDVD(database.Get())->GetScenario(false)->GetVideoMgr();
  auto* dual = dynamic_cast<ODualScene*>(manager->GetDualSceneRecord());
  ASSERT_NE(dual, nullptr);
  dual->Set(kDomainTitle, built.titleSets[0].Get(), scene.Get());

  const int32_t mainId = main->GetObjectID();
  const int32_t otherId = other->GetObjectID();
  const int32_t innerId = inner->GetObjectID();
  const int32_t sceneId = scene->GetObjectID();
  const int32_t highlightId = highlight->GetObjectID();
  const int32_t menuListId = first->GetMenuList()->GetObjectID();
  const int32_t dualId = dual->GetObjectID();
  const int32_t entryId = main->GetSubpictureAttr(31)->GetObjectID();
  scene.Clear();
  highlight.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> keepMain(ooObj::FindObject(database.Get(), kOPGCClassId, mainId, false));
  auto* chain = dynamic_cast<OPGC*>(keepMain.Get());
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetParent(), dynamic_cast<ODomain*>(chain->GetDomain())->GetPGCList());
  EXPECT_EQ(chain->GetDomainKind(), kDomainTitle);
  EXPECT_EQ(chain->GetSubpictureAttr(31)->GetObjectID(), entryId);
  EXPECT_EQ(chain->GetSubpictureAttr(31)->GetParent(), chain);
  EXPECT_EQ(chain->GetSubpictureAttr(31)->GetDomainKind(), kDomainTitle);
  // Programs, cells and the cell block with their owners.
  ooOrderedList* programs = chain->GetProgramList();
  ASSERT_EQ(programs->GetCount(), 2);
  EXPECT_EQ(programs->GetParent(), chain);
  OProgram* program = chain->GetProgramByNumber(1);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->GetParent(), programs);
  ASSERT_EQ(program->GetChildCount(), 2);
  EXPECT_EQ(program->GetCellList()->GetParent(), program);
  auto* cells = dynamic_cast<OCellBlock*>(program->GetChildAt(1));
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->GetChildCount(), 3);
  EXPECT_EQ(cells->GetCellCount(), 3);
  EXPECT_EQ(cells->GetFirstCell()->GetParent(), cells->GetCellList());
  EXPECT_EQ(cells->GetCell(), cells->GetFirstCell());
  // The links and the targets' dependents.
  OPGCAbstract* next = chain->GetNextPGC();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetObjectID(), otherId);
  EXPECT_EQ(chain->GetPrevPGC()->GetObjectID(), innerId);
  EXPECT_EQ(chain->GetGoUpPGC(), chain);
  EXPECT_TRUE(next->HasDependentOfClass(kOPGCClassId));
  EXPECT_EQ(chain->GetPrevPGC()->GetDomain(), chain->GetDomain());
  auto* firstRead = dynamic_cast<OCell*>(program->GetCellAbstract());
  ASSERT_NE(firstRead, nullptr);
  OSceneAbstract* played = firstRead->GetLinkedScene();
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->GetObjectID(), sceneId);
  EXPECT_TRUE(played->HasDependentOfClass(kOCellClassId));
  EXPECT_TRUE(played->HasDependentOfClass(kODualSceneClassId));
  // The shared Menu List: one list, its maker as parent, both cells among
  // its dependents.
  ooOrderedList* menus = firstRead->GetMenuList();
  ASSERT_NE(menus, nullptr);
  EXPECT_EQ(menus->GetObjectID(), menuListId);
  EXPECT_EQ(menus->GetParent(), firstRead);
  EXPECT_EQ(dynamic_cast<OCell*>(chain->GetProgramByNumber(2)->GetCellAbstract())->GetMenuList(), menus);
  EXPECT_EQ(menus->GetDependentCount(), 2);
  ASSERT_EQ(firstRead->GetChildCount(), 1);
  auto* menuRead = dynamic_cast<OMenu*>(firstRead->GetChildAt(0));
  ASSERT_NE(menuRead, nullptr);
  EXPECT_EQ(menuRead->GetOwnerList(), menus);
  ASSERT_NE(menuRead->GetLinkedHighlight(), nullptr);
  EXPECT_EQ(menuRead->GetLinkedHighlight()->GetObjectID(), highlightId);
  EXPECT_TRUE(menuRead->GetLinkedHighlight()->HasDependentOfClass(kOMenuClassId));
  // Commands: owned by their lists, leading to their targets.
  ASSERT_EQ(chain->GetPreCommandCount(), 1);
  auto* jump = dynamic_cast<OCommand*>(chain->GetPreCommandList()->GetObjectAt(0));
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->GetParent(), chain->GetPreCommandList());
  EXPECT_EQ(jump->GetToAction(), next);
  EXPECT_TRUE(next->HasDependentOfClass(kOCommandClassId));
  ASSERT_NE(menuRead->GetCommandObjectAt(0), nullptr);
  EXPECT_EQ(menuRead->GetCommandObjectAt(0)->GetToAction(), chain);
  EXPECT_EQ(menuRead->GetCommandObjectAt(1), nullptr);
  // The dual-layer scene link.
  TZuzSwizzler<ooObj> keepDual(ooObj::FindObject(database.Get(), kODualSceneClassId, dualId, false));
  auto* dualRead = dynamic_cast<ODualScene*>(keepDual.Get());
  ASSERT_NE(dualRead, nullptr);
  EXPECT_EQ(dualRead->GetSceneDomain(), kDomainTitle);
  ASSERT_NE(dualRead->GetVideoSpace(), nullptr);
  EXPECT_TRUE(dualRead->GetVideoSpace()->HasDependentOfClass(kODualSceneClassId));
  EXPECT_EQ(dualRead->GetScene(), played);
  keepDual.Clear();
  keepMain.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

// A stored program chain whose Program List, pre-command list and fourth
// audio entry are missing gets each once on first access, set up,
// without a notification, and finds the same after reopening.
TEST_F(ProgramChainTree, AMissingOwnedPartIsMadeOnceAndKept) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 1);
  OPGC* chain = dmBuildPGC(dynamic_cast<ODomain*>(built.titles[0].Get()), u"Main", {});
  const int32_t chainId = chain->GetObjectID();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  for (const uint32_t memberId : {kOPGCProgramListId, kOPGCPreCommandId, kOPGCAudioAttrFirstId + 3})
    dmForgetOwnedPart(chain, memberId);
  dmNotificationRecorder heard(chain);
  ooOrderedList* programs = chain->GetProgramList();
  ooOrderedList* pre = chain->GetPreCommandList();
  OPGCAudioAttr* entry = chain->GetAudioAttr(3);
  ASSERT_NE(programs, nullptr);
  ASSERT_NE(pre, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(chain->GetProgramList(), programs);
  EXPECT_EQ(chain->GetPreCommandList(), pre);
  EXPECT_EQ(chain->GetAudioAttr(3), entry);
  EXPECT_TRUE(heard.notifications.empty());
  ExpectUnsortedListOf({programs, kOProgramClassId, "programs"});
  ExpectUnsortedListOf({pre, kOCommandClassId, "pre commands"});
  EXPECT_EQ(entry->GetStreamNumber(), 3);
  EXPECT_EQ(entry->GetDecodingStreamNumber(), 3);
  EXPECT_EQ(programs->GetParent(), chain);
  const int32_t programsId = programs->GetObjectID();
  const int32_t preId = pre->GetObjectID();
  const int32_t entryId = entry->GetObjectID();
  EXPECT_NE(programsId, 0);
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> keep(ooObj::FindObject(database.Get(), kOPGCClassId, chainId, false));
  auto* read = dynamic_cast<OPGC*>(keep.Get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetProgramList()->GetObjectID(), programsId);
  EXPECT_EQ(read->GetProgramList()->GetObjectClassId(), kOProgramClassId);
  EXPECT_EQ(read->GetPreCommandList()->GetObjectID(), preId);
  EXPECT_EQ(read->GetAudioAttr(3)->GetObjectID(), entryId);
  EXPECT_EQ(read->GetAudioAttr(3)->GetDecodingStreamNumber(), 3);
  keep.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

// Where the objects of a tree stand: a program chain in a block belongs to
// the block's domain; the first-play chain has its own kind and none of a
// domain; an entry asks its program chain.
TEST_F(ProgramChainTree, PlaceQueriesWalkUpTheTree) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 1);
  auto* title = dynamic_cast<ODomain*>(built.titles[0].Get());
  auto* menus = dynamic_cast<ODomain*>(built.languages[1].Get());
  OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
  OPGC* inner = dmAppendPGC(block->GetPGCList(), u"Inner");
  OPGC* menu = dmBuildPGC(menus, u"Root", {{1}});
  EXPECT_EQ(inner->GetDomain(), title);
  EXPECT_EQ(inner->GetVideoSpace(), built.titleSets[0].Get());
  EXPECT_TRUE(inner->IsTitlePGC());
  EXPECT_FALSE(inner->IsMenuPGC());
  EXPECT_EQ(block->GetChildAt(0), inner);
  EXPECT_EQ(block->GetChildCount(), 1);
  EXPECT_TRUE(menu->IsMenuPGC());
  EXPECT_TRUE(menu->IsMenuOrFirstPlayPGC());
  EXPECT_EQ(menu->GetDomainKind(), kDomainVTSMenu);
  EXPECT_EQ(menu->GetSubpictureAttr(0)->GetDomainKind(), kDomainVTSMenu);
  EXPECT_EQ(menu->GetPGCAbstract(), menu);
  OProgram* program = menu->GetProgramByNumber(1);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->GetProgram(), program);
  EXPECT_EQ(program->GetCellAbstract(), program->GetChildAt(0));
  EXPECT_EQ(menu->GetProgramByNumber(2), nullptr);
  EXPECT_EQ(inner->GetProgramByNumber(1), nullptr);
  EXPECT_EQ(menu->GetProgramByNumber(0), nullptr);
  OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
  EXPECT_EQ(OFirstPGC::GetFirstPGC(database.Get()), nullptr);
  auto* firstPlay = dynamic_cast<OFirstPGC*>(scenario->CreateFirstPGC());
  ASSERT_NE(firstPlay, nullptr);
  EXPECT_EQ(firstPlay->GetDomainKind(), kDomainFirstPlay);
  EXPECT_EQ(firstPlay->GetDomain(), nullptr);
  EXPECT_TRUE(firstPlay->IsMenuOrFirstPlayPGC());
  EXPECT_EQ(firstPlay->GetAudioAttr(0)->GetDomainKind(), kDomainFirstPlay);
  EXPECT_EQ(OFirstPGC::GetFirstPGC(database.Get()), firstPlay);
  OResumePGC* resume = OResumePGC::GetResumePGC(database.Get());
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(OResumePGC::GetResumePGC(database.Get()), resume);
  EXPECT_EQ(scenario->GetResumePGC(), resume);
  EXPECT_EQ(resume->GetPGCNumber(), 0xFFFF);
  EXPECT_EQ(resume->GetDomainKind(), kDomainNone);
  EXPECT_EQ(OPGCAudioAttr::Create()->GetDomainKind(), kDomainNone);
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace

namespace {

class ProgramChainLinks : public dmProjectTest {};

// Links restored after a paste or import: by name (the object given), or
// by position (the program chain of the own domain at the given one's
// index), where a menu language's Next and Prev links are cleared.
TEST_F(ProgramChainLinks, RestoredLinksFollowThePositionRule) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 2);
  auto* title = dynamic_cast<ODomain*>(built.titles[0].Get());
  auto* otherTitle = dynamic_cast<ODomain*>(built.titles[1].Get());
  auto* language = dynamic_cast<ODomain*>(built.languages[1].Get());
  OPGC* titleChains[] = {dmAppendPGC(title->GetPGCList(), u"T0"), dmAppendPGC(title->GetPGCList(), u"T1")};
  OPGC* source[] = {dmAppendPGC(otherTitle->GetPGCList(), u"S0"),
                    dmAppendPGC(otherTitle->GetPGCList(), u"S1")};
  OPGC* menuChains[] = {dmAppendPGC(language->GetPGCList(), u"M0"),
                        dmAppendPGC(language->GetPGCList(), u"M1")};
  const struct {
    OPGC* chain;
    uint32_t id;
    int32_t byPosition;
    OPGC* given;
    OPGC* expected;
  } rows[] = {
      {titleChains[0], kOPGCNextPGCId, 0, source[1], source[1]},
      {titleChains[0], kOPGCNextPGCId, 1, source[1], titleChains[1]},
      {titleChains[1], kOPGCPrevPGCId, 1, source[0], titleChains[0]},
      {titleChains[1], kOPGCGoUpPGCId, 1, source[1], titleChains[1]},
      {menuChains[0], kOPGCNextPGCId, 1, source[1], nullptr},
      {menuChains[1], kOPGCPrevPGCId, 1, source[0], nullptr},
      {menuChains[1], kOPGCGoUpPGCId, 1, source[0], menuChains[0]},
      {menuChains[1], kOPGCGoUpPGCId, 0, source[0], source[0]},
  };
  for (const auto& row : rows) {
    row.chain->LinkObject(menuChains[1], row.id, 0);
    dmNotificationRecorder heard(row.chain);
    row.chain->LinkObject(row.given, row.id, row.byPosition);
    OPGCAbstract* linked = row.id == kOPGCNextPGCId   ? row.chain->GetNextPGC()
                           : row.id == kOPGCPrevPGCId ? row.chain->GetPrevPGC()
                                                      : row.chain->GetGoUpPGC();
    EXPECT_EQ(linked, row.expected) << std::hex << row.id << " by position " << row.byPosition;
    ASSERT_EQ(heard.notifications.size(), 1u);
    EXPECT_EQ(heard.notifications[0].message, int32_t(row.id));
  }
  EXPECT_EQ(CloseFile(database), 0);
}

// The links of the dual-layer record, a menu and a command take objects
// of their classes only; the record's three members are set together and
// told every time, changed or not.
TEST_F(ProgramChainLinks, OtherLinksTakeTheirClassesOnly) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 1);
  OVideoMgr* manager = ODVD::GetDVD(database.Get())->GetScenario(false)->GetVideoMgr();
  auto* dual = dynamic_cast<ODualScene*>(manager->GetDualSceneRecord());
  ASSERT_NE(dual, nullptr);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  ooObj* videoSpace = built.titleSets[0].Get();
  for (int32_t round = 0; round < 2; ++round) {
    dmNotificationRecorder heard(dual);
    EXPECT_TRUE(dual->Set(kDomainVTSMenu, videoSpace, scene.Get()));
    ASSERT_EQ(heard.notifications.size(), 3u) << round;
    EXPECT_EQ(heard.notifications[0].message, int32_t(kODualSceneDomainId));
    EXPECT_EQ(heard.notifications[2].message, int32_t(kODualSceneSceneId));
  }
  dual->LinkObject(videoSpace, kODualSceneSceneId, 0);
  dual->LinkObject(scene.Get(), kODualSceneVideoSpaceId, 0);
  EXPECT_EQ(dual->GetScene(), scene.Get());
  EXPECT_EQ(dual->GetVideoSpace(), videoSpace);
  EXPECT_TRUE(dual->Set(0, nullptr, nullptr));
  EXPECT_EQ(dual->GetSceneDomain(), 0);
  EXPECT_EQ(dual->GetScene(), nullptr);
  EXPECT_FALSE(scene->HasDependentOfClass(kODualSceneClassId));

  OPGC* chain = dmBuildPGC(dynamic_cast<ODomain*>(built.titles[0].Get()), u"Main", {{1}});
  OCommand* command = dmAppendCommand(chain->GetPreCommandList(), u"Jump");
  command->LinkObject(scene.Get(), kOCommandToActionId, 0);
  EXPECT_EQ(command->GetToAction(), nullptr);
  command->LinkObject(chain, kOCommandToActionId, 0);
  EXPECT_EQ(command->GetToAction(), chain);
  EXPECT_TRUE(chain->HasDependentOfClass(kOCommandClassId));
  EXPECT_TRUE(command->SetToAction(nullptr));
  EXPECT_FALSE(chain->HasDependentOfClass(kOCommandClassId));

  auto* cell = dynamic_cast<OCellAbstract*>(chain->GetProgramByNumber(1)->GetCellAbstract());
  cell->LinkObject(chain, kOCellLinkedSceneId, 0);
  EXPECT_EQ(cell->GetLinkedScene(), nullptr);
  OMenu* menu = dmAppendMenu(cell, u"Menu");
  EXPECT_FALSE(menu->SetLinkedHighlight(scene.Get(), false));
  EXPECT_EQ(menu->GetLinkedHighlight(), nullptr);
  EXPECT_EQ(cell->GetChildAt(0), menu);
  EXPECT_EQ(menu->GetOwnerList(), cell->GetMenuList());
  scene.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
