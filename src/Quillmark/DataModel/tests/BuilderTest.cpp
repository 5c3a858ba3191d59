// The test builder's project reopened: every object is found again under
// its owner; the class lists make nothing and leave the object counts and
// the cache as they were.
#include "dmTestProject.h"

#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OTextDataInfo.h"
#include "StDataObjects.h"
#include "dmText.h"

#include "MStringList.h"

#include "ZuzMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds small projects with dmBuildProject, reads them back through the navigation, list and
// look-up calls, and compares the answers with the handles the builder returned. Each test that
// needs a database makes its own with NewFile and ends by expecting CloseFile to answer 0; the
// last test opens none and only watches global counters. The builder's vectors run across the
// whole project: with three titles to a set, titles[3] is the first title of the second set. Its
// languages begin with the video manager's, followed by one for each title set. The row checks
// rely on that order.
class Builder : public dmProjectTest {};

// One expected object and the owner it must have, kept as plain numbers so that a row stays usable
// after the database that held the object is closed.
struct BuiltObject {
  int32_t classId;
  int32_t objectId;
  int32_t ownerClassId;
  int32_t ownerId;
};

// Records class and object numbers in a first opening, closes the file, then looks up every row in
// a second opening. It holds only if object numbers survive the close unchanged.
TEST_F(Builder, TheReopenedProjectFindsEachObjectUnderItsOwner) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 2, 3, 2);
  ODVD* root = ODVD::GetDVD(database.Get());
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  auto id = [](ooObj* object) { return object->GetObjectID(); };
  // These four come with every project and are not in the builder's vectors, so they are read from
  // the root and the scenario. The video manager belongs to the scenario, the other three directly
  // to the root.
  std::vector<BuiltObject> expected = {
      {kOProjectInfoClassId, id(root->GetProjectInfo()), kODVDClassId, id(root)},
      {kODefaultInfoClassId, id(root->GetSettings()), kODVDClassId, id(root)},
      {kOScenarioClassId, id(scenario), kODVDClassId, id(root)},
      {kOVideoMgrClassId, id(scenario->GetVideoMgr()), kOScenarioClassId, id(scenario)},
  };
  for (const auto& set : built.titleSets)
    expected.push_back({kOVTSClassId, id(set.Get()), kOScenarioClassId, id(scenario)});
  for (const auto& title : built.titles)
    expected.push_back(
        {kOTitleClassId, id(title.Get()), kOVTSClassId, id(title->FindParentOfClass(kOVTSClassId))});
  // The owner is asked for as a video space, the class that covers both kinds of language owner
  // here: the video manager for the first language, a title set for the other two.
  for (const auto& language : built.languages)
    expected.push_back({kOLanguageClassId, id(language.Get()), kOVideoSpaceClassId,
                        id(language->FindParentOfClass(kOVideoSpaceClassId))});
  for (const auto& country : built.countries)
    expected.push_back({kOParentalCountryClassId, id(country.Get()), kOScenarioClassId, id(scenario)});
  // Four fixed objects, 2 title sets, 2 x 3 = 6 titles, 3 languages (one for the manager and one
  // for each of 2 sets) and 2 countries make 17 rows. Without this check an empty vector would
  // drop its rows and the loop below would still pass.
  ASSERT_EQ(expected.size(), 4u + 2u + 6u + 3u + 2u);
  // The builder's handles are let go before the close, so the look-ups after reopening start from
  // the recorded numbers alone.
  built = {};
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  for (const BuiltObject& object : expected) {
    ooObj* found = ooObj::FindObject(database.Get(), object.classId, object.objectId, false);
    // A missing object or owner ends the test here, because the next lines call through the
    // pointer.
    ASSERT_NE(found, nullptr) << object.classId << ":" << object.objectId;
    ooObj* owner = found->FindParentOfClass(object.ownerClassId);
    ASSERT_NE(owner, nullptr) << object.classId << ":" << object.objectId;
    EXPECT_EQ(owner->GetObjectID(), object.ownerId) << object.classId << ":" << object.objectId;
  }
  EXPECT_EQ(OScenario::GetScenario(database.Get(), false)->GetVTSList()->GetCount(), 2);
  EXPECT_EQ(CloseFile(database), 0);
}

