// The registration record of the data model's persistent classes, and the
// object layer's start-up and exit registrations.
#include "ooClassRegistration.h"

#include "OColorPalette.h"
#include "OConversion.h"
#include "ODataStream.h"
#include "OElement.h"
#include "OIcon.h"
#include "OPlayReference.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "OTimecode.h"
#include "OTrashCan.h"
#include "ooObjectSelect.h"
#include "OVersion.h"
#include "ooBlob.h"
#include "ooList.h"
#include "ooObj.h"

#include "ScopeLocks.h"
#include "ZuzEngine.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRefCount.h"

namespace {

// The creation hook of every data-model class: it answers nothing.
void NoCreateHook(void*, uint32_t, void*, void*, void*) {}

}  // namespace

// Makes the engine's description on the first call, or again after it was withdrawn; otherwise it
// only sets the label. That lets each subclass's InitMetaClass run its base's without registering
// the base twice.
void ooClassRegistration::Begin() {
  // A description withdrawn by the engine itself (its tables freed) is
  // made again.
  if (made && !CZuzMetaClassBase::IsRegistered(classId)) made = false;
  if (!made) {
    holder.Set(new CZuzMetaClassATL(classId, parentId, name, &table, factory, NoCreateHook, nullptr, false));
    made = true;
  }
  holder.Get()->SetName(label);
}

CZuzRecordMember* ooClassRegistration::Finish(CZuzRecordMember* members, uint32_t forClassId) {
  // Only the class being registered labels the record. For ooBinary, ID 51 also passes through
  // ooBlob's Finish, which compares it with 50 and leaves the record alone; ooBinary's own Finish
  // then sets "Binary".
  if (members && forClassId == classId) members->SetLabel(label);
  return members;
}

void ooClassRegistration::Withdraw() {
  if (holder.Get()) holder.Reset();
  table = nullptr;
  // Lets the next Begin make the description again.
  made = false;
}

// Returns the head of the chain, so a caller that already has a head may ignore the result, as
// OVersion::InitMetaClass does.
CZuzMember* ooAppendMember(CZuzMember* chain, CZuzMember* next) {
  if (!chain) return next;
  chain->GetLast()->SetNext(next);
  return chain;
}

CZuzRecordMember* ooChainMembers(CZuzMember* own, CZuzRecordMember* members) {
  // A class without members of its own passes on its subclass's record, or starts an empty one
  // when it is itself the class being registered.
  if (!own) return members ? members : new CZuzRecordMember();
  return CZuzRecordMember::AddMembers(own, members);
}

void ooRegisterObjectLayerClasses() {
  ZuzRegisterEngineClasses();
  // Workers read under the global lock: the engine's thread destroys what
  // they released under it too.
  ZuzSetReaderLock(&StGlobalLock::sSafe.Native());
  // ooBinary stands for the whole set: if its description is made, still known to the engine and
  // has its table, the registrations are skipped. The two calls above run every time.
  if (ooBinary::sClass.IsMade() && CZuzMetaClassBase::IsRegistered(kooBinaryClassId) &&
      ooBinary::sClass.table)
    return;
  // Bases come before the classes derived from them, as with ooObj, ooBlob and ooBinary. A new
  // class belongs after its base here and at the mirrored place in ooWithdrawObjectLayerClasses.
  ooObj::Register();
  ooBlob::Register();
  ooBinary::Register();
  ooList::Register();
  ooFlatList::Register();
  ooReferenceList::Register();
  ooOrderedList::Register();
  OTrashCan::Register();
  ooObjectSelect::Register();
  OElement::Register();
  OVersion::Register();
  OIcon::Register();
  OIconElement::Register();
  OPoint::Register();
  OSize::Register();
  ORect::Register();
  OTimecode::Register();
  ORGBColor::Register();
  OContrast::Register();
  OColor::Register();
  OColorPalette::Register();
  OConversion::Register();
  OConversionRule::Register();
  OPlayReference::Register();
  ODataStream::Register();
  ooObjectSelect::Start();
}

void ooWithdrawObjectLayerClasses() {
  // The selection service ends and the default size is released while their classes are still
  // registered.
  ooObjectSelect::End();
  OSize::ReleaseDefault();
  // Subclasses before their bases, the reverse of the registration order.
  ODataStream::Withdraw();
  OPlayReference::Withdraw();
  OConversionRule::Withdraw();
  OConversion::Withdraw();
  OColorPalette::Withdraw();
  OColor::Withdraw();
  OContrast::Withdraw();
  ORGBColor::Withdraw();
  OTimecode::Withdraw();
  ORect::Withdraw();
  OSize::Withdraw();
  OPoint::Withdraw();
  OIconElement::Withdraw();
  OIcon::Withdraw();
  OVersion::Withdraw();
  OElement::Withdraw();
  ooObjectSelect::Withdraw();
  OTrashCan::Withdraw();
  ooOrderedList::Withdraw();
  ooReferenceList::Withdraw();
  ooFlatList::Withdraw();
  ooList::Withdraw();
  ooBinary::Withdraw();
  ooBlob::Withdraw();
  ooObj::Withdraw();
}

int32_t GetClassIdByName(const char* name) {
  if (!name) return 0;
  // Held until the ID has been read from the description found. A null or unknown name gives 0.
  StGlobalLock lock;
  CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByName(name);
  return meta ? int32_t(meta->GetClassID()) : 0;
}
