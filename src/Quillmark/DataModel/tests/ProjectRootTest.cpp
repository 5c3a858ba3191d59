// The project root and the project information: one root per database,
// committed as it is made; the root's parts made on first use (named,
// committed), loaded by ID and never remade when their object is gone;
// the palette list; the tree's children; the checks that make what they
// check; the project information's five parts; the static getters.
#include "dmTestProject.h"

#include "OData.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OTextDataInfo.h"
#include "OTrackGroup.h"

#include "OColorPalette.h"
#include "OVersion.h"
#include "ooIterator.h"
#include "ooKey.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for tests that start from a fresh project file. Tests that ask what was really stored
// close the file and open it again in the same body. They then fetch the root anew and compare
// object IDs, because pointers from before CloseFile mean nothing for the reopened file.
class ProjectRoot : public dmProjectTest {
 protected:
  // A new project file with the catalogue and the Name index.
  TZuzSwizzler<CZuzDatabaseBase> NewProject() {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
    // Done before the caller can make a root, so that elements are stored with the Name index
    // already in place. CountNamed searches through that index.
    dmPrepareDatabase(*database);
    return database;
  }
};

// The elements the Name index finds under the name.
int32_t CountNamed(CZuzDatabaseBase* database, const std::u16string& name) {
  // The key carries the member to match together with the value. The class asked for is the
  // general element class, yet palettes are counted too: two palettes named DefaultPalette give 2.
  ooStringKey key(kOElementNameId, name);
  return dmCountOfClass(database, kOElementClassId, key.GetZuzKey());
}

std::u16string NameOf(ooObj* object) {
  // The cast doubles as the null check, since dynamic_cast of a null pointer gives null. A missing
  // object and an object that is no element therefore both answer "(none)", which the table of the
  // prepared project expects for the settings and the project information.
  auto* element = dynamic_cast<OElement*>(object);
  if (!element) return u"(none)";
  char16_t name[256];
  // The returned string is built before the local buffer goes out of scope, so the caller gets a
  // copy and no pointer into this frame.
  return element->GetName(name);
}

// Names come in list order and duplicates are kept, so one comparison with a vector checks count,
// order and spelling together.
std::vector<std::u16string> PaletteNames(ODVD* root) {
  std::vector<std::u16string> names;
  // The iterator is handed over to the caller, and the unique_ptr frees it on return. The loop
  // ends at the first null object.
  std::unique_ptr<ooIterator> walk(root->NewColorPaletteIterator(nullptr, true, -1));
  for (ooObj* palette = ooIterator::SafeCurrent(walk.get()); palette;
       palette = ooIterator::SafeNext(walk.get()))
    names.push_back(NameOf(palette));
  return names;
}

// Sameness is shown by pointer while the file stays open, by object ID across the reopening, and
// by a class count of one, which would expose a second root stored beside the first.
TEST_F(ProjectRoot, OneRootPerDatabaseCommittedAsItIsMade) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ODVD::GetDVD(database.Get()), root);
  EXPECT_EQ(dmCountOfClass(database.Get(), kODVDClassId), 1);
  // The installed provider reaches the same root through the face.
  EXPECT_EQ(ODVDFace::GetDVD(database.Get()), static_cast<ODVDFace*>(root));
  // Taken before the file closes, because the ID is what carries the root's identity over to the
  // second half of the test.
  const int32_t rootId = root->GetObjectID();
  // No commit of the test's own: the root's was enough.
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  ODVD* read = ODVD::GetDVD(database.Get());
  ASSERT_NE(read, nullptr);
  // GetDVD has to load the stored root here. Had it made a new one, this ID or the count on the
  // next line would differ.
  EXPECT_EQ(read->GetObjectID(), rootId);
  EXPECT_EQ(dmCountOfClass(database.Get(), kODVDClassId), 1);
  EXPECT_EQ(CloseFile(database), 0);

  // Without a database: one root of no file, the same every time.
  ODVD* floating = ODVD::GetDVD(nullptr);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(ODVD::GetDVD(nullptr), floating);
  // The root without a file answers no database, so code that gets it must be ready for a null
  // here.
  EXPECT_EQ(floating->GetDatabase(), nullptr);
}

