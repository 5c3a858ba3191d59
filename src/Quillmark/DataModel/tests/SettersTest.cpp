// The plain setters: a changed value is stored, listeners hear the
// member id and the value survives commit, close and reopen; an unchanged
// number is refused without a notification, while the members that notify
// on every set do so for an equal text too.
#include "dmTestProject.h"

#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "ODiscInfo.h"
#include "OTrackLanguage.h"

#include "ooList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs setters against a small built project while a recorder listens to the owning object.
// Numbers go through a table of rows that pairs each setter with its getter, owner and member id;
// stream limits and texts have tests of their own. Where persistence is checked, the order is set,
// commit, close, reopen, and the owner is then looked up again, since the earlier pointers belong
// to the closed database.
class Setters : public dmProjectTest {};

// The scenario must already hold a title set, so dmBuildProject has to run first. The cast gives
// null if the entry at index 0 is of another class.
OVTS* FirstTitleSet(CZuzDatabaseBase* database) {
  return dynamic_cast<OVTS*>(OScenario::GetScenario(database, false)->GetVTSList()->GetObjectAt(0));
}

OTitle* FirstTitle(CZuzDatabaseBase* database) { return FirstTitleSet(database)->GetTitle(1); }

// The first audio setting of the 16:9 defaults, made on first use.
ooObj* FirstAudioSetting(CZuzDatabaseBase* database) {
  ooOrderedList* settings = OTrackLanguage::Get16By9LanguageSettings(database)->GetAudioStreams();
  // Adding only to an empty list means that repeated calls return the same setting. After a reopen
  // the stored entry is found again instead of a new one being made.
  if (settings->GetCount() == 0) settings->Add(ooObj::CreateHeld(kOLanguageSettingClassId), true);
  return settings->GetObjectAt(0);
}

struct NumberRow {
  const char* name;
  uint32_t memberId;
  // A lookup rather than a stored pointer, because each row needs its owner twice: in the new file
  // and again in the reopened one.
  std::function<ooObj*(CZuzDatabaseBase*)> owner;
  std::function<bool(ooObj*, int32_t)> set;
  std::function<int32_t(ooObj*)> get;
};

template <class T>
T* As(ooObj* object) {
  // Gives null for an object of another class, and the rows call through the result unchecked, so
  // a row's owner must really be of the class its lambdas name.
  return dynamic_cast<T*>(object);
}

