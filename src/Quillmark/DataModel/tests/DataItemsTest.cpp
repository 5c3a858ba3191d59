// Data items: the duration record behind the four members, the setters'
// refusals while a play refers to the item, the order of notifications,
// clamping of times and the resolution check between two items.
#include "dmTestProject.h"

#include "OData.h"
#include "OPlayReference.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Keeps what it makes: a thread holds only its last new object.
class DataItems : public dmProjectTest {
 protected:
  template <class T = ODataFile>
  T* Make(int32_t classId = kODataFileClassId) {
    kept.emplace_back(ooObj::CreateHeld(classId));
    return dynamic_cast<T*>(kept.back().Get());
  }
  ODataFile* NewItem(const std::u16string& name) {
    ODataFile* item = Make();
    if (item) item->SetName(name, false, false);
    return item;
  }
  void TearDown() override {
    kept.clear();
    dmProjectTest::TearDown();
  }
  std::vector<TZuzSwizzler<ooObj>> kept;
};

CTimecode Tc(int32_t h, int32_t m, int32_t s, int32_t f, frame_type_t type = kFrameType30) {
  return CTimecode(h, m, s, f, type);
}

TEST_F(DataItems, ANewItemReadsTenNtscSecondsAndStoresTheDuration) {
  ODataFile* item = NewItem(u"clip");
  ASSERT_NE(item, nullptr);
  int32_t number = -1;
  ASSERT_TRUE(item->GetPropertyValue(nullptr, kODataResolutionId, &number));
  EXPECT_EQ(number, 0);
  ASSERT_TRUE(item->GetPropertyValue(nullptr, kODataDropTypeId, &number));
  EXPECT_EQ(number, 0);
  CTimecode time;
  ASSERT_TRUE(item->GetPropertyValue(nullptr, kODataStartTimeId, &time));
  EXPECT_EQ(time, Tc(0, 0, 0, 0));
  ASSERT_TRUE(item->GetPropertyValue(nullptr, kODataEndTimeId, &time));
  EXPECT_EQ(time, Tc(0, 0, 9, 29));
  EXPECT_EQ(item->OData::GetDuration(), Tc(0, 0, 10, 0));  // what member 0x1C23 stores
  EXPECT_EQ(item->GetFrameWidth(), 720);
  EXPECT_EQ(item->GetFrameHeight(), 480);
}

