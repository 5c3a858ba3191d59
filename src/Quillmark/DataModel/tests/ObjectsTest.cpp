// The persistent classes as objects: IsInstanceOf chains, creation with
// the tables' defaults, owned ('hd') parts made with every new owner and
// optional ('mb') parts left empty, and every member's value surviving a
// commit, close and reopen.
#include "dmClassList.h"
#include "dmRegistryDump.h"
#include "dmTestProject.h"
#include "dmText.h"

#include "ooBlob.h"
#include "ooList.h"
#include "ooMemberKinds.h"

#include "ZuzIntegrity.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The tests that store objects open their own file through NewFile and OpenFile; the others look
// at fresh objects that were never inserted into a database.
class Objects : public dmProjectTest {};

// Each chain lists a class's own id and its ancestors up to 55. For kOTitleClassId the object must
// answer true for 237, 235, 230, 60 and 55, and false for the other 12 ids of the second list.
TEST_F(Objects, IsInstanceOfFollowsTheClassChain) {
  const struct {
    int32_t classId;
    std::vector<int32_t> chain;
  } rows[] = {
      {kODVDClassId, {59, 55}},
      {kOParentalLevelClassId, {221, 60, 55}},
      {kOScenarioClassId, {271, 230, 60, 55}},
      {kOVideoMgrClassId, {233, 232, 230, 60, 55}},
      {kOVTSClassId, {234, 232, 230, 60, 55}},
      {kOTitleClassId, {237, 235, 230, 60, 55}},
      {kOLanguageClassId, {236, 235, 230, 60, 55}},
      {kOTemplateFolderClassId, {292, 290, 60, 55}},
      {kOTemplateClassId, {291, 290, 60, 55}},
      {kOCmiClassId, {208, 55}},
  };
  // 55 is left out because it ends each chain above, so it could never serve as a negative case.
  // None of these ids is in kOCmiClassId's chain, so that row must be refused by all 16.
  const std::vector<int32_t> others = {59,  60,  200, 206, 221, 230, 232, 233,
                                       234, 235, 236, 237, 271, 290, 291, 292};
  for (const auto& row : rows) {
    // The raw pointer serves for this turn of the loop only: the next CreateHeld takes over the
    // thread's one hold.
    ooObj* object = ooObj::CreateHeld(row.classId);
    ASSERT_NE(object, nullptr) << row.classId;
    for (const int32_t id : row.chain) EXPECT_TRUE(object->IsInstanceOf(id)) << row.classId << " of " << id;
    for (const int32_t id : others) {
      if (std::find(row.chain.begin(), row.chain.end(), id) == row.chain.end()) {
        EXPECT_FALSE(object->IsInstanceOf(id)) << row.classId << " of " << id;
      }
    }
    EXPECT_EQ(object->GetClassID(), uint32_t(row.classId));
  }
}