TEST_F(ProjectRoot, TheScenarioIsNamedAndCommittedAndAStoredOneStays) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  // With false the scenario is made without default contents, which is why its VTS list is
  // expected to be empty further down.
  OScenario* scenario = root->GetScenario(false);
  ASSERT_NE(scenario, nullptr);
  EXPECT_EQ(NameOf(scenario), u"Scenario");
  EXPECT_EQ(scenario->GetParent(), root);
  EXPECT_EQ(scenario->GetVTSList()->GetCount(), 0);
  const int32_t scenarioId = scenario->GetObjectID();
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  // The flag matters when a scenario has to be made. Here one is already stored, so both passes
  // must load it under the old ID, and the count after the loop shows that filling did not add a
  // second.
  for (const bool fill : {true, false}) {
    OScenario* read = OScenario::GetScenario(database.Get(), fill);
    ASSERT_NE(read, nullptr) << fill;
    EXPECT_EQ(read->GetObjectID(), scenarioId) << fill;
    EXPECT_EQ(NameOf(read), u"Scenario");
  }
  EXPECT_EQ(dmCountOfClass(database.Get(), kOScenarioClassId), 1);
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(ProjectRoot, ChecksMakeTheScenarioAndTheProjectInformation) {
  const std::function<bool(ODVD*)> checks[] = {
      [](ODVD* root) { return root->CheckValidity(kMessageTargetGeneral); },
      [](ODVD* root) { return root->CheckTree(kMessageTargetGeneral); },
  };
  for (const auto& check : checks) {
    // A new project for each check: after the first one has made the parts, the second would find
    // nothing missing and prove nothing.
    TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
    ODVD* root = ODVD::GetDVD(database.Get());
    // LoadPart makes nothing, so it can establish that the part is missing without creating it.
    // GetScenario at this place would make the scenario and spoil the starting point.
    ASSERT_EQ(root->LoadPart(kODVDScenarioId), nullptr);
    ASSERT_EQ(root->LoadPart(kODVDProjectInfoId), nullptr);
    // The answer follows the default scenario's contents (a title without
    // tracks); only the parts made count here.
    check(root);
    // Loaded again instead of fetched with the getter, which would make a missing scenario itself
    // and so hide a check that made none.
    ooObj* scenario = root->LoadPart(kODVDScenarioId);
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(NameOf(scenario), u"Scenario");
    EXPECT_NE(root->LoadPart(kODVDProjectInfoId), nullptr);
    EXPECT_EQ(CloseFile(database), 0);
  }
}

TEST_F(ProjectRoot, TheDefaultPaletteIsMadeOnceThenFound) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  // Must be asked before GetDefaultPalette, which makes the palette. It also shows that a search
  // by name leaves a missing palette missing.
  EXPECT_EQ(root->FindColorPalette(u"DefaultPalette"), nullptr);
  OColorPalette* palette = root->GetDefaultPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(NameOf(palette), u"DefaultPalette");
  EXPECT_EQ(palette->GetParent(), root->GetColorPaletteList());
  // From here on each route has to end at the same object: a second call, the search by name and
  // the static getter.
  EXPECT_EQ(root->GetDefaultPalette(), palette);
  EXPECT_EQ(root->FindColorPalette(u"DefaultPalette"), palette);
  EXPECT_EQ(OColorPalette::GetDefaultPalette(database.Get()), palette);
  EXPECT_EQ(root->FindColorPalette(u"Other"), nullptr);
  // Compared after the search for "Other", so it also shows that the failed search added nothing
  // to the list.
  EXPECT_EQ(PaletteNames(root), std::vector<std::u16string>{u"DefaultPalette"});
  EXPECT_EQ(CloseFile(database), 0);
}

