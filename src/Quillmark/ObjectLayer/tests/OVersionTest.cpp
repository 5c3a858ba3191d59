// Version records: the member table, stamping through the disc root, the
// data-format check and the old-script note, and the hidden, silent rows.
#include "ooTestClasses.h"

#include "OVersion.h"
#include "ooClassRegistration.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "PropertyEntry.h"
#include "VersionControl.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A version holder of the given numbers for the test's lifetime.
std::unique_ptr<CVersionControl> Holder(int16_t dataFormat) {
  // Keep the returned pointer in a local. Records find the numbers through
  // CVersionControl::gVersionControl, not through an argument, and that is null again once the
  // holder is destroyed. Only the data format varies between tests.
  auto holder = std::make_unique<CVersionControl>();
  holder->SetMajorVersion(1);
  holder->SetMinorVersion(2);
  holder->SetBugFixVersion(3);
  holder->SetDataFormatVersion(dataFormat);
  holder->SetBuildVersion(19980918);
  return holder;
}

// Collects the rows an object adds.
class VersionRowGroup : public CPropertyEntry {
 public:
  // Notes the ID and kind of each row and answers null, so no entry is built for it.
  CPropertyEntry* AddEntry(CPropertyObject*, uint32_t id, uint32_t kind, bool) override {
    rows.push_back({id, kind});
    return nullptr;
  }
  struct Row {
    uint32_t id;
    uint32_t kind;
  };
  std::vector<Row> rows;
};

class Versions : public ooDatabaseTest {};