// The navigation walk over the builder's project: children of the
// containers, the enclosing video space and domain, the domain kinds.
TEST_F(Builder, NavigationWalksTheBuiltTree) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 3, 0);
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  auto* title = dynamic_cast<OTitle*>(built.titles[1].Get());
  ASSERT_NE(set, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(set->GetChildCount(), 3);
  // Child indexes start at 0, so three titles fill 0 to 2 and index 3 answers null.
  EXPECT_EQ(set->GetChildAt(1), title);
  EXPECT_EQ(set->IndexOfChild(title), 1);
  EXPECT_EQ(set->GetChildAt(3), nullptr);
  EXPECT_EQ(title->GetVideoSpace(), set);
  EXPECT_EQ(title->GetParentAction(), set);
  // A title is its own domain, while a title set lies in none and answers null. The set still has
  // a domain kind, that of its menus, as the rows below show.
  EXPECT_EQ(title->GetDomain(), title);
  EXPECT_EQ(set->GetDomain(), nullptr);
  // OwnsChild answers with the owning container itself, not with a yes or no.
  EXPECT_EQ(set->OwnsChild(title), set);
  const struct {
    ooObj* object;
    int32_t kind;
  } kinds[] = {
      {built.languages[0].Get(), kDomainVMGMenu},
      {built.languages[1].Get(), kDomainVTSMenu},
      {title, kDomainTitle},
      {set, kDomainVTSMenu},
      {OScenario::GetScenario(database.Get(), false)->GetVideoMgr(), kDomainVMGMenu},
  };
  for (const auto& row : kinds) EXPECT_EQ(dynamic_cast<OAction*>(row.object)->GetDomainKind(), row.kind);
  // The video manager's key and CMI are the project's.
  OVideoMgr* manager = OScenario::GetScenario(database.Get(), false)->GetVideoMgr();
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
  // Checked first because two null keys would also compare equal on the next line.
  ASSERT_NE(manager->GetEncryptKey(), nullptr);
  EXPECT_EQ(manager->GetEncryptKey(), encryption->GetVideoManagerKey());
  EXPECT_EQ(manager->GetCMI(), encryption->GetVideoManagerCMI());
  set->MoveChild(title, 0);
  EXPECT_EQ(set->IndexOfChild(title), 0);
  EXPECT_EQ(CloseFile(database), 0);
}

// Order, position and relations of navigation objects: moving a child by
// index (an index out of range keeps it in place), siblings, the next free
// column, ancestors made visible and the same-domain questions.
TEST_F(Builder, NavigationObjectsMoveAndRelate) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 2, 3, 0);
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  auto title = [&](size_t i) { return dynamic_cast<OTitle*>(built.titles[i].Get()); };
  EXPECT_EQ(title(2)->GetIndexInParent(), 2);
  EXPECT_EQ(title(0)->GetNextSibling(), title(1));
  EXPECT_EQ(title(2)->GetNextSibling(), nullptr);
  // An index out of range is replaced by the child's present one, here 2. MoveToIndex(-1)
  // therefore comes to the same as MoveToIndex(2): nothing moves and the answer is false.
  EXPECT_EQ(set->ClampChildIndex(title(2), -1), 2);
  EXPECT_FALSE(title(2)->MoveToIndex(-1));
  EXPECT_FALSE(title(2)->MoveToIndex(2));
  // The order 0, 1, 2 becomes 2, 0, 1, which is why title(0) is found at index 1 afterwards.
  EXPECT_TRUE(title(2)->MoveToIndex(0));
  EXPECT_EQ(set->GetChildAt(0), title(2));
  EXPECT_EQ(title(0)->GetIndexInParent(), 1);

  title(1)->SetPosition(300, 40);
  // The set's next free column lies one column width past the title placed at 300. The title,
  // asked the same about itself, answers its own left edge with no width added.
  EXPECT_EQ(set->GetNextFreeLeft(), 300 + OAction::kDiagramColumnWidth);
  EXPECT_EQ(title(1)->GetNextFreeLeft(), 300);
  // Listens from before the set is hidden, so the hiding and the showing by ExpandAncestors are
  // both counted. The size is asserted before the second entry is read.
  dmNotificationRecorder recorder(set);
  EXPECT_TRUE(set->SetVisible(false));
  title(1)->ExpandAncestors();
  EXPECT_TRUE(set->GetVisible());
  ASSERT_EQ(recorder.notifications.size(), 2u);
  EXPECT_EQ(uint32_t(recorder.notifications[1].message), 0x52C059D8u);

  EXPECT_TRUE(title(0)->IsInSameVideoSpace(title(1)));
  // title(3) belongs to the second title set, so it shares neither set nor video space with
  // title(0).
  EXPECT_FALSE(title(0)->IsInSameVideoSpace(title(3)));
  // Two titles of one set are still two domains, since each title is its own; only their kind is
  // the same. The language compared below is the first set's menu, which is of another kind.
  EXPECT_FALSE(title(0)->IsInSameDomain(title(1)));
  EXPECT_TRUE(title(0)->IsInSameDomainKind(title(1)));
  EXPECT_FALSE(title(0)->IsInSameDomainKind(dynamic_cast<OAction*>(built.languages[1].Get())));
  EXPECT_EQ(CloseFile(database), 0);
}