TEST_F(Objects, CreateGivesDistinctHeldObjectsWithTheirDefaults) {
  // The thread holds the newest object only: the test keeps the first.
  TZuzSwizzler<ODiscInfo> disc(ODiscInfo::Create());
  ASSERT_FALSE(disc.IsNull());
  EXPECT_EQ(ooObjectHolder::GetHeld(), disc.Get());
  ODiscInfo* other = ODiscInfo::Create();
  EXPECT_EQ(ooObjectHolder::GetHeld(), other);
  // Comparing addresses means something only while disc is still kept; the memory of a released
  // object could be handed out again.
  EXPECT_NE(other, disc.Get());
  // Creation alone puts an object into no database; that takes InsertIntoDatabase.
  EXPECT_EQ(disc->GetDatabase(), nullptr);
  EXPECT_EQ(disc->GetVolumeNumber(), 1);
  EXPECT_EQ(disc->GetNumberOfDiscSide(), 1);
  EXPECT_EQ(disc->GetTrackPath(), 1);
  EXPECT_EQ(disc->GetLayerType(), 0);

  EXPECT_EQ(ODefaultInfoStill::Create()->GetBitRate(), 8000000u);
  // Nothing but the thread's hold keeps style, so its values are read before the next Create. The
  // same order is kept for language, set and title below.
  ODefaultSubtitleText* style = ODefaultSubtitleText::Create();
  EXPECT_EQ(style->GetFontName(), MString(u"Times New Roman (Western)"));
  EXPECT_TRUE(style->GetBold());
  EXPECT_EQ(style->GetFontSize(), 24);
  EXPECT_EQ(style->GetAnchor(), 3);
  EXPECT_EQ(style->GetImageType(), 2);
  OLanguage* language = OLanguage::Create();
  char16_t name[256];
  EXPECT_EQ(language->GetLanguageName(), MString(u"Not Specified"));
  // GetName writes into the caller's buffer and returns the text, here the same default that
  // GetLanguageName gives.
  EXPECT_EQ(std::u16string(language->GetName(name)), u"Not Specified");
  EXPECT_EQ(OLanguageSetting::Create()->GetLanguage(), MString(u"Not Specified"));
  EXPECT_TRUE(OAction::Create()->GetIsVisible());
  EXPECT_EQ(OVideoMgr::Create()->GetStoredDisplayMode(), 2);
  OVTS* set = OVTS::Create();
  EXPECT_EQ(set->GetStoredMenuDisplayMode(), 2);
  EXPECT_EQ(set->GetStoredTitleDisplayMode(), 2);
  EXPECT_EQ(set->GetSubpictureLanguageCodeExtension(32), 17);
  OTitle* title = OTitle::Create();
  // Streams count from 0, so 7 and 31 are the last audio and sub-picture streams of a DVD title
  // and both start out available. 32 lies past the end and must be answered with false.
  EXPECT_TRUE(title->IsAudioStreamAvailable(7));
  EXPECT_TRUE(title->IsSubPicStreamAvailable(31));
  EXPECT_FALSE(title->IsSubPicStreamAvailable(32));
}

// The owned parts a new owner has, and the optional ones it has not.
TEST_F(Objects, NewOwnersHaveTheirOwnedPartsAndNoOptionalOnes) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  for (const ooClassRegistration* registration : dmDataModelClasses()) {
    // The owner is not inserted anywhere, so the parts found below were made by its creation and
    // not by storing or loading.
    ooObj* owner = ooObj::CreateHeld(int32_t(registration->classId));
    ASSERT_NE(owner, nullptr);
    for (const CZuzMember* member : dmRecordMembers(registration->classId)) {
      if (member->GetKind() != kooHandleKind && member->GetKind() != kooMaybeKind) continue;
      if (member->GetTag() == kooDependentsId) continue;
      // GetAddress works from the CZuzPersistBase part of the object and returns an untyped
      // address. Reading it as CZuzIDSwizzlerBase is right only because the kinds were narrowed to
      // owned and optional parts above.
      const auto& field = *static_cast<const CZuzIDSwizzlerBase*>(
          member->GetAddress(static_cast<const CZuzPersistBase*>(owner)));
      // A member can name a class that has no metaclass. No part can be made for it, so even an
      // owned member is then expected to be empty.
      const bool registered =
          CZuzMetaClassBase::FindByID(static_cast<const CZuzIDSwizzlerMember*>(member)->GetClassID());
      const bool expected = member->GetKind() == kooHandleKind && registered;
      EXPECT_EQ(field.IsSet(), expected) << registration->name << " " << member->GetLabel();
    }
  }
  // Lists take their element classes from their owners.
  OScenario* scenario = OScenario::Create();
  // In a new scenario the owned list is there and counts 0, while the first PGC is a null pointer
  // that callers have to test for.
  EXPECT_EQ(scenario->GetVTSList()->GetCount(), 0);
  EXPECT_EQ(scenario->GetFirstPGC(), nullptr);
  OVTS* set = OVTS::Create();
  // The record already has its full size before anything is written to it.
  ooBinary* record = set->GetMultiChannelRecord(3);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetLength(), uint32_t(kOVTSMultiChannelRecordSize));
}