// Two palettes of one name both keep it through a commit and a reopen: the
// element Name index of the project file takes equal keys of palettes.
TEST_F(ProjectRoot, TwoPalettesOfOneNameKeepItAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  // The order of these two lines matters. CreateColorPalette adds a palette even though the name
  // is taken, and the test later expects the palette made first to be the default again.
  TZuzSwizzler<OColorPalette> first(root->GetDefaultPalette());
  TZuzSwizzler<OColorPalette> second(root->CreateColorPalette(u"DefaultPalette"));
  ASSERT_FALSE(second.IsNull());
  EXPECT_NE(first.Get(), second.Get());
  const std::vector<std::u16string> expected = {u"DefaultPalette", u"DefaultPalette"};
  EXPECT_EQ(PaletteNames(root), expected);
  // This test commits for itself, so the second palette is in the file without relying on
  // CreateColorPalette to store it.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  const int32_t firstId = first->GetObjectID();
  // The test's own holds are given up before the file closes. From here firstId stands for the
  // first palette.
  first.Clear();
  second.Clear();
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  // The palettes are counted through the Name index first and read through the list afterwards. An
  // index that dropped the equal key would answer 1 here even if the list still held both.
  EXPECT_EQ(CountNamed(database.Get(), u"DefaultPalette"), 2);
  root = ODVD::GetDVD(database.Get());
  EXPECT_EQ(PaletteNames(root), expected);
  // The first in list order is the default.
  EXPECT_EQ(root->GetDefaultPalette()->GetObjectID(), firstId);
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(ProjectRoot, DeletingAPaletteOfAnotherListChangesNothing) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  TZuzSwizzler<OColorPalette> own(root->CreateColorPalette(u"Blue"));
  // A second ordered list in the same database, separate from the root's palette list. It gives
  // the stranger a real parent, so that class and database fit and the list alone is wrong.
  TZuzSwizzler<ooObj> other(ooObj::CreateHeld(kooOrderedListClassId));
  auto* otherList = dynamic_cast<ooOrderedList*>(other.Get());
  ooObj::InsertIntoDatabase(database.Get(), otherList);
  TZuzSwizzler<ooObj> stranger(ooObj::CreateHeld(kOColorPaletteClassId));
  otherList->Add(stranger.Get(), true);

  // The stranger is a true palette, so the class cannot be what stops the deletion. What counts is
  // that its parent is not the root's own list.
  root->DeleteColorPalette(dynamic_cast<OColorPalette*>(stranger.Get()));
  EXPECT_EQ(otherList->GetCount(), 1);
  EXPECT_EQ(stranger->GetParent(), otherList);
  // The one palette left is "Blue". Creating it did not bring the default palette along, otherwise
  // this would be 2.
  EXPECT_EQ(root->GetColorPaletteList()->GetCount(), 1);

  root->DeleteColorPalette(own.Get());
  EXPECT_EQ(root->GetColorPaletteList()->GetCount(), 0);
  // The palette is still held by its handle after leaving the list, which is what allows its
  // parent to be read here.
  EXPECT_NE(own->GetParent(), root->GetColorPaletteList());
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(ProjectRoot, ViewChildrenAreLoadedNeverMade) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  // Asked while the project has no parts yet. The two LoadPart lines that follow show that the
  // tree's questions left the settings and the data unmade.
  EXPECT_EQ(root->GetViewChild(0, 0), nullptr);
  EXPECT_EQ(root->GetViewChild(0, 1), nullptr);
  EXPECT_EQ(root->LoadPart(kODVDSettingsId), nullptr);
  EXPECT_EQ(root->LoadPart(kODVDDataId), nullptr);

  // These getters do make their parts. The scenario is left out on purpose, so that the table can
  // show an empty place among filled ones.
  ooObj* settings = root->GetSettings();
  ooObj* data = root->GetData();
  ooObj* project = root->GetProjectInfo();
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(NameOf(data), u"Data");
  // The same index means different things in the two views: index 0 is the settings in view 0 and
  // the data in view 1, and the project information sits at 4 in view 0 but at 3 in view 1. The
  // rows with index 5 or -1 and with view 2 or -1 lie outside and must give null.
  const struct {
    int32_t index;
    int32_t view;
    ooObj* expected;
  } rows[] = {
      {0, 0, settings}, {1, 0, data},    {4, 0, project}, {0, 1, data},     {3, 1, project}, {3, 0, nullptr},
      {2, 1, nullptr},  {4, 1, nullptr}, {5, 0, nullptr}, {-1, 0, nullptr}, {0, 2, nullptr}, {0, -1, nullptr},
  };
  for (const auto& row : rows)
    EXPECT_EQ(root->GetViewChild(row.index, row.view), row.expected) << row.index << " in view " << row.view;
  // Asking for the scenario's place made nothing.
  EXPECT_EQ(root->LoadPart(kODVDScenarioId), nullptr);
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(ProjectRoot, CreateChildGivesThePartOfTheClass) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  // The creator version is made first because two parts share the version class. With the creator
  // already there, the next call shows that CreateChild answers the modifier version and does not
  // return the part it finds first.
  ooObj* creator = root->GetCreatorVersion();
  ooObj* modifier = root->CreateChild(kOVersionClassId);
  ASSERT_NE(modifier, nullptr);
  EXPECT_NE(modifier, creator);
  EXPECT_EQ(NameOf(modifier), u"MODIFIER VERSION");
  EXPECT_EQ(NameOf(creator), u"CREATOR VERSION");
  // Asking again gives the same object, so a repeated CreateChild does not replace a part.
  EXPECT_EQ(root->CreateChild(kOVersionClassId), modifier);

  const struct {
    int32_t classId;
    uint32_t memberId;
  } rows[] = {
      {kooOrderedListClassId, kODVDColorPaletteListId},
      {kODataGroupClassId, kODVDDataId},
      {kOProjectInfoClassId, kODVDProjectInfoId},
      {kODefaultInfoClassId, kODVDSettingsId},
      {kOScenarioClassId, kODVDScenarioId},
  };
  for (const auto& row : rows) {
    ooObj* child = root->CreateChild(row.classId);
    ASSERT_NE(child, nullptr) << row.classId;
    // LoadPart looks under the member ID, so a child that was created but not attached to its
    // member would fail here.
    EXPECT_EQ(child, root->LoadPart(row.memberId)) << row.classId;
  }
  // The class has to be that of a part. The general element class does not match by being a base,
  // and the root does not hold another root.
  EXPECT_EQ(root->CreateChild(kOElementClassId), nullptr);
  EXPECT_EQ(root->CreateChild(kODVDClassId), nullptr);
  EXPECT_EQ(CloseFile(database), 0);
}