// A child moved to another's place goes through the container's own
// move (a sorted list made unsorted first); a title set moved to the
// first place of the scenario moves there.
TEST_F(Builder, MovesGoThroughTheContainersOwnMove) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 2, 3, 0);
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  auto title = [&](size_t i) { return dynamic_cast<OTitle*>(built.titles[i].Get()); };
  // The second argument is the one that travels: title(2) takes the place of title(0), and the
  // others shift back by one. The order 0, 1, 2 becomes 2, 0, 1.
  set->MoveChildToPlaceOf(title(0), title(2));
  EXPECT_EQ(set->GetChildAt(0), title(2));
  EXPECT_EQ(set->GetChildAt(1), title(0));
  EXPECT_EQ(set->GetChildAt(2), title(1));

  auto* second = dynamic_cast<OVTS*>(built.titleSets[1].Get());
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  ASSERT_NE(scenario, nullptr);
  EXPECT_EQ(second->GetIndexInParent(), 1);
  // Only direct children have an index: a title is the scenario's grandchild and answers -1.
  EXPECT_EQ(scenario->IndexOfChild(title(0)), -1);
  EXPECT_TRUE(second->MoveToIndex(0));
  // GetVTS counts from 1 and GetIndexInParent from 0, so both lines speak of the first place.
  // Repeating the move then answers false, as the set is already there.
  EXPECT_EQ(scenario->GetVTS(1), second);
  EXPECT_EQ(second->GetIndexInParent(), 0);
  EXPECT_FALSE(second->MoveToIndex(0));
  EXPECT_EQ(CloseFile(database), 0);
}

// The list reads of the title sets and titles: by number, by name, by
// position, in list order; out of range answers null.
TEST_F(Builder, TitleSetAndTitleListsReadInOrder) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 2, 3, 0);
  auto* second = dynamic_cast<OVTS*>(built.titleSets[1].Get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(dynamic_cast<OVTS*>(built.titleSets[0].Get())->GetVTSIndex(), 0);
  EXPECT_EQ(second->GetVTSIndex(), 1);
  // Titles are numbered from 1 within their set: numbers 1 and 3 of the second set are titles[3]
  // and titles[5], and both 0 and 4 fall outside.
  EXPECT_EQ(second->GetTitle(1), built.titles[3].Get());
  EXPECT_EQ(second->GetTitle(3), built.titles[5].Get());
  EXPECT_EQ(second->GetTitle(0), nullptr);
  EXPECT_EQ(second->GetTitle(4), nullptr);
  MStringList names;
  second->GetTitleNames(names);
  ASSERT_EQ(names.GetSize(), 3);
  char16_t buffer[kdmTextUnits] = {};
  for (int32_t i = 0; i < 3; ++i) {
    auto* title = dynamic_cast<OTitle*>(built.titles[size_t(3 + i)].Get());
    const MString name(title->GetName(buffer));
    EXPECT_TRUE(*names.GetAt(i) == name) << i;
    EXPECT_EQ(second->FindTitle(name), title) << i;
  }
  EXPECT_EQ(second->FindTitle(MString(u"No such title")), nullptr);
  // The video manager numbers the titles of the disc across the title sets.
  OVideoMgr* manager = OScenario::GetScenario(database.Get(), false)->GetVideoMgr();
  EXPECT_EQ(manager->GetTitleCount(), 6);
  // Numbering runs on from one set to the next: 3 is the last title of the first set and 4 the
  // first of the second. With six titles, 0 and 7 answer null.
  EXPECT_EQ(manager->GetTitleByNumber(3), built.titles[2].Get());
  EXPECT_EQ(manager->GetTitleByNumber(4), built.titles[3].Get());
  EXPECT_EQ(manager->GetTitleByNumber(0), nullptr);
  EXPECT_EQ(manager->GetTitleByNumber(7), nullptr);
  MStringList all;
  manager->GetAllTitleNames(all);
  EXPECT_EQ(all.GetSize(), 6);

  // The scenario's title sets, a video space's languages and a country's
  // levels.
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  EXPECT_EQ(scenario->CountVTS(), 2);
  EXPECT_EQ(scenario->GetVTS(2), second);
  EXPECT_EQ(scenario->GetVTS(3), nullptr);
  EXPECT_EQ(scenario->FindVTS(MString(second->GetName(buffer))), second);
  EXPECT_EQ(second->GetLanguageCount(), 1);
  EXPECT_EQ(second->FindLanguage(dynamic_cast<OLanguage*>(built.languages[2].Get())->GetLanguageName()),
            built.languages[2].Get());
  EXPECT_EQ(second->FindLanguage(MString(u"No such language")), nullptr);
  // The project was built without countries, so one is made here. It goes into its list before the
  // level is created, because the thread's holder does not keep a new object for long.
  auto* country = dynamic_cast<OParentalCountry*>(ooObj::CreateHeld(kOParentalCountryClassId));
  scenario->GetParentalList()->Add(country, true);
  auto* level = dynamic_cast<OParentalLevel*>(ooObj::CreateHeld(kOParentalLevelClassId));
  country->GetLevelList()->Add(level, true);
  EXPECT_EQ(country->GetLevel(1), level);
  EXPECT_EQ(country->GetLevel(2), nullptr);
  EXPECT_EQ(level->GetCountry(), country);

  // The parts of title are read in PTT order. The program class comes with
  // the program chains: plain navigation objects stand in for programs.
  auto* title = dynamic_cast<OTitle*>(built.titles[0].Get());
  // The list is told to take plain navigation objects before any is added, as they stand in for
  // the programs.
  title->GetPTTList()->SetObjectClassId(kOActionClassId);
  std::vector<OAction*> programs;
  for (const char16_t* name : {u"Program A", u"Program B"}) {
    auto* program = dynamic_cast<OAction*>(ooObj::CreateHeld(kOActionClassId));
    ooObj::InsertIntoDatabase(database.Get(), program);
    program->SetName(name, true, true);
    title->GetPTTList()->AddReference(program);
    programs.push_back(program);
  }
  // Kept by the test: the thread's holder lets it go at the next look-up.
  TZuzSwizzler<ooObj> stranger(ooObj::CreateHeld(kOActionClassId));
  EXPECT_EQ(title->GetPTTCount(), 2);
  EXPECT_EQ(title->GetPTT(2), programs[1]);
  EXPECT_EQ(title->GetPTT(3), nullptr);
  EXPECT_EQ(title->GetPTTNumber(programs[0]), 1);
  // Numbers start at 1, which leaves 0 free to mean that the object is not among the parts of
  // title.
  EXPECT_EQ(title->GetPTTNumber(stranger.Get()), 0);
  EXPECT_EQ(title->FindPTTByName(MString(u"Program B")), programs[1]);
  // The list still holds the three title names from above, so with this one it has four entries. A
  // count of 2 afterwards shows that GetPTTNames empties the list before filling it.
  names.Add(u"left over");
  title->GetPTTNames(names);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_TRUE(*names.GetAt(0) == MString(u"Program A"));
  EXPECT_EQ(CloseFile(database), 0);
}

