// Parental countries and their levels: the eight levels named from the
// parental table with the element names following, renaming rules, level
// look-ups and bits, values moving in from script text kept as written,
// and no row shown.
#include "dmRowRecorder.h"
#include "dmScriptText.h"
#include "dmTestProject.h"

#include "OParentalCountry.h"
#include "OScenario.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// SetUp builds a project and takes its Parental List; the tests add countries through AddCountry,
// which also keeps them alive until TearDown.
class Parental : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    dmBuildProject(*database, 1, 1, 0);
    countries = OScenario::GetScenario(database.Get(), false)->GetParentalList();
  }
  void TearDown() override {
    // The kept countries belong to the database, so they are let go before it is closed.
    held.clear();
    // The database is null when SetUp ended before opening the file.
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }
  // A country appended to the Parental List, with its levels when asked,
  // then named (as the scenario adds one).
  OParentalCountry* AddCountry(const std::u16string& name, bool levels = true) {
    auto* country = OParentalCountry::Create();
    // The thread holds only the newest object, and a test with two countries goes on using the
    // first.
    held.emplace_back(country);
    countries->Add(country, true);
    // The levels come before the name because naming the country is what gives existing levels
    // their names from the table.
    if (levels) country->CreateLevels();
    if (!name.empty()) country->SetCountryName(name);
    return country;
  }
  static std::vector<std::string> LevelNames(OParentalCountry* country) {
    std::vector<std::string> names;
    // Level numbers start at 1. GetLevel returns null for a number it does not have, so the
    // country must have all eight levels; the tests assert the count first where that is in
    // question.
    for (uint16_t n = 1; n <= 8; ++n) names.push_back(country->GetLevel(n)->GetLevelName().ToUtf8());
    return names;
  }
  static std::vector<std::string> ElementNames(OParentalCountry* country) {
    std::vector<std::string> names;
    for (uint16_t n = 1; n <= 8; ++n) names.push_back(dmNameOf(country->GetLevel(n)).ToUtf8());
    return names;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  ooOrderedList* countries = nullptr;
  std::vector<TZuzSwizzler<ooObj>> held;
};

// A notification carries the id of the changed property as its message, and each match adds one.
int32_t Heard(const dmNotificationRecorder& heard, uint32_t id) {
  int32_t times = 0;
  for (const auto& notification : heard.notifications) times += notification.message == int32_t(id);
  return times;
}

// Index 0 is level 1, so "PG" at index 2 belongs to level 3.
const std::vector<std::string> kUnitedStates = {"G",        "reserved", "PG",    "PG13",
                                                "reserved", "R",        "NC-17", "reserved"};

TEST_F(Parental, ACountryNamesItsEightLevelsFromTheParentalTable) {
  OParentalCountry* country = AddCountry(u"United States");
  EXPECT_EQ(country->GetCountryName().ToUtf8(), "United States");
  EXPECT_EQ(country->GetCountrySymbol().ToUtf8(), "US");
  ASSERT_EQ(dmCount(country->GetLevelList()), 8);
  for (uint16_t n = 1; n <= 8; ++n) {
    EXPECT_EQ(country->GetLevel(n)->GetLevel(), n);
    EXPECT_EQ(country->GetLevel(n)->GetCountry(), country);
  }
  EXPECT_EQ(LevelNames(country), kUnitedStates);
  // Level names may repeat, but element names are made unique: "reserved" of level 2 stays, and
  // those of levels 5 and 8 become "reserved_1" and "reserved_2".
  EXPECT_EQ(ElementNames(country), (std::vector<std::string>{"G", "reserved", "PG", "PG13", "reserved_1", "R",
                                                             "NC-17", "reserved_2"}));

  // The numbers are cut to 16 bits for the call: 0x10001 becomes 1 and is found, -1 becomes 65535
  // and is not. 0 and 9 lie just outside the eight levels.
  const struct {
    int32_t number;
    bool found;
  } lookups[] = {{0, false}, {1, true}, {8, true}, {9, false}, {0x10001, true}, {-1, false}};
  for (const auto& row : lookups)
    EXPECT_EQ(country->GetLevel(uint16_t(row.number)) != nullptr, row.found) << row.number;
  EXPECT_EQ(country->GetLevel(8), dmAt<OParentalLevel>(country->GetLevelList(), 7));
  // Level 3 gives bit 11 both on its own and for title set 5.
  EXPECT_EQ(country->GetLevel(3)->GetParentalIdBit(), 11);
  EXPECT_EQ(country->GetLevel(3)->GetParentalIdBitForVTS(5), 11);
}