// A project set up as the document does it holds its parts after
// reopening, without a commit of the caller's; the modifier version is
// made only when asked for.
TEST_F(ProjectRoot, APreparedProjectHoldsItsPartsInTheFile) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ASSERT_NE(ODVD::PrepareProject(database.Get(), false), nullptr);
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  ODVD* root = ODVD::GetDVD(database.Get());
  // The expected name is what NameOf answers, so "(none)" marks a part that is no element and does
  // not mean that the part is missing.
  const struct {
    uint32_t memberId;
    int32_t classId;
    std::u16string name;
  } rows[] = {
      {kODVDCreatorVersionId, kOVersionClassId, u"CREATOR VERSION"},
      {kODVDSettingsId, kODefaultInfoClassId, u"(none)"},
      {kODVDProjectInfoId, kOProjectInfoClassId, u"(none)"},
      {kODVDScenarioId, kOScenarioClassId, u"Scenario"},
      {kODVDDataId, kODataGroupClassId, u"Data"},
      {kODVDTracksId, kOTrackGroupClassId, u"Tracks"},
  };
  for (const auto& row : rows) {
    // The getters would make a missing part and the test would pass on a file that lacks it.
    // LoadPart shows what the file really holds.
    ooObj* part = root->LoadPart(row.memberId);
    ASSERT_NE(part, nullptr) << std::hex << row.memberId;
    EXPECT_TRUE(part->IsInstanceOf(row.classId)) << std::hex << row.memberId;
    EXPECT_EQ(part->GetParent(), root) << std::hex << row.memberId;
    EXPECT_EQ(NameOf(part), row.name);
  }
  // Has to stand before GetModifierVersion below, which makes the part.
  EXPECT_EQ(root->LoadPart(kODVDModifierVersionId), nullptr);
  // The palette is left out of the table because it is no direct part: its parent is the palette
  // list, not the root.
  EXPECT_EQ(root->FindColorPalette(u"DefaultPalette")->GetParent(), root->GetColorPaletteList());
  ooObj* modifier = root->GetModifierVersion();
  ASSERT_NE(modifier, nullptr);
  EXPECT_EQ(root->LoadPart(kODVDModifierVersionId), modifier);
  EXPECT_EQ(CloseFile(database), 0);
}

