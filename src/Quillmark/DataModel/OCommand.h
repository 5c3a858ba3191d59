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
class OLanguage;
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

  // Stores the command's bytes and links its destination, found in the
  // owner's place (a menu stands for its cell's program chain) by the
  // numbers inside the command or by its object name. False when the
  // destination was not found: the bytes are stored even then, the link
  // keeps its former value.
  bool SetCommand(OAction* owner, const C_NVCommand& command, bool byNumber);
  // The stored command with its destination numbers and object name
  // brought up to date from the link.
  void GetCommand(C_NVCommand& command);
  // The 8 bytes replaced (the blob made when missing); no notification.
  void StoreCommand(const C_NVCommand& command);
  // The stored bytes decoded, the link left aside (NONE without bytes).
  void LoadCommand(C_NVCommand& command);
  // Whether the command read through GetCommand is NONE or NOP.
  bool IsNop();
  // Of the stored bytes, without the link's numbers.
  bool IsLinkJumpCall();
  bool IsJumpCall();
  // Links the destination the command names (see SetCommand); false with
  // a message when it cannot be found.
  bool AssociateDestination(OAction* owner, C_NVCommand& command, bool byNumber);
  // The destination's present numbers and name written into the command;
  // false (numbers as stored) when the link is of the wrong class.
  bool UpdateDestinationNumbers(C_NVCommand& command);
  // The destination found again by the command's own numbers in its
  // present place; a command that finds none becomes a NOP, with a
  // warning.
  void Reassociate();
  // Reports the reason as an error of this command, headed by where the
  // command stands: its place in a menu's Command List or in a program
  // chain's pre, post or cell commands (default page).
  void ReportCommandError(const MString& reason);

  // The destination restored after an import (an OAction; anything else is
  // ignored) or, after a paste (`value` set), found again; anything but
  // the destination as the base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  // The domain kind of the program chain the command stands in (for a
  // menu's command, of the menu's program chain); 0 without one.
  int32_t GetDomainKind() override;
  // A trashed destination makes the command a NOP without destination.
  void OnDependencyTrashed(ooObj* object) override;
  // Whether the command may stand in its owner's domain and whether every
  // destination it leads to exists; every failed rule is reported
  // (ReportCommandError). Changes nothing.
  bool CheckChildren(message_action_t target) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  // The command's text form with its destination's name.
  MString GetQuickDescription(int32_t kind) override;

 private:
  // The program chain a command of the owner works in: the owner itself,
  // or the program chain of a menu's cell; null for anything else.
  static OPGCAbstract* ContextOf(OAction* owner);
  // The destination of a row of the destination table found by the
  // command's numbers or object name; null (after the message) when none.
  OAction* FindByNumber(OPGCAbstract* context, int32_t row, const C_NVCommand& command);
  OAction* FindByName(OPGCAbstract* context, int32_t row, const C_NVCommand& command);
  // The same by number without a message: null with `missing` set to the
  // message that tells what was not found.
  OAction* LookUpByNumber(OPGCAbstract* context, int32_t row, const C_NVCommand& command, MString& missing);
  // What the numbers of a command as it is read (GetCommand) name that its
  // place does not have, as the look-ups tell it ("No destination ( Title
  // No.9 )"): a title, part of title, program chain, program or cell, or
  // a video manager chain or a title set's title of a JumpSS or CallSS.
  // Empty when it names nothing missing.
  MString MissingDestination(const C_NVCommand& command);

  // The first menu language of the project's video manager; null when
  // none.
  static OLanguage* FirstManagerLanguage(ooObj* anyObject);
  // The rules of OCommand::CheckChildren (OCommandChecks.cpp).
  bool CheckDomainRules(const C_NVCommand& command);
  bool CheckSystemSpaceDestination(const C_NVCommand& command);
  bool CheckTimerDestination(const C_NVCommand& command);
  // The command as the disc gets it must lead somewhere its place has
  // (MissingDestination), and a link by sub-instruction to the Next, Prev
  // or Goup PGC needs that link of its chain; reported with the command's
  // text.
  bool CheckDestination();

  TZuzIDSwizzler<ooObj> mCommand;
  TZuzIDSwizzler<ooObj> mToAction;
};