TEST_F(Versions, MembersFollowTheElementsInOrder) {
  std::vector<std::string> names;
  // Follows the table's linked list from its first member to the null at its end. The exact
  // comparison below fails for a member that is added, renamed or moved; the record's own five
  // numbers come last, behind the inherited members.
  for (CZuzMember* member = OVersion::sClass.table->GetMembers(); member; member = member->GetNext())
    names.push_back(member->GetLabel());
  const std::vector<std::string> expected = {
      "Identity",       "Version",       "Database Mark",   "Reference Count",     "Paste",
      "Object Version", "Valid",         "Parent",          "Dependents",          "Name",
      "Major Version",  "Minor Version", "Bug Fix Version", "Data Format Version", "Build Version"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(GetClassIdByName("Version"), kOVersionClassId);
}

TEST_F(Versions, RecordsTakeTheHoldersNumbersAndZerosWithoutOne) {
  {
    // The inner block ends the holder's life before the second half, which needs a time without
    // one.
    auto holder = Holder(4);
    OVersion* record = OVersion::Create();
    EXPECT_EQ(record->GetMajorVersion(), 1);
    EXPECT_EQ(record->GetBugFixVersion(), 3);
    EXPECT_EQ(record->GetDataFormatVersion(), 4);
    EXPECT_EQ(record->GetBuildVersion(), 19980918);
    EXPECT_TRUE(record->IsInstanceOf(kOElementClassId));
  }
  // If a holder were still installed, the zeros expected below would mean nothing, so the test
  // stops here.
  ASSERT_EQ(CVersionControl::gVersionControl, nullptr);
  OVersion* bare = OVersion::Create();
  EXPECT_EQ(bare->GetMajorVersion(), 0);
  EXPECT_EQ(bare->GetDataFormatVersion(), 0);
  EXPECT_EQ(bare->GetBuildVersion(), 0);
  // Without a holder nothing is stamped or refused.
  TZuzSwizzler<ooTestThing> parent = ooTestThing::Make();
  bare->SetParent(parent.Get());
  bare->SetToCurrent();
  // The list was not emptied after SetParent, so this covers both calls: neither attaching the
  // record nor SetToCurrent reports anything here.
  EXPECT_TRUE(parent->changedIds.empty());
  EXPECT_TRUE(bare->CheckVersion());
}

TEST_F(Versions, CheckVersionRefusesANewerDataFormat) {
  auto holder = Holder(4);
  ooMessages messages;
  // Against the holder's 4, only a strictly greater stored format is refused; an equal one passes.
  const struct {
    int16_t stored;
    bool passes;
  } rows[] = {{3, true}, {4, true}, {5, false}};
  for (const auto& row : rows) {
    OVersion* record = OVersion::Create();
    int16_t value = row.stored;
    // Create has already stamped the record with 4, so the stored format is overwritten through
    // its property, which takes a pointer to a 16-bit value.
    record->SetPropertyValue(nullptr, kOVersionDataFormatId, &value);
    // One collector serves all rows, so the refusal of one row must not be counted in the next.
    messages.texts.clear();
    EXPECT_EQ(record->CheckVersion(), row.passes) << row.stored;
    const std::vector<std::u16string> refused = {
        u"This database has been modified by a later version of Quillmark."};
    EXPECT_EQ(messages.texts, row.passes ? std::vector<std::u16string>{} : refused);
  }
}

TEST_F(Versions, AnOldRecordReadDuringAnImportIsNoted) {
  auto holder = Holder(4);
  ooMessages messages;
  // The note needs both conditions, an import and a stored format below 4. A newer format, 5, gets
  // no message here; refusing it is left to CheckVersion.
  const struct {
    int16_t stored;
    bool importing;
    bool noted;
  } rows[] = {{3, true, true}, {3, false, false}, {4, true, false}, {5, true, false}};
  for (const auto& row : rows) {
    OVersion* record = OVersion::Create();
    int16_t value = row.stored;
    record->SetPropertyValue(nullptr, kOVersionDataFormatId, &value);
    CPropertyEntry entry;
    entry.SetImporting(row.importing);
    messages.texts.clear();
    // CleanUp answers true for all rows, so the note informs without stopping the import.
    EXPECT_TRUE(record->CleanUp(&entry, message_action_t(0)));
    EXPECT_EQ(messages.texts.size(), row.noted ? 1u : 0u) << row.stored << row.importing;
    if (row.noted) {
      EXPECT_EQ(messages.texts[0], u"This script is old version script. It will be converted.");
    }
  }
}

TEST_F(Versions, StampingReportsToTheParent) {
  auto holder = Holder(4);
  TZuzSwizzler<ooTestThing> parent = ooTestThing::Make();
  OVersion* record = OVersion::Create();
  record->SetParent(parent.Get());
  int16_t old = 2;
  // Moves the format away from the holder's 4, so that stamping has something to change.
  record->SetPropertyValue(nullptr, kOVersionDataFormatId, &old);
  // Drops what attaching and the property write may have reported, leaving only the stamp to be
  // seen.
  parent->changedIds.clear();
  record->SetToCurrent();
  EXPECT_EQ(record->GetDataFormatVersion(), 4);
  // The parent hears one ID for the whole stamp, not the ID of the number that changed.
  EXPECT_EQ(parent->changedIds, std::vector<uint32_t>{kOVersionStampedId});
}

TEST_F(Versions, RowsAreHiddenAndSilent) {
  OVersion* record = OVersion::Create();
  VersionRowGroup group;
  record->AddPropertyEntry(&group);
  const uint32_t ids[] = {kOVersionMajorId, kOVersionMinorId, kOVersionBugFixId, kOVersionDataFormatId,
                          kOVersionBuildId};
  // The subtraction below is unsigned: with 3 rows, 3 - 5 would wrap to a huge index, so the test
  // must stop first.
  ASSERT_GE(group.rows.size(), 5u);
  const size_t first = group.rows.size() - 5;
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(group.rows[first + i].id, ids[i]);
    // The build number has a kind of its own because it is 32 bits wide; a value such as 19980918
    // does not fit the 16 bits of the other four.
    EXPECT_EQ(group.rows[first + i].kind, PropertyKind(i == 4 ? "slng" : "ssht"));
    // The rows are still added to the group, and it is CanShow that hides them, ID by ID; the name
    // of the same record stays visible.
    EXPECT_FALSE(record->CanShow(nullptr, ids[i]));
  }
  EXPECT_TRUE(record->CanShow(nullptr, kOElementNameId));

  TZuzSwizzler<ooTestThing> parent = ooTestThing::Make();
  record->SetParent(parent.Get());
  parent->changedIds.clear();
  int16_t minor = 7;
  int32_t build = 20001231;
  EXPECT_TRUE(record->SetPropertyValue(nullptr, kOVersionMinorId, &minor));
  EXPECT_TRUE(record->SetPropertyValue(nullptr, kOVersionBuildId, &build));
  // A direct property write tells the parent nothing, unlike SetToCurrent, which reports a stamp.
  EXPECT_TRUE(parent->changedIds.empty());
  // Starts at 0 so that a getter that answers true without writing can't pass.
  int16_t readMinor = 0;
  int32_t readBuild = 0;
  EXPECT_TRUE(record->GetPropertyValue(nullptr, kOVersionMinorId, &readMinor));
  EXPECT_TRUE(record->GetPropertyValue(nullptr, kOVersionBuildId, &readBuild));
  EXPECT_EQ(readMinor, 7);
  EXPECT_EQ(readBuild, 20001231);
}

