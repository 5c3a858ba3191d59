// Registration of the engine's own classes, and freeing the shared tables.
#include "ZuzEngine.h"

#include "ZuzKey.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzSwizzlerMember.h"

namespace {

CZuzMetaClassHolder gPersistMeta;
CZuzMetaClassHolder gKeyMeta;
CZuzMetaClassHolder gIDKeyMeta;

void MakeIDKey(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzIDKey(0)); }

CZuzMetaClassBase* Build(uint32_t classID, uint32_t parentID, const char* name, ZuzFactoryProc factory)
{
    return new CZuzMetaClassATL(classID, parentID, name, CZuzPersistBase::GetRootMemberTable(), factory,
                                nullptr, nullptr, false);
}

} // namespace

void ZuzRegisterEngineClasses()
{
    if (CZuzMetaClassBase::FindByID(kZuzPersistClassID) && CZuzPersistBase::GetRootMembers())
        return;
    ZuzRegisterSwizzlerMembers();
    gPersistMeta.Set(Build(kZuzPersistClassID, 0, "CZuzPersist", nullptr));
    CZuzPersistBase::InitClass(nullptr, kZuzPersistClassID);
    gKeyMeta.Set(Build(CZuzKeyBase::kClassID, 0, "CZuzKey", nullptr));
    gIDKeyMeta.Set(Build(CZuzIDKey::kClassID, 0x825A0000, "CZuzIDKey", MakeIDKey));
}

void ZuzFreeEngineTables()
{
    gIDKeyMeta.Reset();
    gKeyMeta.Reset();
    gPersistMeta.Reset();
    CZuzMetaClassBase::DestroyTable();
    CZuzMember::FreeShared();
    CZuzPersistBase::ForgetRootMembers();
}