TEST_F(Objects, AStoredOwnersGetterLoadsTheSamePart) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  ODVD* root = ODVD::GetDVD(database.Get());
  ASSERT_NE(root, nullptr);
  // Asking twice must give the same object in memory, not a second copy of the root.
  EXPECT_EQ(ODVD::GetDVD(database.Get()), root);
  // LoadPart finds no project info until GetProjectInfo has been called, so this check has to come
  // before that call.
  EXPECT_EQ(root->LoadPart(kODVDProjectInfoId), nullptr);
  OProjectInfo* project = root->GetProjectInfo();
  ASSERT_NE(project, nullptr);
  // The ids are noted because pointers cannot be compared across the close and reopen.
  const int32_t projectId = project->GetObjectID();
  const int32_t discId = project->GetDiscInfo()->GetObjectID();
  // With an id of 0 on both sides the comparison after reopening would hold without proving
  // anything.
  EXPECT_NE(discId, 0);
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  root = ODVD::GetDVD(database.Get());
  project = OProjectInfo::GetProjectInfo(database.Get());
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetObjectID(), projectId);
  // This compares pointers, not ids: the static look-up and the root's own link must lead to one
  // object in memory.
  EXPECT_EQ(root->LoadPart(kODVDProjectInfoId), project);
  EXPECT_EQ(ODiscInfo::GetDiscInfo(database.Get())->GetObjectID(), discId);
  EXPECT_EQ(project->GetDiscInfo()->GetParent(), project);
  EXPECT_EQ(CloseFile(database), 0);
}

// A non-default value for every value member of an object, derived from
// the member's id: 1, 2 and 4 bytes, text, string and timecode (links
// are set by the tests of the classes that have them).
void FillValues(ooObj* object, uint32_t classId) {
  auto* base = static_cast<CZuzPersistBase*>(object);
  // dmRecordMembers lists the parent's members first, so their count is the index of the first
  // member this class adds. Inherited members keep their defaults here.
  const size_t inherited = dmRecordMembers(CZuzMetaClassBase::FindByID(classId)->GetParentID(0)).size();
  const std::vector<const CZuzMember*> members = dmRecordMembers(classId);
  for (size_t i = inherited; i < members.size(); ++i) {
    const CZuzMember* member = members[i];
    void* field = member->GetAddress(base);
    const uint32_t id = member->GetTag();
    const std::string kind = dmMemberKind(*member);
    // The masks keep the values in range of the signed fields: 2 to 65 in one byte, 1000 to 17383
    // in two, 100000 to 165535 in four. An id whose low six bits are 5 gives 7 in one byte. The
    // offsets keep clear of 0 and 1, which are common defaults.
    if (kind == "1") *static_cast<int8_t*>(field) = int8_t(2 + (id & 0x3F));
    if (kind == "2") *static_cast<int16_t*>(field) = int16_t(1000 + (id & 0x3FFF));
    if (kind == "4") *static_cast<int32_t*>(field) = int32_t(100000 + (id & 0xFFFF));
    // The label makes the text differ from member to member, so values stored in each other's
    // place would show.
    const std::u16string text = u"value of " + std::u16string(MString::FromUtf8(member->GetLabel()).view());
    if (kind == "text") dmStoreText(static_cast<char16_t*>(field), text);
    if (kind == "string") dmStoreString(static_cast<char*>(field), text);
    // The mask leaves 0 to 15 for the frames, below the rate of 25.
    if (kind == "tm") *static_cast<CTimecode*>(field) = CTimecode(1, 2, 3, uint16_t(id & 0xF), 25.0);
  }
}

