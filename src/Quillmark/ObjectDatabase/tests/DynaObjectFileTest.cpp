// Attributes and dynamic objects in database files: blob text attributes
// keep their bytes, prototypes register their classes when a file is
// opened, dynamic objects come back with their attributes and names.
#include "DatabaseFileFixture.h"

#include "ZuzAttribute.h"
#include "ZuzDynaObject.h"
#include "ZuzMetaClass.h"
#include "ZuzString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class DynaObjectFile : public CZuzDatabaseFileTest {};

constexpr uint32_t kNoteTag = 0x98C06E74;  // blob string 'nt'
constexpr uint32_t kTitleTag = 0xB8C07469; // blob UTF-16 'ti'

TZuzSwizzler<CZuzDynaObjectBase> FindDyna(CZuzDatabaseBase& database, uint32_t classID, int32_t id)
{
    TZuzSwizzler<CZuzPersistBase> found;
    ZuzFindObject(found, &database, classID, id, false);
    return TZuzSwizzler<CZuzDynaObjectBase>(dynamic_cast<CZuzDynaObjectBase*>(found.Get()));
}

TEST_F(DynaObjectFile, BlobTextAttributesKeepTheirBytes)
{
    const std::string note(3000, 'q');
    const std::u16string title = u"Kapitel \u00FCber \u4E2D";
    int32_t id = 0;
    {
        TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
        ASSERT_TRUE(database);
        TZuzSwizzler<CZuzDynaObjectATL> object(new CZuzDynaObjectATL());
        TZuzSwizzler<CZuzBlobStringAttribute> text(new CZuzBlobStringAttribute(kNoteTag, note.c_str()));
        TZuzSwizzler<CZuzBlobUnicodeAttribute> wide(new CZuzBlobUnicodeAttribute(kTitleTag, title.c_str()));
        object->AddAttribute(*text, "Note");
        object->AddAttribute(*wide, "Title");
        database->AddObject(*object, false, nullptr);
        id = object->GetObjectID();
        EXPECT_NE(text->value.GetMark(), 0u) << "the block has a place once its owner is added";
        EXPECT_NE(wide->value.GetMark(), 0u);
        ASSERT_TRUE(database->Commit(false, true, nullptr));
        EXPECT_EQ(database->Close(0), 0);
    }
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
    ASSERT_TRUE(database);
    TZuzSwizzler<CZuzDynaObjectBase> object = FindDyna(*database, CZuzDynaObjectBase::kClassID, id);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetAttributeCount(), 2);
    TZuzSwizzler<CZuzAttributeBase> found;
    object->FindAttribute(kNoteTag, found);
    auto* text = dynamic_cast<CZuzBlobStringAttribute*>(found.Get());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->value.GetLength(), note.size() + 1);
    EXPECT_EQ(std::memcmp(text->value.GetData(nullptr), note.c_str(), note.size() + 1), 0);

    object->FindAttribute(kTitleTag, found);
    auto* wide = dynamic_cast<CZuzBlobUnicodeAttribute*>(found.Get());
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->value.GetLength(), (title.size() + 1) * 2);
    EXPECT_EQ(std::memcmp(wide->value.GetData(nullptr), title.c_str(), (title.size() + 1) * 2), 0);
    CZuzString name;
    ASSERT_TRUE(object->GetMemberName(kTitleTag, name));
    EXPECT_STREQ(name.Text(), "Title");
}

} // namespace
