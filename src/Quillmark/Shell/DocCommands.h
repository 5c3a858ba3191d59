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

#include "MString.h"

// One editor command the document forwards, with its tool-tip or menu
// name (empty where the resources give none). Carry-only commands are
// forwarded to be carried out; their items' state is not asked for.
struct SForwardedCommand {
  uint32_t id;
  const char16_t* name;
  bool carryOnly;
};

// The forwarded editor commands in id order (Project Settings, 33064,
// among them).
const std::vector<SForwardedCommand>& GetForwardedCommands();
// The forwarded command of the id; null for any other id.
const SForwardedCommand* FindForwardedCommand(uint32_t id);

// Ids of the document's own commands.
inline constexpr uint32_t kCommandDefaultSettings = 33006;
inline constexpr uint32_t kCommandEncodeData = 33009;
inline constexpr uint32_t kCommandMultiplexTrack = 33030;
inline constexpr uint32_t kCommandMultiplexAll = 33031;
inline constexpr uint32_t kCommandProjectSettings = 33064;
inline constexpr uint32_t kCommandColorPalette = 33105;
inline constexpr uint32_t kCommandChangeColor = 33395;
inline constexpr uint32_t kCommandAc3Encoder = 33397;
inline constexpr uint32_t kCommandExportScript = 33401;
inline constexpr uint32_t kCommandMpeg2AudioInterleave = 33409;
inline constexpr uint32_t kCommandDataToPlaceHolder = 33412;
inline constexpr uint32_t kCommandPlaceHolderToData = 33414;
inline constexpr uint32_t kCommandTrackStreamSettings = 33415;
inline constexpr uint32_t kCommandReplaceDataPath = 33424;
inline constexpr uint32_t kCommandHelpContents = 33425;
inline constexpr uint32_t kCommandWebSite = 33318;
inline constexpr uint32_t kCommandNoAction = 33139;
inline constexpr uint32_t kCommandRunExplorer = 33141;
inline constexpr uint32_t kCommandSaveAsTemplate = 57611;
inline constexpr uint32_t kCommandSave = 57603;
inline constexpr uint32_t kCommandSaveAs = 57604;

// The error of "Encode Data" for a place holder (its name).
inline constexpr char16_t kPlaceHolderEncodeError[] =
    u"The data( %s ) is place holder data, ignore encoding.";
// The error of "AC-3 Encoder" when the encoder program cannot be started
// (its path).
inline constexpr char16_t kChoraleStartError[] = u"Cannot start the AC-3 encoder %s.";