TEST_F(Versions, TheDiscRootKeepsCreatorAndModifierRecords) {
  ooInstallTestDiscRoot root;
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  {
    auto holder = Holder(3);
    // Has to be asked before GetCreatorVersion, which makes the missing record and keeps returning
    // that same one afterwards.
    EXPECT_TRUE(OVersion::LacksCreatorVersion(database.Get()));
    OVersion* creator = OVersion::GetCreatorVersion(database.Get());
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->GetObjectText(), MString(u"Version \"CREATOR VERSION\""));
    EXPECT_EQ(OVersion::GetCreatorVersion(database.Get()), creator);
    EXPECT_FALSE(OVersion::LacksCreatorVersion(database.Get()));

    OVersion* modifier = OVersion::UpdateModifierVersion(database.Get(), false);
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->GetObjectText(), MString(u"Version \"MODIFIER VERSION\""));
    EXPECT_EQ(modifier->GetDataFormatVersion(), 3);
  }
  {
    // A later program restamps the modifier record but not the creator.
    auto holder = Holder(4);
    OVersion* modifier = OVersion::UpdateModifierVersion(database.Get(), true);
    EXPECT_EQ(modifier->GetDataFormatVersion(), 4);
    // The creator record was made under format 3 and must keep it, although the current holder
    // says 4.
    EXPECT_EQ(OVersion::GetCreatorVersion(database.Get())->GetDataFormatVersion(), 3);
  }
  {
    // An older program leaves a newer record alone.
    auto holder = Holder(2);
    ooMessages messages;
    OVersion* modifier = OVersion::UpdateModifierVersion(database.Get(), true);
    // The holder's 2 is below the stored 4, so the record is returned unstamped and the user gets
    // one message.
    EXPECT_EQ(modifier->GetDataFormatVersion(), 4);
    EXPECT_EQ(messages.texts.size(), 1u);
  }
  // The records are stored with the project.
  ooObjectHolder::Clear();
  EXPECT_EQ(CloseFile(database), 0);
  database = OpenFile();
  EXPECT_FALSE(OVersion::LacksCreatorVersion(database.Get()));
  OVersion* creator = OVersion::GetCreatorVersion(database.Get());
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->GetDataFormatVersion(), 3);
  // No holder lives at this point, so nothing can restamp the records: the 3 and the 4 can only
  // come from the reopened file.
  EXPECT_EQ(OVersion::UpdateModifierVersion(database.Get(), false)->GetDataFormatVersion(), 4);
}

TEST_F(Versions, WithoutAProviderThereIsNoRecord) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  // The installed provider is saved and put back before the test goes on, since it is shared by
  // the whole process and later tests would otherwise run without it.
  const ODVDFace::Provider previous = ODVDFace::Installed();
  ODVDFace::Install(nullptr);
  EXPECT_EQ(OVersion::GetCreatorVersion(database.Get()), nullptr);
  EXPECT_EQ(OVersion::UpdateModifierVersion(database.Get(), true), nullptr);
  ODVDFace::Install(previous);
  ooInstallTestDiscRoot root;
  // A provider is installed again here, so the null answer is due to the missing database alone.
  EXPECT_EQ(OVersion::GetCreatorVersion(nullptr), nullptr);
  // A class-59 object without the face counts as missing too.
  EXPECT_EQ(ooFaceOf<ODVDFace>(ooTestThing::Make().Get(), kODVDClassId), nullptr);
}

}  // namespace
