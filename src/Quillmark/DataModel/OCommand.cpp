// Navigation command objects: member table, the command's blob and its
// destination link.
#include "OCommand.h"

#include "dmLink.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooBlob.h"

#include "MString.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OCommand::sClass(kOCommandClassId, kOActionClassId, "OCommand", "Command", OCommand::New);

DM_DEFINE_PERSISTENT(OCommand, OAction, kOCommandClassId)
DM_PROPERTY_PLACEHOLDERS(OCommand, OAction)

CZuzRecordMember* OCommand::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OCommand, mCommand), kOCommandCommandId, "Command", kooBinaryClassId)
      .Reference(ZUZ_FIELD_OFFSET(OCommand, mToAction), kOCommandToActionId, "To Action", kOActionClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

ooBinary* OCommand::GetCommandData() { return dmReachPart<ooBinary>(this, mCommand, kooBinaryClassId); }

OAction* OCommand::GetToAction() {
  return dynamic_cast<OAction*>(dmLinkedObject(mToAction, kOActionClassId));
}

bool OCommand::SetToAction(OAction* action) {
  if (dmLink(this, mToAction, kOActionClassId, action, kOCommandToActionId))
    Notify(int32_t(kOCommandToActionId), 0, 0);
  return true;
}

bool OCommand::SetCommand(OAction*, const C_NVCommand&, bool) { return false; }
void OCommand::GetCommand(C_NVCommand&) {}
void OCommand::StoreCommand(const C_NVCommand&) {}
void OCommand::LoadCommand(C_NVCommand&) {}
bool OCommand::IsNop() { return false; }
bool OCommand::IsLinkJumpCall() { return false; }
bool OCommand::IsJumpCall() { return false; }
bool OCommand::AssociateDestination(OAction*, C_NVCommand&, bool) { return false; }
void OCommand::UpdateDestinationNumbers(C_NVCommand&) {}
void OCommand::Reassociate() {}
OAction* OCommand::AssocPGCByName(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocPGCByNumber(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocProgramByName(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocProgramByNumber(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocCellByName(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocCellByNumber(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocPTTByName(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocPTTByNumber(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocPTTWithVTS(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocTitleByName(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocTitleByNumber(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocTitleWithVTS(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocVtsTitleByName(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::AssocVtsPttByName(OAction*, C_NVCommand&) { return nullptr; }
OAction* OCommand::GetAssocPGCWithDomain(OAction*) { return nullptr; }
OAction* OCommand::GetAssocProgramWithPGC(OAction*) { return nullptr; }
OAction* OCommand::GetAssocCellWithPGC(OAction*) { return nullptr; }
OAction* OCommand::GetAssocProgramOfPTT(OAction*) { return nullptr; }
OAction* OCommand::GetAssocTitle() { return nullptr; }
OAction* OCommand::GetAssocVtsTitle(OAction*) { return nullptr; }
OAction* OCommand::GetAssocVtsPtt(OAction*) { return nullptr; }
OAction* OCommand::GetAssocJumpSS() { return nullptr; }
OAction* OCommand::GetAssocCallSS(OAction*) { return nullptr; }
void OCommand::ReportCommandError(const MString&) {}

void OCommand::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id != kOCommandToActionId) {
    OAction::LinkObject(object, id, value);
    return;
  }
  if (value) {
    Reassociate();
  } else {
    if (!object || !object->IsInstanceOf(kOActionClassId)) return;
    SetToAction(dynamic_cast<OAction*>(object));
  }
  MakeDirty(kOCommandToActionId);
}

int32_t OCommand::GetDomainKind() { return OAction::GetDomainKind(); }
void OCommand::OnDependencyTrashed(ooObj* object) { OAction::OnDependencyTrashed(object); }
bool OCommand::CheckChildren(message_action_t target) { return OAction::CheckChildren(target); }
bool OCommand::GetPropertyName(uint32_t id, MString& name) const {
  return OAction::GetPropertyName(id, name);
}
MString OCommand::GetQuickDescription(int32_t kind) { return OAction::GetQuickDescription(kind); }
