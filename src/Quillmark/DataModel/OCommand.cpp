// Navigation command objects: member table, the command's blob and its
// destination link, storing and reading, re-association after a paste and
// the property face. The destination table is in OCommandDestinations.cpp.
#include "OCommand.h"

#include "OMenu.h"
#include "dmLink.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooBlob.h"
#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "NVCommand.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

namespace {

// The length written by StoreCommand and the least length LoadCommand accepts; the two must agree
// or stored commands would no longer be read.
constexpr int32_t kCommandBytes = 8;

C_NVCommand Nop() {
  C_NVCommand command;
  command.Set_CMD_NOP();
  return command;
}

// The member id of the holder's list that holds the command: a program
// chain's pre, post or cell commands, a menu's Command List; 0 for none.
uint32_t ListIdIn(OAction* holder, ooObj* list) {
  if (auto* menu = dynamic_cast<OMenu*>(holder))
    return list == menu->GetCommandList() ? kOMenuCommandListId : 0;
  auto* chain = dynamic_cast<OPGCAbstract*>(holder);
  if (!chain || !list) return 0;
  if (list == chain->GetPreCommandList()) return kOPGCPreCommandId;
  if (list == chain->GetPostCommandList()) return kOPGCPostCommandId;
  if (list == chain->GetCellCommandList()) return kOPGCCellCommandId;
  return 0;
}

}  // namespace

ooClassRegistration OCommand::sClass(kOCommandClassId, kOActionClassId, "OCommand", "Command", OCommand::New);

DM_DEFINE_PERSISTENT(OCommand, OAction, kOCommandClassId)

CZuzRecordMember* OCommand::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The blob is declared as a handle and the destination as a reference, matching how they are
  // reached: GetCommandData through dmReachPart, the destination through dmLink and
  // dmLinkedObject. The ids given here are the ones used for linking and notifying.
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

// ---- storing and reading ------------------------------------------------------------------

bool OCommand::SetCommand(OAction* owner, const C_NVCommand& command, bool byNumber) {
  // The bytes go in before the destination is looked up, which is why a failed look-up leaves the
  // new bytes beside the former link.
  StoreCommand(command);
  if (!owner) {
    SetToAction(nullptr);
    Notify(int32_t(kOCommandCommandId), 0, 0);
    return true;
  }
  // AssociateDestination takes a command it may change, so it works on a copy and the caller's
  // command stays as given.
  C_NVCommand resolved(command);
  if (!AssociateDestination(owner, resolved, byNumber)) return false;
  Notify(int32_t(kOCommandCommandId), 0, 0);
  return true;
}

// The bytes alone may hold outdated numbers, since a destination can be renumbered after the
// command was stored. The link therefore has the last word: its numbers overwrite the decoded ones
// in the caller's object. Code that needs the numbers as stored calls LoadCommand instead.
void OCommand::GetCommand(C_NVCommand& command) {
  LoadCommand(command);
  UpdateDestinationNumbers(command);
}

void OCommand::StoreCommand(const C_NVCommand& command) {
  // The copy also has to live until SetData has read the bytes that ConvertToDVD returned.
  C_NVCommand copy(command);
  const uint8_t* bytes = copy.ConvertToDVD();
  if (ooBinary* blob = GetCommandData()) blob->SetData(bytes, kCommandBytes);
}

void OCommand::LoadCommand(C_NVCommand& command) {
  // The bytes alone: nothing of what the command held before (its names)
  // stays.
  command = C_NVCommand();
  ooBinary* blob = GetCommandData();
  const uint8_t* bytes = blob ? blob->GetData() : nullptr;
  // A blob shorter than 8 bytes is not decoded at all, so the decoder cannot read past its end and
  // the command stays as constructed.
  if (bytes && blob->GetLength() >= uint32_t(kCommandBytes)) command.ConvertFromDVD(bytes);
}

bool OCommand::IsNop() {
  C_NVCommand command;
  GetCommand(command);
  const nv_cmdID_t kind = command.GetCommandType(nullptr, nullptr);
  // NONE is what LoadCommand leaves when there are no usable bytes, so a command that was never
  // filled counts as a NOP too.
  return kind == CMD_NONE || kind == CMD_NOP;
}

bool OCommand::IsLinkJumpCall() {
  C_NVCommand command;
  LoadCommand(command);
  return command.IsLinkJumpCallCommand();
}

bool OCommand::IsJumpCall() {
  C_NVCommand command;
  LoadCommand(command);
  return command.IsJumpCallCommand();
}

