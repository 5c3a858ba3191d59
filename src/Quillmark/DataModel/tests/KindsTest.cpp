// The kinds of stored members, each set through the classes' own calls
// and read back after commit, close and reopen: text kept to 254
// characters, the narrow string to 126, a 24-byte record, an optional
// part made when asked for, owned parts and ordered lists.
#include "dmTestProject.h"

#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "OEncryptionInfo.h"
#include "OLayoutInfo.h"

#include "OVersion.h"
#include "ooBlob.h"
#include "ooList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class Kinds : public dmProjectTest {};

std::u16string Repeated(char16_t unit, size_t count) { return std::u16string(count, unit); }

// Every row's set step runs on one database before a single commit, and the check steps run only
// after the file is closed and opened again. A check therefore sees what was stored, not what was
// left in memory. Rows share the project, so a new row must not change what another row reads.
TEST_F(Kinds, EachKindReadsBackAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 2, 1, 1);
  // The bytes all differ, so a shifted or shortened copy cannot pass the comparison.
  const uint8_t record[kOVTSMultiChannelRecordSize] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  // Takes the database as an argument and looks the object up afresh on each call, because
  // pointers fetched before the close must not be used on the reopened file.
  auto firstSet = [](CZuzDatabaseBase* db) {
    return dynamic_cast<OVTS*>(OScenario::GetScenario(db, false)->GetVTSList()->GetObjectAt(0));
  };
  auto subtitleStyle = [](CZuzDatabaseBase* db) {
    return ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultSubtitleText();
  };
  const struct {
    const char* kind;
    std::function<void(CZuzDatabaseBase*)> set;
    std::function<void(CZuzDatabaseBase*)> check;
  } rows[] = {
      {"text of 300 characters keeps 254",
       [](CZuzDatabaseBase* db) {
         // The setter answers true even though it drops the last 46 of the 300 characters.
         EXPECT_TRUE(
             OEncryptionInfo::GetEncryptionInfo(db)->GetDiscKey()->SetEncryptKey(Repeated(u'k', 300)));
       },
       [](CZuzDatabaseBase* db) {
         EXPECT_EQ(OEncryptionInfo::GetEncryptionInfo(db)->GetDiscKey()->GetEncryptKey(),
                   MString(Repeated(u'k', 254)));
       }},
      {"0x94C0 string keeps 126",
       [&](CZuzDatabaseBase* db) { EXPECT_TRUE(subtitleStyle(db)->SetFontName(Repeated(u'\u00e9', 200))); },
       [&](CZuzDatabaseBase* db) {
         // The character is one UTF-16 unit but two bytes in UTF-8, so 126 is a count of units,
         // not of UTF-8 bytes.
         EXPECT_EQ(subtitleStyle(db)->GetFontName(), MString(Repeated(u'\u00e9', 126)));
       }},
      {"24-byte record",
       [&](CZuzDatabaseBase* db) { firstSet(db)->GetMultiChannelRecord(5)->SetData(record, sizeof(record)); },
       [&](CZuzDatabaseBase* db) {
         ooBinary* read = firstSet(db)->GetMultiChannelRecord(5);
         // The length must hold before memcmp runs, or the comparison could read past the stored
         // data.
         ASSERT_EQ(read->GetLength(), sizeof(record));
         EXPECT_EQ(std::memcmp(read->GetData(), record, sizeof(record)), 0);
         // Nothing writes record 4, yet it has the full length: a record's size doesn't depend on
         // its having been set.
         EXPECT_EQ(firstSet(db)->GetMultiChannelRecord(4)->GetLength(), sizeof(record));
       }},
      {"'mb' made when asked for",
       [](CZuzDatabaseBase* db) {
         // LoadPart only looks, so it must come before GetModifierVersion, which makes the part.
         EXPECT_EQ(ODVD::GetDVD(db)->LoadPart(kODVDModifierVersionId), nullptr);
         ASSERT_NE(ODVD::GetDVD(db)->GetModifierVersion(), nullptr);
       },
       [](CZuzDatabaseBase* db) {
         // LoadPart is used again here because GetModifierVersion would make a missing part and
         // hide a failed save.
         auto* version = dynamic_cast<OVersion*>(ODVD::GetDVD(db)->LoadPart(kODVDModifierVersionId));
         ASSERT_NE(version, nullptr);
         char16_t name[256];
         EXPECT_EQ(std::u16string(version->GetName(name)), u"MODIFIER VERSION");
         EXPECT_EQ(version->GetParent(), ODVD::GetDVD(db));
       }},
      {"'hd' parts of a stored owner", [](CZuzDatabaseBase*) {},
       [](CZuzDatabaseBase* db) {
         // The set step is empty, so these values come from the project as built.
         OProjectInfo* project = OProjectInfo::GetProjectInfo(db);
         ASSERT_NE(project->GetLayoutInfo(), nullptr);
         EXPECT_EQ(project->GetLayoutInfo()->GetParent(), project);
         EXPECT_EQ(ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultStill()->GetBitRate(), 8000000u);
       }},
      {"ordered lists keep their order", [](CZuzDatabaseBase*) {},
       [](CZuzDatabaseBase* db) {
         ooOrderedList* sets = OScenario::GetScenario(db, false)->GetVTSList();
         // Stops the row here if a set is missing, before index 1 is asked for.
         ASSERT_EQ(sets->GetCount(), 2);
         char16_t name[256];
         EXPECT_EQ(std::u16string(dynamic_cast<OElement*>(sets->GetObjectAt(0))->GetName(name)), u"VTS");
         EXPECT_EQ(std::u16string(dynamic_cast<OElement*>(sets->GetObjectAt(1))->GetName(name)), u"VTS_1");
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    row.set(database.Get());
  }
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);
  database = OpenFile();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    row.check(database.Get());
  }
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
