// OCommand (262): a navigation command of a program chain's pre, post or
// cell commands or of a menu's buttons: its 8 bytes (an owned blob) and
// the object it leads to (a link), from which the numbers inside the
// command are brought up to date whenever it is read.
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"
#include "OPGCAbstract.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class C_NVCommand;
class ooBinary;

inline constexpr uint32_t kOCommandCommandId = 0x20C06658;
inline constexpr uint32_t kOCommandToActionId = 0x20C06659;
// The command's text form, shown and written under the label "Command";
// never stored.
inline constexpr uint32_t kOCommandTextId = 0xB4C06662;

class OCommand : public OAction {
  DM_PERSISTENT_CLASS(OCommand);
  DM_PROPERTY_INTERFACE();

 public:
  // The blob of the command's bytes, made when missing.
  ooBinary* GetCommandData();
  // The destination (loaded by ID); null when none.
  OAction* GetToAction();
  // Links the destination (null clears it); listeners hear the member id
  // when it changed. True.
  bool SetToAction(OAction* action);

  // PENDING: Commands I (stored bytes, destinations and their numbers).
  bool SetCommand(OAction* owner, const C_NVCommand& command, bool byNumber);
  void GetCommand(C_NVCommand& command);
  void StoreCommand(const C_NVCommand& command);
  void LoadCommand(C_NVCommand& command);
  bool IsNop();
  bool IsLinkJumpCall();
  bool IsJumpCall();
  bool AssociateDestination(OAction* owner, C_NVCommand& command, bool byNumber);
  void UpdateDestinationNumbers(C_NVCommand& command);
  void Reassociate();
  OAction* AssocPGCByName(OAction* owner, C_NVCommand& command);
  OAction* AssocPGCByNumber(OAction* owner, C_NVCommand& command);
  OAction* AssocProgramByName(OAction* owner, C_NVCommand& command);
  OAction* AssocProgramByNumber(OAction* owner, C_NVCommand& command);
  OAction* AssocCellByName(OAction* owner, C_NVCommand& command);
  OAction* AssocCellByNumber(OAction* owner, C_NVCommand& command);
  OAction* AssocPTTByName(OAction* owner, C_NVCommand& command);
  OAction* AssocPTTByNumber(OAction* owner, C_NVCommand& command);
  OAction* AssocPTTWithVTS(OAction* owner, C_NVCommand& command);
  OAction* AssocTitleByName(OAction* owner, C_NVCommand& command);
  OAction* AssocTitleByNumber(OAction* owner, C_NVCommand& command);
  OAction* AssocTitleWithVTS(OAction* owner, C_NVCommand& command);
  OAction* AssocVtsTitleByName(OAction* owner, C_NVCommand& command);
  OAction* AssocVtsPttByName(OAction* owner, C_NVCommand& command);
  OAction* GetAssocPGCWithDomain(OAction* owner);
  OAction* GetAssocProgramWithPGC(OAction* owner);
  OAction* GetAssocCellWithPGC(OAction* owner);
  OAction* GetAssocProgramOfPTT(OAction* owner);
  OAction* GetAssocTitle();
  OAction* GetAssocVtsTitle(OAction* owner);
  OAction* GetAssocVtsPtt(OAction* owner);
  OAction* GetAssocJumpSS();
  OAction* GetAssocCallSS(OAction* owner);
  // PENDING: Commands II (the command's checks).
  void ReportCommandError(const MString& reason);

  // The destination restored after an import (an OAction; anything else is
  // ignored) or, after a paste (`value` set), found again; anything but
  // the destination as the base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  // PENDING: Commands I.
  int32_t GetDomainKind() override;
  void OnDependencyTrashed(ooObj* object) override;
  // PENDING: Commands II.
  bool CheckChildren(message_action_t target) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  MString GetQuickDescription(int32_t kind) override;

 private:
  TZuzIDSwizzler<ooObj> mCommand;
  TZuzIDSwizzler<ooObj> mToAction;
};