TEST_F(Setters, ANumberIsStoredNotifiedAndKeptOnlyWhenItChanges) {
  auto disc = [](CZuzDatabaseBase* database) -> ooObj* { return ODiscInfo::GetDiscInfo(database); };
  auto set = [](CZuzDatabaseBase* database) -> ooObj* { return FirstTitleSet(database); };
  auto title = [](CZuzDatabaseBase* database) -> ooObj* { return FirstTitle(database); };
  auto subtitle = [](CZuzDatabaseBase* database) -> ooObj* {
    return ODefaultInfoDE::GetDefaultInfoDE(database)->GetDefaultSubtitleText();
  };
  auto manager = [](CZuzDatabaseBase* database) -> ooObj* {
    return OScenario::GetScenario(database, false)->GetVideoMgr();
  };
  // All values travel as int32_t so that setters of different widths fit one table, and each pair
  // of lambdas converts both ways. Subpicture Stream 32 uses the zero-based index 31, and its
  // member id is the base id plus 31, which is 0x52C05CC8.
  const std::vector<NumberRow> rows = {
      {"Track Path", 0x5AC04EEC, disc, [](ooObj* o, int32_t v) { return As<ODiscInfo>(o)->SetTrackPath(v); },
       [](ooObj* o) { return As<ODiscInfo>(o)->GetTrackPath(); }},
      {"Disc Type", 0x5AC04EF5, disc, [](ooObj* o, int32_t v) { return As<ODiscInfo>(o)->SetDiscType(v); },
       [](ooObj* o) { return As<ODiscInfo>(o)->GetDiscType(); }},
      {"File Names", 0x5AC04EF4, disc, [](ooObj* o, int32_t v) { return As<ODiscInfo>(o)->SetFileNames(v); },
       [](ooObj* o) { return As<ODiscInfo>(o)->GetFileNames(); }},
      {"Film Camera Mode", 0x5AC05B6F, set,
       [](ooObj* o, int32_t v) { return As<OVTS>(o)->SetFilmCameraMode(v); },
       [](ooObj* o) { return As<OVTS>(o)->GetFilmCameraMode(); }},
      {"Title Source Picture Letterboxed", 0x5AC05B6E, set,
       [](ooObj* o, int32_t v) { return As<OVTS>(o)->SetTitleSourcePictureLetterboxed(v); },
       [](ooObj* o) { return As<OVTS>(o)->GetTitleSourcePictureLetterboxed(); }},
      {"UOP1", 0x5AC05C96, title, [](ooObj* o, int32_t v) { return As<OTitle>(o)->SetUOP1(v); },
       [](ooObj* o) { return As<OTitle>(o)->GetUOP1(); }},
      {"Subpicture Stream 32", 0x52C05CA9 + 31, title,
       [](ooObj* o, int32_t v) { return As<OTitle>(o)->SetSubpictureStreamAvailable(31, v != 0); },
       [](ooObj* o) { return int32_t(As<OTitle>(o)->IsSubpictureStreamAvailable(31)); }},
      {"Source Picture Letterboxed", 0x5AC05B05, manager,
       [](ooObj* o, int32_t v) { return As<OVideoMgr>(o)->SetSourcePictureLetterboxed(v); },
       [](ooObj* o) { return As<OVideoMgr>(o)->GetSourcePictureLetterboxed(); }},
      {"Underline", 0x52C05463, subtitle,
       [](ooObj* o, int32_t v) { return As<ODefaultSubtitleText>(o)->SetUnderline(int8_t(v), false); },
       [](ooObj* o) { return int32_t(As<ODefaultSubtitleText>(o)->GetUnderline()); }},
      {"Font Size", 0x56C05464, subtitle,
       [](ooObj* o, int32_t v) {
         // The offset turns the test values 0 and 1 into sizes 40000 and 40001, above the signed
         // 16-bit maximum of 32767, so a size handled as signed anywhere would come back wrong.
         // The getter takes the offset off again: a size of 24 reads as -39976, which is not 0, so
         // the loop picks 0 and stores 40000.
         return As<ODefaultSubtitleText>(o)->SetFontSize(uint16_t(v + 40000), true);
       },
       [](ooObj* o) { return int32_t(As<ODefaultSubtitleText>(o)->GetFontSize()) - 40000; }},
      {"Image Type", 0x5AC05467, subtitle,
       [](ooObj* o, int32_t v) { return As<ODefaultSubtitleText>(o)->SetImageType(v, false); },
       [](ooObj* o) { return As<ODefaultSubtitleText>(o)->GetImageType(); }},
      {"Display Mode", 0x52C0552A, FirstAudioSetting,
       [](ooObj* o, int32_t v) { return As<OLanguageSetting>(o)->SetDisplayMode(uint8_t(v)); },
       [](ooObj* o) { return int32_t(As<OLanguageSetting>(o)->GetDisplayMode()); }},
  };
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 1, 1, 0);
  std::vector<int32_t> stored;
  for (const NumberRow& row : rows) {
    ooObj* owner = row.owner(database.Get());
    ASSERT_NE(owner, nullptr) << row.name;
    // Picks a value that differs from the current one, so the first set is a real change: 0
    // becomes 1, and anything else, say 3, becomes 0.
    const int32_t value = row.get(owner) == 0 ? 1 : 0;
    // Created after the owner lookup, so that adding the audio setting on first use is not
    // recorded, and anew for each row, so that rows sharing an owner do not mix their
    // notifications.
    dmNotificationRecorder recorder(owner);
    EXPECT_TRUE(row.set(owner, value)) << row.name;
    EXPECT_FALSE(row.set(owner, value)) << row.name;
    // One entry after two calls shows that the refused set was silent. It has to be an ASSERT
    // because the next line reads element 0.
    ASSERT_EQ(recorder.notifications.size(), 1u) << row.name;
    EXPECT_EQ(uint32_t(recorder.notifications[0].message), row.memberId) << row.name;
    stored.push_back(value);
  }
  ooObj::CommitDatabase(database.Get());
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  // The values in stored were pushed in row order, so index i belongs to the same row in both
  // vectors.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].get(rows[i].owner(database.Get())), stored[i]) << rows[i].name;
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(Setters, StreamFlagsOutOfRangeAreRefused) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 1, 1, 0);
  OTitle* title = FirstTitle(database.Get());
  // Each refused index lies just outside its range: 8 follows the last audio index 7, 32 follows
  // the last subpicture index 31, and -1 lies below the first.
  EXPECT_FALSE(title->SetAudioStreamAvailable(8, false));
  EXPECT_FALSE(title->SetSubpictureStreamAvailable(32, false));
  EXPECT_FALSE(title->SetAudioStreamAvailable(-1, false));
  // The highest audio index is still accepted, which pins the limit from the inside.
  EXPECT_TRUE(title->SetAudioStreamAvailable(7, false));
  EXPECT_FALSE(title->IsAudioStreamAvailable(7));
  EXPECT_EQ(CloseFile(database), 0);
}

TEST_F(Setters, TextsThatNotifyOnEverySetDoSoForAnEqualText) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 1, 1, 0);
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(database.Get());
  dmNotificationRecorder recorder(disc);
  EXPECT_TRUE(disc->SetPosCode(u"1234"));
  EXPECT_TRUE(disc->SetPosCode(u"1234"));
  EXPECT_TRUE(disc->SetExpirationDate(u"2030"));
  // The second layer's first file is stored only when it changes.
  EXPECT_TRUE(disc->SetFirstFileOfSecondLayer(u"VTS_01_1.VOB", true));
  EXPECT_FALSE(disc->SetFirstFileOfSecondLayer(u"VTS_01_1.VOB", false));
  std::vector<uint32_t> heard;
  for (const auto& notification : recorder.notifications) heard.push_back(uint32_t(notification.message));
  // Five calls leave four entries: two equal ones for the repeated position code, one for the date
  // and one for the file name, whose second set was refused. Comparing whole vectors checks order
  // as well as number.
  EXPECT_EQ(heard, (std::vector<uint32_t>{0xB4C04EF2, 0xB4C04EF2, 0xB4C04F13, 0xB4C04EF7}));
  ooObj::CommitDatabase(database.Get());
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  // Fetched again because the earlier pointer came from the database that has been closed.
  disc = ODiscInfo::GetDiscInfo(database.Get());
  EXPECT_TRUE(disc->GetPosCode() == MString(u"1234"));
  EXPECT_TRUE(disc->GetExpirationDate() == MString(u"2030"));
  EXPECT_TRUE(disc->GetFirstFileOfSecondLayer() == MString(u"VTS_01_1.VOB"));
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