// The project's parts found from the database, and the title sets' keys
// and CMIs by index.
TEST_F(Builder, ProjectPartsAreFoundFromTheDatabase) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 1, 1, 0);
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database.Get());
  // Each part is reached by two ways, straight from the database and through the project
  // information, and both must give the same object.
  EXPECT_EQ(OJacketInfo::GetJacketInfo(database.Get()), project->GetJacketInfo());
  EXPECT_EQ(OTextDataInfo::GetTextDataInfo(database.Get()), project->GetTextDataInfo());
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
  std::vector<ooObj*> keys, cmis;
  for (int i = 0; i < 2; ++i) {
    keys.push_back(ooObj::CreateHeld(kOEncryptKeyClassId));
    encryption->GetTitleKeyList()->Add(keys.back(), true);
    cmis.push_back(ooObj::CreateHeld(kOCmiClassId));
    encryption->GetTitleCMIList()->Add(cmis.back(), true);
  }
  // Keys and CMIs are read by an index from 0, unlike titles and title sets, which are numbered
  // from 1. With two of each added, index 1 is the second and index 2 answers null.
  EXPECT_EQ(encryption->GetTitleKey(1), keys[1]);
  EXPECT_EQ(encryption->GetTitleCMI(0), cmis[0]);
  EXPECT_EQ(encryption->GetTitleKey(2), nullptr);
  EXPECT_EQ(encryption->GetTitleCMI(2), nullptr);
  EXPECT_EQ(CloseFile(database), 0);
}

// Takes the memory, object and holder figures first, then makes and destroys both class lists and
// expects the same figures again.
TEST_F(Builder, TheClassListsMakeNoObjects) {
  const int32_t bytes = ZuzGetBytesInUse();
  const int32_t recyclables = CZuzRecyclable::GetCount();
  const int32_t holders = ooObjectHolder::GetHolderCount();
  ooObj* held = ooObjectHolder::GetHeld();
  {
    // The inner block ends the lists' lives before the figures are compared, so whatever their
    // destructors give back is already counted.
    StDataObjectsProject project;
    StDataObjectsSE scenario;
    EXPECT_FALSE(project.IsEnabled());
    EXPECT_FALSE(scenario.IsEnabled());
  }
  EXPECT_EQ(ZuzGetBytesInUse(), bytes);
  EXPECT_EQ(CZuzRecyclable::GetCount(), recyclables);
  EXPECT_EQ(ooObjectHolder::GetHolderCount(), holders);
  // The holder must still point to the same object: creating one through it in the meantime would
  // have replaced that pointer.
  EXPECT_EQ(ooObjectHolder::GetHeld(), held);
}

}  // namespace
