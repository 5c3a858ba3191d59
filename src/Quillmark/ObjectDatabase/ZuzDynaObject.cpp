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
constexpr uint32_t kAnyFormat = std::numeric_limits<uint32_t>::max();

CZuzRecordMember* gTable = nullptr;
CZuzMetaClassHolder gDynaMeta;
CZuzMetaClassHolder gPrototypeMeta;

void NoHook(void*, uint32_t, void*, void*, void*) {}

// "Attribute Names" holding the blob array "Blob Array".
CZuzMember* MakeNameTableMember()
{
    auto* array = new CZuzBlobRecordMember(0, kBlobArrayTag, "Blob Array");
    return new CZuzRecordMember(array, ZUZ_FIELD_OFFSET(CZuzDynaObjectBase, m_names), kZuzAttributeNamesTag,
                                "Attribute Names");
}

} // namespace

CZuzDynaObjectBase::CZuzDynaObjectBase() : CZuzSet(kAttributeClassID, kAttributeIndexClass, kZuzIDTag)
{
    m_names.blob.SetOwner(this);
    m_names.arrayDelta = 4;
}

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
