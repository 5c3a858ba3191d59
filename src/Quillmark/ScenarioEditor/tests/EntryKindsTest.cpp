// The application's entry kinds: after registration the registry holds the
// 38 kinds of the kind table with their parents, each registration in its
// class's sMeta and each kind making an entry of its class; before
// registration and after unregistration the program's own classes answer
// 'errr', while the engine's and the object layer's kinds stay.
#include "ApplicationEntryKinds.h"
#include "ButtonReferencePropertyEntry.h"
#include "ChapterBreaksPropertyEntry.h"
#include "FilepathPropertyEntry.h"
#include "NamePropertyEntry.h"
#include "ValueObjectPropertyEntry.h"

#include "ooListEntry.h"
#include "ooReferenceEntry.h"

#include "FieldPropertyEntry.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The high byte comes first, so 0x736C6E67 gives "slng". The result is four characters long
// whatever the code, so a kind of 0 gives four NUL characters and not an empty string.
std::string KindText(uint32_t kind) {
  return {char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind)};
}

struct SKindRowExpected {
  const char* kind;
  const char* parent;  // "" for none
  // Holds the address of the class's static and not its value, because the table is built once
  // while registration and unregistration change what the static points to.
  CPropertyEntryMetaClass** meta;
  // A reference is enough here, as type_info objects live until the program ends.
  const std::type_info& entryClass;
  // Lets a test make an entry without going through the registry, which knows nothing of an
  // unregistered kind.
  NewPropertyEntryFunc factory;
  bool created;  // registered by RegisterApplicationEntryKinds itself
};

// Takes the static, the type and the factory from one class name, so a row cannot mix the members
// of two classes.
#define KIND_ROW(code, parent, Class, created) \
  { code, parent, &Class::sMeta, typeid(Class), &Class::New, created }

// The kind table in registration order.
const std::vector<SKindRowExpected>& KindTable() {
  // The order matters for the rows marked true, whose places in the registry are compared. A
  // parent may stand below its children, as 'gnrl' does below 'fld ' and 'grp '.
  static const std::vector<SKindRowExpected> rows = {
      KIND_ROW("blob", "obj ", CBlobPropertyEntry, false),
      KIND_ROW("schr", "num ", CCharPropertyEntry, false),
      KIND_ROW("clst", "fld ", CChecklistPropertyEntry, true),
      KIND_ROW("dble", "num ", CDoublePropertyEntry, false),
      KIND_ROW("enum", "slng", CEnumPropertyEntry, false),
      KIND_ROW("fld ", "gnrl", CFieldPropertyEntry, false),
      KIND_ROW("name", "text", CNamePropertyEntry, true),
      KIND_ROW("path", "text", CFilepathPropertyEntry, true),
      KIND_ROW("save", "path", CFileSavePropertyEntry, true),
      KIND_ROW("font", "text", CFontPropertyEntry, false),
      KIND_ROW("dir ", "text", CDirectoryPathPropertyEntry, true),
      KIND_ROW("flt ", "num ", CFloatPropertyEntry, false),
      KIND_ROW("grp ", "gnrl", CGroupPropertyEntry, false),
      KIND_ROW("icon", "obj ", CIconPropertyEntry, true),
      KIND_ROW("slng", "num ", CLongPropertyEntry, false),
      KIND_ROW("num ", "fld ", CNumericPropertyEntry, false),
      KIND_ROW("obj ", "grp ", CObjectPropertyEntry, false),
      KIND_ROW("ref ", "obj ", CReferencePropertyEntry, false),
      KIND_ROW("bref", "ref ", CButtonReferencePropertyEntry, true),
      KIND_ROW("gnrl", "", CPropertyEntry, false),
      KIND_ROW("rtf ", "blob", CRTFPropertyEntry, false),
      KIND_ROW("ssht", "num ", CShortPropertyEntry, false),
      KIND_ROW("text", "fld ", CStringPropertyEntry, false),
      KIND_ROW("time", "fld ", CTimecodePropertyEntry, false),
      KIND_ROW("ubyt", "num ", CUCharPropertyEntry, false),
      KIND_ROW("ulng", "num ", CULongPropertyEntry, false),
      KIND_ROW("usht", "num ", CUShortPropertyEntry, false),
      KIND_ROW("bool", "fld ", CBooleanPropertyEntry, false),
      KIND_ROW("colr", "obj ", CColorPropertyEntry, true),
      KIND_ROW("ctst", "obj ", CContrastPropertyEntry, true),
      KIND_ROW("pxar", "obj ", CPixelAreaPropertyEntry, true),
      KIND_ROW("rect", "obj ", CRectPropertyEntry, true),
      KIND_ROW("size", "obj ", CSizePropertyEntry, true),
      KIND_ROW("conv", "obj ", CConversionPropertyEntry, true),
      KIND_ROW("list", "obj ", CListPropertyEntry, false),
      KIND_ROW("rlst", "obj ", CReferenceListPropertyEntry, false),
      KIND_ROW("ilst", "list", CInteractiveListPropertyEntry, true),
      KIND_ROW("chap", "ilst", CChapterBreaksPropertyEntry, true),
  };
  return rows;
}