TEST_F(Objects, EveryMembersValueReadsBackAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  std::map<uint32_t, int32_t> stored;  // class id -> object id
  for (const ooClassRegistration* registration : dmDataModelClasses()) {
    ooObj* object = ooObj::CreateHeld(int32_t(registration->classId));
    FillValues(object, registration->classId);
    // The values are set before the insert, and the id is noted while the object is still the one
    // the thread holds.
    ooObj::InsertIntoDatabase(database.Get(), object);
    stored[registration->classId] = object->GetObjectID();
  }
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  // Every record written again by its class's members gives the stored
  // bytes: the full check finds nothing in a whole file.
  EXPECT_EQ(ZuzCheckIntegrity(*database), std::vector<std::string>{});
  for (const auto& [classId, objectId] : stored) {
    ooObj* read = ooObj::FindObject(database.Get(), int32_t(classId), objectId, false);
    ASSERT_NE(read, nullptr) << classId;
    // read needs a hold of its own, since the two CreateHeld calls that follow replace the
    // thread's. expected gets the test values again, and fresh stays at the defaults.
    TZuzSwizzler<ooObj> keep(read);
    TZuzSwizzler<ooObj> expected(ooObj::CreateHeld(int32_t(classId)));
    TZuzSwizzler<ooObj> fresh(ooObj::CreateHeld(int32_t(classId)));
    FillValues(expected.Get(), classId);
    const size_t inherited = dmRecordMembers(CZuzMetaClassBase::FindByID(classId)->GetParentID(0)).size();
    const std::vector<const CZuzMember*> members = dmRecordMembers(classId);
    for (size_t i = inherited; i < members.size(); ++i) {
      const CZuzMember* member = members[i];
      const std::string kind = dmMemberKind(*member);
      if (kind.starts_with("hd") || kind.starts_with("mb")) {
        const auto& field = *static_cast<const CZuzIDSwizzlerBase*>(
            member->GetAddress(static_cast<const CZuzPersistBase*>(read)));
        const bool registered =
            CZuzMetaClassBase::FindByID(static_cast<const CZuzIDSwizzlerMember*>(member)->GetClassID());
        // FillValues does not touch these links, so after loading they must be set or empty just
        // as in a new owner.
        EXPECT_EQ(field.IsSet(), kind.starts_with("hd") && registered)
            << classId << " " << member->GetLabel();
        continue;
      }
      // References are not filled either; they would equal those of fresh and fail the second
      // check below.
      if (kind.starts_with("rf")) continue;
      auto* readBase = static_cast<CZuzPersistBase*>(read);
      EXPECT_TRUE(member->Equal(readBase, static_cast<CZuzPersistBase*>(expected.Get())))
          << classId << " " << member->GetLabel();
      // Differing from a fresh object shows that the stored value was not the default. A member
      // whose kind FillValues does not handle, or whose default happens to equal the test value,
      // fails here instead of passing unnoticed.
      EXPECT_FALSE(member->Equal(readBase, static_cast<CZuzPersistBase*>(fresh.Get())))
          << classId << " " << member->GetLabel();
    }
  }
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace

namespace {

// A template's file is its Name with ".tpl"; a folder's is the Name; a
// template's proposed name is never numbered, and a template in a folder
// goes with that folder.
TEST_F(Objects, TemplatesNameTheirFilesAndFolders) {
  // The thread holds the newest object only: the test keeps both.
  TZuzSwizzler<ooObj> keepFolder(ooObj::CreateHeld(kOTemplateFolderClassId));
  TZuzSwizzler<ooObj> keepItem(ooObj::CreateHeld(kOTemplateClassId));
  auto* folder = dynamic_cast<OTemplateFolder*>(keepFolder.Get());
  auto* item = dynamic_cast<OTemplate*>(keepItem.Get());
  ASSERT_NE(folder, nullptr);
  ASSERT_NE(item, nullptr);
  folder->SetName(u"Menus", false, false);
  item->SetName(u"Blue", false, false);
  EXPECT_TRUE(item->GetFileName() == MString(u"Blue.tpl"));
  EXPECT_TRUE(folder->GetFileName() == MString(u"Menus"));
  // The folder already bears this name, yet the proposal comes back without a number.
  EXPECT_TRUE(item->MakeUniqueName(u"Menus") == MString(u"Menus"));
  // A folder counts as its own folder, while a template that was put into none answers null.
  EXPECT_EQ(folder->GetFolder(), folder);
  EXPECT_EQ(item->GetFolder(), nullptr);
}

}  // namespace