// Takes the object out of the project file and commits.
void RemoveStored(CZuzDatabaseBase* database, ooObj* object) {
  // Only the object is taken out here. Its owner is not told, so the owner still counts the part
  // as made although it can no longer be loaded.
  ooObj::RemoveFromDatabase(database, object);
  // ASSERT_TRUE returns from the function it stands in, so a failed commit ends this helper and is
  // reported, while the calling test runs on.
  ASSERT_TRUE(ooObj::CommitDatabase(database));
}

// The two owners treat a lost object differently. The root makes a part on first use but answers
// null once the part's object is gone; the project information makes a new one in its place.
TEST_F(ProjectRoot, AGoneRootPartStaysGoneAGoneProjectPartIsRemade) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  ooObj* settings = root->GetSettings();
  OProjectInfo* project = root->GetProjectInfo();
  const int32_t discId = project->GetDiscInfo()->GetObjectID();
  // The parts are committed before anything is removed, so the removals act on stored objects.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  RemoveStored(database.Get(), settings);
  RemoveStored(database.Get(), project->GetDiscInfo());
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  root = ODVD::GetDVD(database.Get());
  EXPECT_EQ(root->GetSettings(), nullptr);
  EXPECT_EQ(root->GetViewChild(0, 0), nullptr);
  // Asked a second time on purpose. Had the failed load cleared the root's memory of the part,
  // this call would look like a first use and make new settings.
  EXPECT_EQ(root->GetSettings(), nullptr);
  EXPECT_EQ(dmCountOfClass(database.Get(), kODefaultInfoClassId), 0);

  project = root->GetProjectInfo();
  ASSERT_NE(project, nullptr);
  ODiscInfo* disc = project->GetDiscInfo();
  ASSERT_NE(disc, nullptr);
  // The different ID proves that the disc information was made anew and not loaded. The pointer
  // comparison below shows that the new one is then kept.
  EXPECT_NE(disc->GetObjectID(), discId);
  EXPECT_EQ(disc->GetParent(), project);
  EXPECT_EQ(project->GetDiscInfo(), disc);
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(ProjectRoot, TheProjectInformationShowsItsFivePartsInEveryView) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  OProjectInfo* project = OProjectInfo::GetProjectInfo(database.Get());
  ASSERT_NE(project, nullptr);
  // The order here is the order of the part indices 0 to 4, which the loops below rely on:
  // parts[3] is the disc information, just as GetViewChild(3, view) and GetPart(3) give it.
  const std::vector<ooObj*> parts = {project->GetJacketInfo(), project->GetTextDataInfo(),
                                     project->GetLayoutInfo(), project->GetDiscInfo(),
                                     project->GetEncryptionInfo()};
  const int32_t classIds[] = {kOJacketInfoClassId, kOTextDataInfoClassId, kOLayoutInfoClassId,
                              kODiscInfoClassId, kOEncryptionInfoClassId};
  for (size_t i = 0; i < parts.size(); ++i) {
    ASSERT_NE(parts[i], nullptr) << i;
    EXPECT_TRUE(parts[i]->IsInstanceOf(classIds[i])) << i;
    EXPECT_EQ(parts[i]->GetParent(), project) << i;
  }
  // Unlike the root, the project information ignores the view number, so 7 gives the same answers
  // as 0 and 1. The valid indices end at 4.
  for (const int32_t view : {0, 1, 7}) {
    EXPECT_EQ(project->GetViewChild(3, view), parts[3]) << view;
    EXPECT_EQ(project->GetViewChild(5, view), nullptr) << view;
    EXPECT_EQ(project->GetViewChild(-1, view), nullptr) << view;
  }
  EXPECT_TRUE(project->CheckValidity(kMessageTargetGeneral));
  EXPECT_TRUE(project->CheckTree(kMessageTargetGeneral));

  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  std::vector<int32_t> ids;
  // The IDs are copied before DeleteContents, since the pointers in parts are not to be used after
  // it.
  for (ooObj* part : parts) ids.push_back(part->GetObjectID());
  // This lets go of the parts in memory but leaves the stored objects alone. GetPart then brings
  // each back under its old ID, and the count of one disc information shows that none was made
  // twice.
  project->DeleteContents();
  for (int32_t i = 0; i < OProjectInfo::kPartCount; ++i) {
    ooObj* again = project->GetPart(i);
    ASSERT_NE(again, nullptr) << i;
    EXPECT_EQ(again->GetObjectID(), ids[size_t(i)]) << i;
  }
  EXPECT_EQ(dmCountOfClass(database.Get(), kODiscInfoClassId), 1);
  EXPECT_EQ(CloseFile(database), 0);
}

