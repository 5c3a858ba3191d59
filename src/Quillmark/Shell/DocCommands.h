// The project document's command routing. Object commands are answered
// first; then the document's command table: the editor commands it
// forwards to the command processor of the editor page shown (to carry
// them out and to bring their items up to date), and the commands it
// carries out itself, which work on the application-wide selection or on
// the whole project whatever page is shown. What those commands run that
// other parts of the program provide (dialogs, encoders, tasks) comes
// through the shell's services record (ShellServices.h).
#pragma once

#include <cstdint>
#include <vector>

#include "CommandIds.h"
#include "MString.h"

// One editor command the document forwards, with its tool-tip or menu
// name (empty where the resources give none). Carry-only commands are
// forwarded to be carried out; their items' state is not asked for.
struct SForwardedCommand {
  uint32_t id;
  const char16_t* name;
  bool carryOnly;
};

// The forwarded editor commands in id order (Project Settings, kCmdProjectSettings,
// among them).
const std::vector<SForwardedCommand>& GetForwardedCommands();
// The forwarded command of the id; null for any other id.
const SForwardedCommand* FindForwardedCommand(uint32_t id);

// The error of "Encode Data" for a place holder (its name).
inline constexpr char16_t kPlaceHolderEncodeError[] =
    u"The data( %s ) is place holder data, ignore encoding.";
// The error of "AC-3 Encoder" when the encoder program cannot be started
// (its path).
inline constexpr char16_t kChoraleStartError[] = u"Cannot start the AC-3 encoder %s.";
