// Finding a class's prototype by name: the select of the prototype class
// (not deep) with a native-string key on the prototype's name. The
// prototype class is played here by a stand-in whose name is a plain
// native-string member.
#include "ZuzClass.h"
#include "ZuzEngine.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzString.h"
#include "ZuzTestCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kPrototypeClassID = 0x88000017;
constexpr uint32_t kPrototypeNameTag = 0x9CC0706E;

class CNamedPrototype : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kPrototypeClassID; }
  CZuzString name;
};

CZuzRecordMember* gTable = nullptr;
CZuzMetaClassHolder gMeta;

class PrototypeLookup : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
    gMeta.Set(new CZuzMetaClassATL(
        kPrototypeClassID, kZuzPersistClassID, "DZuzPrototype", &gTable,
        [](CZuzSwizzlerBase& out) { out.AssignObject(new CNamedPrototype()); }, nullptr, nullptr, false));
    CZuzMember* name =
        CZuzMember::Create(0x9CC0, ZUZ_FIELD_OFFSET(CNamedPrototype, name), kPrototypeNameTag, "Name");
    CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(name, nullptr), kPrototypeClassID);
    if (GetParam()) {
      // An index on the name: the look-up goes through a text index.
      CZuzTagList byName;
      byName.AddTag(kPrototypeNameTag);
      const uint32_t indexClass = ZuzIndexClassForType(nullptr, kPrototypeClassID, kPrototypeNameTag, 0);
      gMeta.Get()->AddIndex(new CZuzOrder(indexClass, kPrototypeClassID, byName));
    }
    database = new CZuzCatalogueDatabase();
    for (const char* text : {"Menu", "Title", "Chapter Point", "Titles"}) Add(text);
  }
  void TearDown() override {
    database.Clear();
    gMeta.Reset();
    // The engine's own registration again for later tests.
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
  }
  TZuzSwizzler<CNamedPrototype> Add(const char* text) {
    TZuzSwizzler<CNamedPrototype> prototype(new CNamedPrototype());
    prototype->name = text;
    database->AddObject(*prototype, false, nullptr);
    return prototype;
  }
  const char* Found(const char* text) {
    TZuzSwizzler<CZuzPersistBase> out;
    CZuzClass::FindPrototypeByName(out, database.Get(), text);
    return out ? static_cast<CNamedPrototype&>(*out).name.Text() : nullptr;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
};

TEST_P(PrototypeLookup, FindsTheNamedPrototype) {
  for (const char* text : {"Menu", "Title", "Chapter Point", "Titles"}) {
    const char* found = Found(text);
    ASSERT_NE(found, nullptr) << text;
    EXPECT_STREQ(found, text);
  }
  // Native names compare case-blind, and whole.
  EXPECT_STREQ(Found("menu"), "Menu");
  const std::string longName(120, 'x');
  Add((longName + "a").c_str());
  Add((longName + "b").c_str());
  for (const char* last : {"b", "a"}) {
    const char* found = Found((longName + last).c_str());
    ASSERT_NE(found, nullptr) << last;
    EXPECT_EQ(found, longName + last);
  }
  EXPECT_EQ(Found(longName.c_str()), nullptr);
  EXPECT_EQ(Found("Tit"), nullptr);
  EXPECT_EQ(Found("Chapter"), nullptr);
  EXPECT_EQ(Found(""), nullptr);
  EXPECT_EQ(Found(nullptr), nullptr);
  // A prototype added later is found; one removed is not.
  TZuzSwizzler<CNamedPrototype> later = Add("Button");
  EXPECT_STREQ(Found("Button"), "Button");
  database->RemoveObject(*later, false);
  EXPECT_EQ(Found("Button"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutNameIndex, PrototypeLookup, ::testing::Bool());

}  // namespace