// Every static getter answers the part its owner's getter answers.
TEST_F(ProjectRoot, StaticGettersReachThePartsOfTheDatabase) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  CZuzDatabaseBase* db = database.Get();
  ODVD* root = ODVD::GetDVD(db);
  // Each row holds two routes to one object, called later in the loop. The lambdas capture db and
  // root by reference, so both must outlive the table. The scenario row passes false on one side
  // and true on the other, which is harmless because the static call has already made the scenario
  // by then.
  const struct {
    const char* name;
    std::function<ooObj*()> statically;
    std::function<ooObj*()> byOwner;
  } rows[] = {
      {"scenario", [&] { return OScenario::GetScenario(db, false); },
       [&] { return root->GetScenario(true); }},
      {"project", [&] { return OProjectInfo::GetProjectInfo(db); }, [&] { return root->GetProjectInfo(); }},
      {"disc", [&] { return ODiscInfo::GetDiscInfo(db); },
       [&] { return root->GetProjectInfo()->GetDiscInfo(); }},
      {"layout", [&] { return OLayoutInfo::GetLayoutInfo(db); },
       [&] { return root->GetProjectInfo()->GetLayoutInfo(); }},
      {"layout of", [&] { return OLayoutInfo::GetLayoutInfoOf(db); },
       [&] { return root->GetProjectInfo()->GetLayoutInfo(); }},
      {"text data", [&] { return OTextDataInfo::GetTextDataInfo(db); },
       [&] { return root->GetProjectInfo()->GetTextDataInfo(); }},
      {"jacket", [&] { return OJacketInfo::GetJacketInfo(db); },
       [&] { return root->GetProjectInfo()->GetJacketInfo(); }},
      {"encryption", [&] { return OEncryptionInfo::GetEncryptionInfo(db); },
       [&] { return root->GetProjectInfo()->GetEncryptionInfo(); }},
      {"settings", [&] { return ODefaultInfo::GetRoot(db); }, [&] { return root->GetSettings(); }},
      {"data editor", [&] { return ODefaultInfoDE::GetDefaultInfoDE(db); },
       [&] { return root->GetSettings()->GetDefaultInfoDE(); }},
      {"track editor", [&] { return ODefaultInfoTE::GetDefaultInfoTE(db); },
       [&] { return root->GetSettings()->GetDefaultInfoTE(); }},
  };
  for (const auto& row : rows) {
    // The static getter goes first, so it may have to make the part itself. With the calls
    // swapped, the owner's getter would have done that work beforehand.
    ooObj* part = row.statically();
    ASSERT_NE(part, nullptr) << row.name;
    EXPECT_EQ(part, row.byOwner()) << row.name;
    EXPECT_EQ(part->GetDatabase(), db) << row.name;
  }
  EXPECT_EQ(CloseFile(database), 0);
}