#undef KIND_ROW

// The inverse of KindText: "slng" gives 0x736C6E67. A kind is padded to four characters with
// blanks, as in "fld ", and the loop relies on that because it reads four characters of any text
// that is not empty.
uint32_t Code(const char* text) {
  uint32_t code = 0;
  // The cast to uint8_t keeps a character above 0x7F from being sign-extended over the bytes
  // already shifted up.
  for (int i = 0; i < 4 && text[0]; ++i) code = (code << 8) | uint8_t(text[i]);
  return code;
}

// There is no SetUp that registers the kinds, since one of the tests has to see the state before
// registration.
class EntryKinds : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so the class statics do not stay registered for the next
  // test in the same process.
  void TearDown() override { UnregisterApplicationEntryKinds(); }
};

TEST_F(EntryKinds, TheRegistryHoldsTheKindTableWithParentsAndClasses) {
  RegisterApplicationEntryKinds();
  const CPropertyEntryMetaList& registry = CPropertyEntryMetaList::GetMetaList();
  // Places are searched from 1, so the first created row passes against 0.
  int32_t lastCreated = 0;
  for (const SKindRowExpected& row : KindTable()) {
    SCOPED_TRACE(row.kind);
    const uint32_t kind = Code(row.kind);
    CPropertyEntryMetaClass* meta = registry.GetMetaClass(kind);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(*row.meta, meta);
    // A kind without a parent answers 0, which KindText turns into four NUL characters; the
    // expected text is therefore built with that length.
    EXPECT_EQ(KindText(meta->GetSuperType()), row.parent[0] ? row.parent : std::string(4, '\0'));
    // The registry hands over a raw pointer, and the unique_ptr frees the entry at the end of the
    // round.
    std::unique_ptr<CPropertyEntry> entry(registry.CreatePropertyEntry(kind));
    ASSERT_NE(entry, nullptr);
    // Dereferencing gives the type of the object made, not the base class of the pointer.
    EXPECT_EQ(typeid(*entry), row.entryClass);
    EXPECT_EQ(KindText(entry->GetType()), row.kind);
    // Kinds with other owners may have been registered earlier and in another order, so their
    // places are not compared.
    if (!row.created) continue;
    // The registrations made here follow the table's order.
    int32_t index = 1;
    while (registry.GetMetaClassAt(index) != meta) ++index;
    // The search above needs no bound, because the registry itself returned this meta class for
    // the kind.
    EXPECT_GT(index, lastCreated);
    lastCreated = index;
  }
  // Registering again adds nothing.
  const int32_t count = registry.GetCount();
  RegisterApplicationEntryKinds();
  EXPECT_EQ(registry.GetCount(), count);
}

TEST_F(EntryKinds, TheProgramsClassesAnswerErrrWithoutTheirRegistration) {
  // These three calls fill the statics of the rows marked false, which the first round already
  // expects to be set although the application's own registration has not run.
  RegisterPropertyEntryKinds();
  ooRegisterListEntryKind();
  ooRegisterReferenceEntryKind();
  const uint32_t kError = Code("errr");
  // Both rounds make the same checks; what differs is the state that the end of round 0 leaves
  // behind.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "before registration" : "after unregistration");
    for (const SKindRowExpected& row : KindTable()) {
      SCOPED_TRACE(row.kind);
      if (row.created) {
        EXPECT_EQ(*row.meta, nullptr);
        // The class's own factory makes its entries whether registered or not.
        std::unique_ptr<CPropertyEntry> entry(row.factory());
        ASSERT_NE(entry, nullptr);
        // The object is of the right class, yet its kind is read through the registration, so it
        // answers 'errr' while sMeta is null.
        EXPECT_EQ(KindText(entry->GetType()), KindText(kError));
        EXPECT_EQ(CPropertyEntryMetaList::GetMetaList().CreatePropertyEntry(Code(row.kind)), nullptr);
      } else {
        // The engine's and the object layer's kinds stay with their owners.
        ASSERT_NE(*row.meta, nullptr);
        EXPECT_EQ(KindText((*row.meta)->GetType()), row.kind);
      }
    }
    // Registers and unregisters once between the rounds, so round 1 sees statics that were set and
    // then cleared.
    if (round == 0) {
      RegisterApplicationEntryKinds();
      UnregisterApplicationEntryKinds();
    }
  }
}

}  // namespace
