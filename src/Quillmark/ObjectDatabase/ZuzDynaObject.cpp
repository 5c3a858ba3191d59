// Registration and stored record of the dynamic object classes.
#include "ZuzDynaObject.h"

#include "ZuzDelegateMember.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzTypeMember.h"

#include <limits>

namespace {

constexpr uint32_t kClassIDTag = 0x5AC20000;
constexpr uint32_t kBlobArrayTag = 0xD0C06162;
constexpr uint32_t kBlobLengthTag = 0x5AC0626C;
constexpr uint32_t kArrayDeltaTag = 0x5AC06164;
constexpr uint32_t kArrayCountTag = 0x5AC06163;
constexpr uint32_t kArraySlotsTag = 0x5AC06173;
constexpr uint32_t kAnyFormat = std::numeric_limits<uint32_t>::max();

CZuzRecordMember* gTable = nullptr;
CZuzMetaClassHolder gDynaMeta;
CZuzMetaClassHolder gPrototypeMeta;

void NoHook(void*, uint32_t, void*, void*, void*) {}

template <typename Field>
int32_t NamesOffset(Field SZuzAttributeNameTable::*field)
{
    return ZuzFieldOffset<SZuzAttributeNameTable>(field);
}

// "Attribute Names" holding "Blob Array" with the table's five words.
CZuzMember* MakeNameTableMember()
{
    CZuzMember* mark = new CZuzMarkMember(NamesOffset(&SZuzAttributeNameTable::mark), kZuzMarkTag, "Blob Mark");
    CZuzMember* length = CZuzMember::Create(kZuzLongDataType, NamesOffset(&SZuzAttributeNameTable::length),
                                            kBlobLengthTag, "Blob Length");
    CZuzMember* delta = CZuzMember::Create(kZuzLongDataType, NamesOffset(&SZuzAttributeNameTable::delta),
                                           kArrayDeltaTag, "Array Delta");
    CZuzMember* count = CZuzMember::Create(kZuzLongDataType, NamesOffset(&SZuzAttributeNameTable::count),
                                           kArrayCountTag, "Array Count");
    CZuzMember* slots = CZuzMember::Create(kZuzLongDataType, NamesOffset(&SZuzAttributeNameTable::slots),
                                           kArraySlotsTag, "Array Slots");
    mark->SetNext(length);
    length->SetNext(delta);
    delta->SetNext(count);
    count->SetNext(slots);
    auto* array = new CZuzRecordMember(mark, 0, kBlobArrayTag, "Blob Array");
    return new CZuzRecordMember(array, ZUZ_FIELD_OFFSET(CZuzDynaObjectBase, m_names), kZuzAttributeNamesTag,
                                "Attribute Names");
}

} // namespace

CZuzDynaObjectBase::CZuzDynaObjectBase() : CZuzSet(kAttributeClassID, kAttributeIndexClass, kZuzIDTag) {}

CZuzRecordMember* CZuzDynaObjectATL::InitClass(CZuzRecordMember* record, uint32_t classID)
{
    if (!gDynaMeta.Get())
        gDynaMeta.Set(new CZuzMetaClassATL(kClassID, CZuzSet::kClassID, "CZuzDynaObjectATL", &gTable, CreateInstance,
                                           NoHook, nullptr, false));
    CZuzMember* set = CZuzMember::Create(kZuzSetDataType, ZUZ_FIELD_OFFSET(CZuzDynaObjectBase, set),
                                         CZuzSetValue::kSetTag, "Set");
    CZuzMember* classIDMember = new CZuzClassIDMember(ZUZ_FIELD_OFFSET(CZuzDynaObjectBase, m_classID), kClassIDTag,
                                                      "Class ID");
    CZuzMember* names = new CZuzFormatMember(MakeNameTableMember(), 0, kAnyFormat, kZuzFormatVersion600, kAnyFormat);
    set->SetNext(classIDMember);
    classIDMember->SetNext(names);
    CZuzRecordMember* table = CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(set, record), classID);
    if (classID == kClassID)
        table->SetLabel("CZuzDynaObjectATL");
    return table;
}

void CZuzDynaObjectATL::CreateInstance(CZuzSwizzlerBase& out) { out.AssignObject(new CZuzDynaObjectATL()); }

void ZuzRegisterDynaObjectClasses()
{
    if (CZuzMetaClassBase::IsRegistered(CZuzDynaObjectBase::kClassID))
        return;
    CZuzDynaObjectATL::InitClass(nullptr, CZuzDynaObjectBase::kClassID);
    gPrototypeMeta.Set(new CZuzMetaClassATL(kZuzPrototypeClassID, CZuzDynaObjectBase::kClassID, "DZuzPrototype",
                                            &gTable, CZuzDynaObjectATL::CreateInstance, nullptr, nullptr, false));
}

void ZuzUnregisterDynaObjectClasses()
{
    gPrototypeMeta.Reset();
    gDynaMeta.Reset();
}