// Collects the rows an object adds: property id, kind and object.
class ProjectRowGroup : public CPropertyEntry {
 public:
  // Records the call and gives back no entry, so the rows stay flat and in the order of the calls.
  // The last argument is not looked at.
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool) override {
    rows.push_back({id, kind, object});
    return nullptr;
  }
  // The object is borrowed, not owned, and is null for a part that does not exist.
  struct Row {
    uint32_t id;
    uint32_t kind;
    CPropertyObject* object;
  };
  std::vector<Row> rows;
};

// The root shows its seven parts as they are (a missing one as a row
// without object) and the palette list; the project information its five
// parts, made when missing.
TEST_F(ProjectRoot, PropertyRowsShowThePartsInMemberOrder) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewProject();
  ODVD* root = ODVD::GetDVD(database.Get());
  // Only the settings are made beforehand, so the rows can show both cases: an object at index 6
  // and none at index 4, where the scenario belongs.
  ooObj* settings = root->GetSettings();
  ProjectRowGroup rootRows;
  root->AddPropertyEntry(&rootRows);
  const uint32_t rootIds[] = {kODVDCreatorVersionId, kODVDModifierVersionId, kODVDDataId,
                              kODVDTracksId,         kODVDScenarioId,        kODVDProjectInfoId,
                              kODVDSettingsId,       kODVDColorPaletteListId};
  ASSERT_EQ(rootRows.rows.size(), std::size(rootIds));
  for (size_t i = 0; i < std::size(rootIds); ++i) {
    EXPECT_EQ(rootRows.rows[i].id, rootIds[i]) << i;
    // With eight IDs, i + 1 is below 8 for i from 0 to 6, so the first seven rows are of kind "obj
    // " and the last, index 7, is the "list" of palettes.
    EXPECT_EQ(rootRows.rows[i].kind, PropertyKind(i + 1 < std::size(rootIds) ? "obj " : "list")) << i;
  }
  EXPECT_EQ(rootRows.rows[6].object, settings);
  EXPECT_EQ(rootRows.rows[4].object, nullptr);
  EXPECT_EQ(rootRows.rows[7].object, root->GetColorPaletteList());
  // Showing the rows must not change the project: the scenario without an object in row 4 is still
  // missing afterwards.
  EXPECT_EQ(root->LoadPart(kODVDScenarioId), nullptr);

  OProjectInfo* project = root->GetProjectInfo();
  ProjectRowGroup projectRows;
  // Called before the test asks for a part, so the rows can hold objects only if this call makes
  // the parts.
  project->AddPropertyEntry(&projectRows);
  ASSERT_EQ(projectRows.rows.size(), size_t(OProjectInfo::kPartCount));
  for (int32_t i = 0; i < OProjectInfo::kPartCount; ++i) {
    // The member IDs run on without gaps from the jacket's. Part 3, the disc information, is
    // expected under kOProjectInfoJacketId + 3.
    EXPECT_EQ(projectRows.rows[size_t(i)].id, kOProjectInfoJacketId + uint32_t(i)) << i;
    EXPECT_EQ(projectRows.rows[size_t(i)].kind, PropertyKind("obj ")) << i;
    EXPECT_EQ(projectRows.rows[size_t(i)].object, project->GetPart(i)) << i;
  }
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
