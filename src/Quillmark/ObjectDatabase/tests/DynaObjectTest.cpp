// Registration and stored record of the dynamic object classes.
#include "ZuzDynaObject.h"
#include "ZuzEngine.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzStream.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class DynaObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZuzFreeEngineTables();
        ZuzRegisterEngineClasses();
    }
    static TZuzSwizzler<CZuzDynaObjectATL> Create(uint32_t classID)
    {
        TZuzSwizzler<CZuzPersistBase> made;
        CZuzMetaClassBase::CreateByID(made, classID, nullptr);
        return TZuzSwizzler<CZuzDynaObjectATL>(dynamic_cast<CZuzDynaObjectATL*>(made.Get()));
    }
    static std::vector<std::string> Labels(const CZuzRecordMember& table)
    {
        std::vector<std::string> labels;
        for (const CZuzMember* member = table.GetMembers(); member; member = member->GetNext())
            labels.emplace_back(member->GetLabel() ? member->GetLabel() : "");
        return labels;
    }
};

TEST_F(DynaObjects, BothClassesAreRegisteredUntilShutDown)
{
    const CZuzMetaClassBase* dyna = CZuzMetaClassBase::FindByID(0x88000016);
    const CZuzMetaClassBase* prototype = CZuzMetaClassBase::FindByID(0x88000017);
    ASSERT_NE(dyna, nullptr);
    ASSERT_NE(prototype, nullptr);
    EXPECT_STREQ(dyna->GetName(), "CZuzDynaObjectATL");
    EXPECT_STREQ(prototype->GetName(), "DZuzPrototype");
    EXPECT_EQ(dyna->GetParentID(0), 0x8800000Au);
    EXPECT_EQ(prototype->GetParentID(0), 0x88000016u);
    EXPECT_EQ(CZuzMetaClassBase::FindByName("DZuzPrototype"), prototype);
    EXPECT_TRUE(prototype->IsKindOf(0x8800000A));
    EXPECT_NE(dyna->GetCreateHook(), nullptr);
    EXPECT_EQ(prototype->GetCreateHook(), nullptr);
    EXPECT_EQ(prototype->GetMemberTable(), dyna->GetMemberTable());
    EXPECT_EQ(prototype->GetFactory(), dyna->GetFactory());

    ZuzFreeEngineTables();
    EXPECT_EQ(CZuzMetaClassBase::FindByName("CZuzDynaObjectATL"), nullptr);
    EXPECT_EQ(CZuzMetaClassBase::FindByName("DZuzPrototype"), nullptr);
    ZuzRegisterEngineClasses();
    EXPECT_NE(CZuzMetaClassBase::FindByName("DZuzPrototype"), nullptr);
}

TEST_F(DynaObjects, PrototypesAreDynamicObjectsWithTheSameTable)
{
    TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000017);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetMembers(), CZuzMetaClassBase::FindByID(0x88000016)->GetMembers());
    EXPECT_EQ(object->GetClassID(), 0x88000016u) << "the class is the field's until it is set";
    object->SetClassID(0x88000017);
    EXPECT_EQ(object->GetClassID(), 0x88000017u);
    // The set part holds attribute objects in an ID type index.
    EXPECT_EQ(object->set.GetElementClass(), 0x84000000u);
    EXPECT_EQ(object->set.GetIndexClass(), 0x8100009Cu);
    EXPECT_EQ(object->set.GetOrder().GetTag(0), 0x5AC10000u);
    EXPECT_EQ(object->set.GetCount(), 0u);

    const CZuzRecordMember& table = *object->GetMembers();
    EXPECT_STREQ(table.GetLabel(), "CZuzDynaObjectATL");
    EXPECT_EQ(Labels(table), (std::vector<std::string>{"Identity", "Version", "Database Mark", "Reference Count",
                                                       "Set", "Class ID", "Attribute Names"}));
    EXPECT_EQ(table.GetMemberKind(0x5AC20000), 0x5AC2);
}

TEST_F(DynaObjects, TheNameTableIsStoredFromFormat600On)
{
    TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000016);
    object->SetClassID(0x88000017);
    CZuzBlobArrayValue& names = object->GetNameTable();
    names.arrayCount = 2;
    names.arraySlots = 4;
    const CZuzRecordMember& table = *object->GetMembers();
    const uint32_t size600 = table.GetSize(object.Get(), &ZuzTestFormat(0x600));
    EXPECT_EQ(size600 - table.GetSize(object.Get(), &ZuzTestFormat(0x501)), 20u + (42u - 26u));

    // 0x600: the class ID, then the name table's words after it (no block
    // yet: mark and length 0).
    const Bytes bytes = ZuzStoredBytes(table, object.Get(), &ZuzTestFormat(0x600));
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(Bytes(bytes.end() - 24, bytes.end()),
              (Bytes{0x88, 0, 0, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 4}));
    TZuzSwizzler<CZuzDynaObjectATL> back = Create(0x88000016);
    EXPECT_EQ(ZuzReadStored(table, back.Get(), bytes, &ZuzTestFormat(0x600)), bytes.size());
    EXPECT_EQ(back->GetClassID(), 0x88000017u);
    EXPECT_EQ(back->GetNameTable().arrayDelta, 4);
    EXPECT_EQ(back->GetNameTable().arrayCount, 2);
    EXPECT_EQ(back->GetNameTable().arraySlots, 4);

    // 0x500: no name table; the class ID is the old number (-23).
    const Bytes old = ZuzStoredBytes(table, object.Get(), &ZuzTestFormat(0x500));
    EXPECT_EQ(Bytes(old.end() - 4, old.end()), (Bytes{0x88, 0, 0, 0x17}));
    Bytes oldNumber = old;
    oldNumber.end()[-1] = 0xE9;
    oldNumber.end()[-4] = oldNumber.end()[-3] = oldNumber.end()[-2] = 0xFF;
    TZuzSwizzler<CZuzDynaObjectATL> read = Create(0x88000016);
    EXPECT_EQ(ZuzReadStored(table, read.Get(), oldNumber, &ZuzTestFormat(0x500)), old.size());
    EXPECT_EQ(read->GetClassID(), 0x88000017u);
    EXPECT_EQ(read->GetNameTable().arrayCount, 0);
}

TEST_F(DynaObjects, StoredObjectsKeepTheirNameBlock)
{
    ZuzRegisterIndexedClasses();
    TZuzSwizzler<CZuzCatalogueDatabase> database(new CZuzCatalogueDatabase());
    TZuzSwizzler<CZuzDynaObjectATL> object = Create(0x88000016);
    object->SetClassID(0x88000017);
    const std::vector<uint8_t> entries(72, 'n');
    object->GetNameTable().blob.SetBytes(entries.data(), 72);
    object->GetNameTable().arrayCount = 2;
    object->GetNameTable().arraySlots = 2;
    database->AddObject(*object, false, nullptr);
    ASSERT_TRUE(database->Commit());
    EXPECT_NE(object->GetNameTable().blob.GetMark(), 0u);

    TZuzSwizzler<CZuzDynaObjectATL> read = Create(0x88000016);
    read->SetMark(object->GetMark());
    read->SetParent(database.Get());
    database->GetFileStream()->ReadObject(*read, kZuzObjectTag);
    EXPECT_EQ(read->GetClassID(), 0x88000017u);
    CZuzBlobArrayValue& names = read->GetNameTable();
    EXPECT_EQ(names.arrayCount, 2);
    ASSERT_EQ(names.blob.GetLength(), 72u);
    EXPECT_EQ(std::memcmp(names.blob.GetData(nullptr), entries.data(), 72), 0);
}

} // namespace