OPGCAbstract* OCommand::ContextOf(OAction* owner) {
  if (auto* menu = dynamic_cast<OMenu*>(owner)) return menu->GetPGC();
  return dynamic_cast<OPGCAbstract*>(owner);
}

// Reads with LoadCommand, not GetCommand: after a paste the link may still lead to the old place,
// and GetCommand would replace the stored numbers with those of that old destination.
void OCommand::Reassociate() {
  C_NVCommand command;
  LoadCommand(command);
  OAction* holder = GetParentAction();
  OPGCAbstract* context = ContextOf(holder);
  if (!context) {
    // Without a chain there is nothing to look the numbers up in. The null owner makes SetCommand
    // clear the link as well and skip the look-up.
    SetCommand(nullptr, Nop(), false);
    return;
  }
  if (AssociateDestination(context, command, true)) {
    // GetParent() is the list the command sits in. Listeners of the holder are told which of its
    // lists changed; an id of 0, for a list the holder does not know, sends nothing.
    if (const uint32_t list = ListIdIn(holder, GetParent())) holder->Notify(int32_t(list), 0, 0);
    return;
  }
  MString text;
  MString warning;
  warning.Format(u"The command( %s ) is changed to 'Nop'.", command.ConvertToStr(text));
  CMessageAction::Warning(nullptr, warning.c_str());
  SetCommand(context, Nop(), false);
}

void OCommand::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  if (id != kOCommandToActionId) {
    OAction::LinkObject(object, id, value);
    return;
  }
  // With a value set the object passed in is ignored and the destination is found from the stored
  // numbers. Without one the object itself becomes the destination, and one that is no OAction
  // leaves the command unchanged and not marked dirty.
  if (value) {
    Reassociate();
  } else {
    if (!object || !object->IsInstanceOf(kOActionClassId)) return;
    SetToAction(dynamic_cast<OAction*>(object));
  }
  MakeDirty(kOCommandToActionId);
}

int32_t OCommand::GetDomainKind() {
  OAction* holder = GetParentAction();
  if (holder && (holder->IsInstanceOf(kOPGCAbstractClassId) || holder->IsInstanceOf(kOMenuClassId)))
    return holder->GetDomainKind();
  return kDomainNone;
}

void OCommand::OnDependencyTrashed(ooObj* object) {
  if (object && object->IsInstanceOf(kOActionClassId)) SetCommand(nullptr, Nop(), false);
}

// ---- property face -------------------------------------------------------------------------

void OCommand::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOCommandTextId, PropertyKind("text"), false);
  // This entry is added although CanShow hides its id: the text written by SetPropertyValue does
  // not set the link, which comes through LinkObject under this id.
  group->AddEntry(GetToAction(), kOCommandToActionId, PropertyKind("ref "), false);
}

bool OCommand::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOCommandTextId) return OAction::GetPropertyValue(entry, id, value);
  C_NVCommand command;
  GetCommand(command);
  // Copied and exported text carries numbers only.
  if (entry && entry->GetMovingOut()) command.ClearObjectName();
  command.ConvertToStr(*static_cast<MString*>(value));
  return true;
}

bool OCommand::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOCommandTextId) return OAction::SetPropertyValue(entry, id, value);
  // The link comes separately (LinkObject).
  C_NVCommand command;
  // Text that cannot be parsed is refused before anything is stored, so the former bytes survive.
  if (command.ConvertFromStr(static_cast<const MString*>(value)->c_str()) < 0) return false;
  StoreCommand(command);
  return true;
}

bool OCommand::CanModify(CPropertyEntry* entry, uint32_t id) {
  // This closes the text to editing only; SetPropertyValue still accepts it, for instance when a
  // command is written back from its text.
  return id == kOCommandTextId ? false : OAction::CanModify(entry, id);
}

bool OCommand::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kOCommandToActionId || id == kOElementNameId) return false;
  if (id == kOCommandTextId) return true;
  return OAction::CanShow(entry, id);
}

void OCommand::AddEnum(CPropertyEntry* entry) { OAction::AddEnum(entry); }

bool OCommand::GetPropertyName(uint32_t id, MString& name) const {
  if (id != kOCommandTextId) return OAction::GetPropertyName(id, name);
  name = u"Command";
  return true;
}

MString OCommand::GetQuickDescription(int32_t) {
  C_NVCommand command;
  GetCommand(command);
  return command.ConvertToStr();
}