// Each row changes one item and names what it must answer, send (in
// order) and report.
TEST_F(DataItems, SettersSendInOrderOnlyWhenTheValueChanges) {
  constexpr int32_t kResolutionMsg = kODataResolutionChangedMessage;
  constexpr int32_t kEnd = kODataEndTimeId;
  constexpr int32_t kStart = kODataStartTimeId;
  constexpr int32_t kDrop = kODataDropTypeId;
  const char* kResolutionRefused = "Data is used by track editor and cannot change resolution.";
  const char* kDropRefused = "Data is used by track editor and cannot change drop type.";
  struct Row {
    const char* what;
    bool dropFrame;  // the item starts NTSC drop frame
    bool played;     // a play refers to the item
    std::function<bool(ODataFile*)> change;
    bool answer;
    std::vector<int32_t> sent;
    std::vector<std::string> errors;
    int32_t resolutionAfter;
    int32_t dropAfter;
  };
  const Row rows[] = {
      {"drop frame to PAL",
       true,
       false,
       [](ODataFile* d) { return d->SetResolution(kResolutionPAL); },
       true,
       {kEnd, kDrop, kResolutionMsg, kEnd, kStart, kDrop},
       {},
       1,
       0},
      {"same resolution",
       false,
       false,
       [](ODataFile* d) { return d->SetResolution(kResolutionNTSC); },
       false,
       {},
       {},
       0,
       0},
      {"same drop type",
       true,
       false,
       [](ODataFile* d) { return d->SetDropType(kDropFrame); },
       false,
       {},
       {},
       0,
       1},
      {"drop type",
       false,
       false,
       [](ODataFile* d) { return d->SetDropType(kDropFrame); },
       true,
       {kEnd, kDrop},
       {},
       0,
       1},
      {"resolution while played",
       false,
       true,
       [](ODataFile* d) { return d->SetResolution(kResolutionPAL); },
       false,
       {},
       {kResolutionRefused},
       0,
       0},
      {"drop type while played",
       false,
       true,
       [](ODataFile* d) { return d->SetDropType(kDropFrame); },
       false,
       {},
       {kDropRefused},
       0,
       0},
  };
  // Dependents are kept by the database: the items and plays live in one.
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 1, 1);
  auto* root = dynamic_cast<ODataGroup*>(ODVD::GetDVD(database.Get())->GetData());
  ASSERT_NE(root, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ODataFile* item = NewItem(u"clip");
    ASSERT_NE(item, nullptr);
    root->GetDataList()->Add(item, true);
    if (row.dropFrame) {
      ASSERT_TRUE(item->SetDropType(kDropFrame));
    }
    auto* play = Make<OPlayReference>(kOPlayReferenceClassId);
    ASSERT_NE(play, nullptr);
    if (row.played) {
      item->AddDependent(play);
      ASSERT_TRUE(item->HasDependentOfClass(kOPlayReferenceClassId));
    }
    dmMessageCapture messages;
    std::vector<int32_t> sent;
    {
      dmNotificationRecorder heard(item);
      EXPECT_EQ(row.change(item), row.answer);
      for (const auto& n : heard.notifications) sent.push_back(n.message);
    }
    EXPECT_EQ(sent, row.sent);
    std::vector<std::string> errors;
    for (const auto& m : messages.messages) errors.push_back(m.text);
    EXPECT_EQ(errors, row.errors);
    EXPECT_EQ(item->GetResolution(), row.resolutionAfter);
    EXPECT_EQ(item->GetDropType(), row.dropAfter);
    if (row.played) {
      // Once the play lets go the same change goes through.
      item->RemoveDependent(play);
      EXPECT_TRUE(row.change(item));
    }
  }
  kept.clear();
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(DataItems, ClampingResolutionCheckAndPalRows) {
  ODataFile* ntsc = NewItem(u"ntsc");
  ODataFile* pal = NewItem(u"pal");
  ODataFile* none = NewItem(u"none");
  ASSERT_TRUE(ntsc && pal && none);
  ASSERT_TRUE(pal->SetResolution(kResolutionPAL));
  CDuration record = *none->GetDurationRecord();
  record.SetResolution(resolution_t(kResolutionNone));
  none->SetDurationRecord(record);

  // One frame past the end gives the end; a 30-frame input on a PAL item
  // keeps its digits at 25 frames.
  EXPECT_EQ(ntsc->ConvertTime(Tc(0, 0, 10, 0)), Tc(0, 0, 9, 29));
  EXPECT_EQ(pal->ConvertTime(Tc(0, 0, 3, 12)), Tc(0, 0, 3, 12, kFrameType25));
  EXPECT_EQ(pal->ConvertTime(Tc(0, 0, 3, 12)).GetFrameType(), kFrameType25);

  dmMessageCapture messages;
  EXPECT_FALSE(ntsc->CheckSameResolution(pal, kMessageTargetDefault));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "pal and ntsc are different resolution.");
  EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(ntsc));
  EXPECT_TRUE(ntsc->CheckSameResolution(none, kMessageTargetDefault));
  EXPECT_TRUE(none->CheckSameResolution(pal, kMessageTargetDefault));
  EXPECT_EQ(messages.messages.size(), 1u);
  // The data face's check reports only when asked to; the answer is the
  // same either way.
  for (const bool report : {false, true}) {
    SCOPED_TRACE(report ? "reported" : "quiet");
    dmMessageCapture asked;
    EXPECT_FALSE(ntsc->IsCompatible(pal, report));
    EXPECT_TRUE(ntsc->IsCompatible(none, report));
    EXPECT_TRUE(pal->IsCompatible(pal, report));
    ASSERT_EQ(asked.messages.size(), report ? 1u : 0u);
    if (report) {
      EXPECT_EQ(asked.messages[0].text, "pal and ntsc are different resolution.");
    }
  }

  EXPECT_FALSE(pal->CanShow(nullptr, kODataDropTypeId));
  EXPECT_FALSE(pal->CanModify(nullptr, kODataDropTypeId));
  EXPECT_TRUE(ntsc->CanShow(nullptr, kODataDropTypeId));
  EXPECT_TRUE(ntsc->CanModify(nullptr, kODataDropTypeId));
  EXPECT_FALSE(ntsc->CanModify(nullptr, kODataResolutionId));
  EXPECT_EQ(pal->GetFrameHeight(), 576);
  EXPECT_EQ(none->GetFrameWidth(), 0);
}

// A replaced record is sent to listeners and dependents and reaches the
// file at the next commit, though the caller marks nothing.
TEST_F(DataItems, AReplacedRecordSurvivesCommitAndReopen) {
  int32_t itemId = 0;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
    dmBuildProject(*database, 1, 1);
    auto* root = dynamic_cast<ODataGroup*>(ODVD::GetDVD(database.Get())->GetData());
    ASSERT_NE(root, nullptr);
    ODataFile* item = NewItem(u"clip");
    root->GetDataList()->Add(item, true);
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    itemId = item->GetObjectID();
    CDuration record = *item->GetDurationRecord();
    record.SetDuration(Tc(0, 1, 0, 0));
    dmNotificationRecorder heard(item);
    EXPECT_TRUE(item->SetDurationRecord(record));
    ASSERT_EQ(heard.notifications.size(), 1u);
    EXPECT_EQ(heard.notifications[0].message, kODataRecordReplacedMessage);
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    kept.clear();
    EXPECT_EQ(CloseFile(database), 0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile();
  TZuzSwizzler<ooObj> read(ooObj::FindObject(database.Get(), kODataFileClassId, itemId, false));
  auto* item = dynamic_cast<ODataFile*>(read.Get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->OData::GetDuration(), Tc(0, 1, 0, 0));
  read.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
