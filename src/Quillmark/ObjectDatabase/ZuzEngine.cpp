// Registration of the engine's own classes, and freeing the shared tables.
#include "ZuzEngine.h"

#include "ZuzAttribute.h"
#include "ZuzBlobMember.h"
#include "ZuzBlob.h"
#include "ZuzClass.h"
#include "ZuzComplexKey.h"
#include "ZuzDynaObject.h"
#include "ZuzFreeSpace.h"
#include "ZuzIDIndex.h"
#include "ZuzIDTypeIndex.h"
#include "ZuzInode.h"
#include "ZuzKeyMember.h"
#include "ZuzLocation.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzQuery.h"
#include "ZuzSet.h"
#include "ZuzStringKey.h"
#include "ZuzSubclass.h"
#include "ZuzSwizzlerMember.h"
#include "ZuzTypeKey.h"
#include "ZuzTypedNode.h"

namespace {

// Fills and empties the process-wide class tables in two mirrored passes. Registration sets up the
// member kinds first, then the root persistent class, then the key classes, and after them the
// index, catalogue, set and storage classes. Freeing starts from the far end, with the attribute
// classes, and reaches the root's metaclass only after the other classes have been unregistered.
// The root's metaclass is held here between the two passes.
CZuzMetaClassHolder gPersistMeta;

CZuzMetaClassBase* Build(uint32_t classID, uint32_t parentID, const char* name, ZuzFactoryProc factory) {
  return new CZuzMetaClassATL(classID, parentID, name, CZuzPersistBase::GetRootMemberTable(), factory,
                              nullptr, nullptr, false);
}

}  // namespace

void ZuzRegisterEngineClasses() {
  // Both the root's metaclass and its member table must be present to skip the work; if either is
  // missing, the whole sequence runs again.
  if (CZuzMetaClassBase::FindByID(kZuzPersistClassID) && CZuzPersistBase::GetRootMembers()) return;
  ZuzRegisterSwizzlerMembers();
  ZuzRegisterKeyMembers();
  ZuzRegisterBlobMembers();
  // The root gets parent ID 0 and no factory, and it is in place before the key classes and all
  // that follow.
  gPersistMeta.Set(Build(kZuzPersistClassID, 0, "CZuzPersist", nullptr));
  CZuzPersistBase::InitClass(nullptr, kZuzPersistClassID);
  ZuzRegisterTypeKeys();
  ZuzRegisterComplexKeys();
  ZuzRegisterStringKeys();
  CZuzInode::Register();
  CZuzIDIndex::Register();
  CZuzIDList::Register();
  CZuzIDSwizzledIndex::Register();
  CZuzIDTypeIndex::Register();
  ZuzRegisterTypedNodes();
  CZuzSubclass::Register();
  CZuzClass::Register();
  ZuzRegisterSetClasses();
  ZuzRegisterDynaObjectClasses();
  ZuzRegisterQueryClass();
  CZuzFreeList::Register();
  CZuzBlob::Register();
  CZuzLocation::Register();
  ZuzRegisterAttributeClasses();
}

void ZuzFreeEngineTables() {
  ZuzUnregisterAttributeClasses();
  ZuzUnregisterQueryClass();
  ZuzUnregisterDynaObjectClasses();
  ZuzUnregisterSetClasses();
  CZuzLocation::Unregister();
  CZuzBlob::Unregister();
  CZuzFreeList::Unregister();
  CZuzClass::Unregister();
  CZuzSubclass::Unregister();
  ZuzUnregisterTypedNodes();
  CZuzIDTypeIndex::Unregister();
  CZuzIDSwizzledIndex::Unregister();
  CZuzIDList::Unregister();
  CZuzIDIndex::Unregister();
  CZuzInode::Unregister();
  ZuzUnregisterStringKeys();
  ZuzUnregisterComplexKeys();
  ZuzUnregisterTypeKeys();
  gPersistMeta.Reset();
  // The shared tables go last, since the Unregister calls and the holder's reset above come before
  // the metaclass table is destroyed.
  CZuzMetaClassBase::DestroyTable();
  CZuzMember::FreeShared();
  CZuzPersistBase::ForgetRootMembers();
}