// The same name (exactly) changes nothing; a level's new name renames its
// element; a country the table does not list keeps its levels' names.
TEST_F(Parental, NamesChangeOnlyWhenTheyDiffer) {
  OParentalCountry* country = AddCountry(u"United States");
  OParentalLevel* level = country->GetLevel(1);
  // The recorders start after the country was set up, so its first naming is not counted.
  dmNotificationRecorder heardCountry(country);
  dmNotificationRecorder heardLevel(level);
  EXPECT_FALSE(country->SetCountryName(u"United States"));
  EXPECT_FALSE(level->SetLevelName(u"G"));
  EXPECT_TRUE(heardCountry.notifications.empty());
  EXPECT_TRUE(heardLevel.notifications.empty());

  ASSERT_TRUE(level->SetLevelName(u"PG"));
  EXPECT_EQ(level->GetLevelName().ToUtf8(), "PG");
  // Level 3 already has the element name "PG", so this element gets a number while the level name
  // stays plain.
  EXPECT_EQ(dmNameOf(level).ToUtf8(), "PG_1");
  EXPECT_EQ(Heard(heardLevel, kOParentalLevelNameId), 1);

  // Names are compared with their case, so this counts as a change and is announced. The table
  // does not know the lower-case spelling either: the symbol becomes empty, and the levels keep
  // their names, the "PG" just given to level 1 included.
  ASSERT_TRUE(country->SetCountryName(u"united states"));
  EXPECT_EQ(Heard(heardCountry, kOParentalCountryNameId), 1);
  EXPECT_EQ(country->GetLevel(1)->GetLevelName().ToUtf8(), "PG");
  EXPECT_EQ(country->GetLevel(4)->GetLevelName().ToUtf8(), "PG13");
  EXPECT_EQ(country->GetCountrySymbol().ToUtf8(), "");

  OParentalCountry* unlisted = AddCountry(u"Narnia");
  // With no table entry, new levels are left without names until the country gets a listed one.
  EXPECT_EQ(LevelNames(unlisted), std::vector<std::string>(8, ""));
  ASSERT_TRUE(unlisted->SetCountryName(u"United States"));
  EXPECT_EQ(LevelNames(unlisted), kUnitedStates);
}

// Values moving in are stored as written: the levels keep the names of
// the script, nothing is announced, a long text is cut to 254 characters.
TEST_F(Parental, ValuesMovingInAreKeptAsWritten) {
  OParentalCountry* source = AddCountry(u"United States");
  // A name the table does not have shows whether the imported levels took theirs from the script
  // or from the table.
  ASSERT_TRUE(source->GetLevel(3)->SetLevelName(u"Parents"));
  const std::u16string text = dmScriptOf(source, true);
  // This country starts with neither name nor levels, so all eight have to come from the pasted
  // text.
  OParentalCountry* imported = AddCountry(u"", false);
  dmPasteAll({{imported, text}}, true);
  EXPECT_EQ(imported->GetCountryName().ToUtf8(), "United States");
  ASSERT_EQ(dmCount(imported->GetLevelList()), 8) << MString(text).ToUtf8();
  std::vector<std::string> expected = kUnitedStates;
  expected[2] = "Parents";
  EXPECT_EQ(LevelNames(imported), expected);

  OParentalCountry* country = AddCountry(u"United States");
  OParentalLevel* level = country->GetLevel(2);
  const MString elementName = dmNameOf(level);
  dmNotificationRecorder heardCountry(country);
  dmNotificationRecorder heardLevel(level);
  MString renamed(u"Elsewhere");
  // SetPropertyValue is the way in for script values. Unlike SetCountryName and SetLevelName it
  // notifies nobody and leaves element names alone.
  EXPECT_TRUE(country->SetPropertyValue(nullptr, kOParentalCountryNameId, &renamed));
  const std::u16string longName(300, u'x');
  MString longText(longName.c_str());
  EXPECT_TRUE(level->SetPropertyValue(nullptr, kOParentalLevelNameId, &longText));
  // 12 is no level a country has, but it is stored unchecked. The value is passed by address, so
  // its type must match the property: uint16_t here, MString for names.
  uint16_t number = 12;
  EXPECT_TRUE(level->SetPropertyValue(nullptr, kOParentalLevelLevelId, &number));
  EXPECT_EQ(country->GetCountryName().ToUtf8(), "Elsewhere");
  EXPECT_EQ(level->GetLevelName(), MString(longName.substr(0, 254).c_str()));
  EXPECT_EQ(dmNameOf(level), elementName);
  EXPECT_EQ(level->GetLevel(), 12);
  EXPECT_EQ(country->GetLevel(1)->GetLevelName().ToUtf8(), "G");
  EXPECT_TRUE(heardCountry.notifications.empty());
  EXPECT_TRUE(heardLevel.notifications.empty());
  MString value;
  ASSERT_TRUE(country->GetPropertyValue(nullptr, kOParentalCountryNameId, &value));
  EXPECT_EQ(value.ToUtf8(), "Elsewhere");
  uint16_t read = 0;
  ASSERT_TRUE(level->GetPropertyValue(nullptr, kOParentalLevelLevelId, &read));
  EXPECT_EQ(read, 12);
}

TEST_F(Parental, NoRowOfEitherClassIsShown) {
  OParentalCountry* country = AddCountry(u"United States");
  OParentalLevel* level = country->GetLevel(1);
  dmRowRecorder countryRows;
  country->AddPropertyEntry(&countryRows);
  dmRowRecorder levelRows;
  level->AddPropertyEntry(&levelRows);
  const struct {
    CPropertyObject* object;
    dmRowRecorder* rows;
    uint32_t id;
    uint32_t kind;
  } rows[] = {
      {country, &countryRows, kOParentalCountryNameId, PropertyKind("text")},
      {country, &countryRows, kOParentalCountryLevelListId, PropertyKind("list")},
      {level, &levelRows, kOParentalLevelNameId, PropertyKind("text")},
      {level, &levelRows, kOParentalLevelLevelId, PropertyKind("usht")},
  };
  for (const auto& row : rows) {
    // The row must first be found among those added; otherwise a property that was never offered
    // would pass as hidden.
    bool added = false;
    for (const auto& each : row.rows->rows) added = added || (each.id == row.id && each.kind == row.kind);
    EXPECT_TRUE(added) << std::hex << row.id;
    EXPECT_FALSE(row.object->CanShow(row.rows, row.id)) << std::hex << row.id;
  }
}

}  // namespace
