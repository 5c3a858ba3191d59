// Named elements: unique names within a database (trimmed, cut to 25 units,
// "%s_%d" suffixes on the base), renaming that keeps the name index right,
// the object text and the Name row, and finding a class by its label.
#include "ooTestClasses.h"

#include "OElement.h"
#include "ooClassRegistration.h"
#include "ooKey.h"
#include "ooObjectCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Elements : public ooDatabaseTest {};

std::u16string NameOf(OElement* element) {
  char16_t buffer[256];
  return element->GetName(buffer);
}

TEST_F(Elements, StoredElementsTakeUniqueNames) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  std::vector<TZuzSwizzler<OElement>> kept;
  auto add = [&](const std::u16string& name) {
    kept.push_back(ooMakeElement(name));
    ooObj::InsertIntoDatabase(database.Get(), kept.back().Get());
    return NameOf(kept.back().Get());
  };
  const std::u16string thirty(30, u'x');
  const std::u16string base25(25, u'x');
  const struct {
    std::u16string requested;
    std::u16string answer;
  } rows[] = {
      {u"element", u"element"},
      {u"element", u"element_1"},
      {u"element", u"element_2"},
      {u"ELEMENT", u"ELEMENT_3"},      // the name key is case-blind for ASCII letters
      {u"element_1", u"element_1_1"},  // suffixes go on the requested base
      {u"  spaced  ", u"spaced"},      // entering the database trims
      {thirty, base25},                // and cuts the base
  };
  for (const auto& row : rows) EXPECT_EQ(add(row.requested), row.answer);

  // Setting a name trims blanks at both ends and cuts the base to 25 units.
  OElement* element = kept[0].Get();
  EXPECT_TRUE(element->SetName(u"  \tMenu  ", true, true));
  EXPECT_EQ(NameOf(element), u"Menu");
  EXPECT_TRUE(kept[1]->SetName(thirty + u"yy", true, true));
  EXPECT_EQ(NameOf(kept[1].Get()), base25 + u"_1");
  EXPECT_TRUE(kept[2]->SetName(thirty + u"zz", true, true));
  EXPECT_EQ(NameOf(kept[2].Get()), base25 + u"_2");
  // The same name again, or a blank one, changes nothing.
  EXPECT_FALSE(element->SetName(u"Menu", true, true));
  EXPECT_FALSE(element->SetName(u"   ", true, true));
  EXPECT_FALSE(element->SetName(u"", true, true));
  EXPECT_EQ(NameOf(element), u"Menu");
  EXPECT_EQ(element->MakeUniqueName(u"Menu"), MString(u"Menu"));  // its own name stays its own

  // A renamed stored element is found by its new name only.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  auto find = [&](const std::u16string& name) {
    ooStringKey key(kOElementNameId, name);
    return ooObj::FindObjectByKey(database.Get(), kOElementClassId, key.GetZuzKey(), true);
  };
  EXPECT_EQ(find(u"Menu"), element);
  EXPECT_TRUE(element->SetName(u"Renamed", true, true));
  EXPECT_EQ(find(u"Renamed"), element);
  EXPECT_EQ(find(u"Menu"), nullptr);
  EXPECT_EQ(OElement::MakeUniqueNameInDatabase(u"Renamed", database.Get()), MString(u"Renamed_1"));
  EXPECT_EQ(OElement::MakeUniqueNameInDatabase(u" Free ", database.Get()), MString(u" Free "));
  EXPECT_EQ(OElement::MakeUniqueNameInDatabase(u"Renamed", nullptr), MString(u"Renamed"));

  kept.clear();
  CloseFile(database);
}

// Many elements named after one base (the scenes of a track): the first
// free "%s_%d" is the lowest number no element bears, whatever the gaps,
// names that only look alike, letter case or names longer than the index
// keeps of them; an element asking for its own name's base may keep it.
TEST_F(Elements, TheFirstFreeSuffixAmongManyNamesOfOneBase) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  std::vector<TZuzSwizzler<OElement>> kept;
  auto add = [&](const std::u16string& name) {
    kept.push_back(ooMakeElement(u"x"));
    ooObj::InsertIntoDatabase(database.Get(), kept.back().Get());
    EXPECT_TRUE(kept.back()->SetName(name, false, false));
    return kept.back().Get();
  };
  add(u"scene");
  for (int n = 1; n <= 40; ++n)
    if (n != 7 && n != 23) add(u"scene_" + std::u16string(MString::FromUtf8(std::to_string(n)).view()));
  for (const char16_t* alike : {u"scene_07", u"scene_7a", u"scene_", u"scenery_7", u"scene_-7"}) add(alike);
  const std::u16string longBase(40, u'n');  // past the 32 characters the index keeps
  add(longBase);
  add(longBase + u"_1");
  add(longBase + u"_2");
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));

  auto unique = [&](const std::u16string& base) {
    return std::u16string(OElement::MakeUniqueNameInDatabase(base, database.Get()).view());
  };
  EXPECT_EQ(unique(u"scene"), u"scene_7");
  add(u"scene_7");
  EXPECT_EQ(unique(u"scene"), u"scene_23");
  add(u"SCENE_23");  // the name key is case-blind for ASCII letters
  EXPECT_EQ(unique(u"scene"), u"scene_41");
  EXPECT_EQ(unique(longBase), longBase + u"_3");
  EXPECT_EQ(unique(u"scene_7"), u"scene_7_1");

  // An element named scene_5 asking for a name on the base keeps its own.
  OElement* fifth = kept[5].Get();
  ASSERT_EQ(NameOf(fifth), u"scene_5");
  ASSERT_TRUE(kept[3]->SetName(u"moved", false, false));  // scene_3 is free now
  EXPECT_EQ(fifth->MakeUniqueName(u"scene"), MString(u"scene_3"));
  ASSERT_TRUE(kept[3]->SetName(u"scene_3", false, false));
  EXPECT_EQ(fifth->MakeUniqueName(u"scene"), MString(u"scene_5"));

  kept.clear();
  CloseFile(database);
}

TEST_F(Elements, TheNameShowsInTheObjectTextAndTheNameRow) {
  TZuzSwizzler<OElement> element = ooMakeElement(u"element");
  EXPECT_EQ(element->GetObjectText(), MString(u"Element \"element\""));
  EXPECT_TRUE(element->IsInstanceOf(kOElementClassId));
  EXPECT_TRUE(element->IsInstanceOf(kooObjClassId));
  EXPECT_TRUE(element->CanModify(nullptr, kOElementNameId));
  EXPECT_FALSE(element->CanModify(nullptr, kooPasteId));
  MString value;
  EXPECT_TRUE(element->GetPropertyValue(nullptr, kOElementNameId, &value));
  EXPECT_EQ(value, MString(u"element"));
  MString renamed(u" Title ");
  EXPECT_TRUE(element->SetPropertyValue(nullptr, kOElementNameId, &renamed));
  EXPECT_EQ(NameOf(element.Get()), u"Title");
  EXPECT_FALSE(element->SetPropertyValue(nullptr, kOElementNameId, &renamed));

  EXPECT_EQ(GetClassIdByName("Element"), kOElementClassId);
  EXPECT_EQ(GetClassIdByName("OElement"), 0);
}

}  // namespace
