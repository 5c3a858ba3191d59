// The rules of the single command view that need no window: the twenty
// command kinds its kind menu offers and the form that edits each, which
// kinds a domain and a place allow, which kind and form load a navigation
// command, and which form call stores a kind. The view (ScenarioEditorUi)
// applies them to its menu and forms.
#pragma once

#include <array>
#include <cstdint>

class C_NVCommand;

// Domain of the commands' owner.
enum : int32_t {
  kCmdDomainManagerMenu = 1,  // video-manager menu
  kCmdDomainTitleSetMenu = 2,
  kCmdDomainTitle = 4,
  kCmdDomainFirstPlay = 8,
};

// Where the commands stand.
enum : int32_t {
  kCmdPlacePre = 1,
  kCmdPlacePost = 2,
  kCmdPlaceCell = 4,
  kCmdPlaceButton = 8,
};

// The entries of the kind menu, in menu order.
enum ECommandKind : int32_t {
  kKindNop = 0,
  kKindGoto = 1,
  kKindBreak = 2,
  kKindExit = 3,
  kKindJumpPGC = 4,
  kKindJumpProgram = 5,
  kKindJumpCell = 6,
  kKindJumpSubInstruction = 7,
  kKindJumpTitle = 8,
  kKindJumpPartOfTitle = 9,
  kKindJumpPartOfTitleInVTS = 10,
  kKindJumpSystemSpace = 11,
  kKindSetStreams = 12,
  kKindSetGPRM = 13,
  kKindChangeGPRMMode = 14,
  kKindSetHighlight = 15,
  kKindSetNavTimer = 16,
  kKindSetKaraoke = 17,
  kKindSetParental = 18,
  kKindType3 = 19,
  kCommandKindCount = 20,
};

// The entries of the link-part form's menu.
enum : int32_t {
  kSubLinkPGC = 0,
  kSubLinkProgram = 1,
  kSubLinkCell = 2,
  kSubLinkPartOfTitle = 3,
  kSubLinkSubInstruction = 4,
  kSubLinkCount = 5,
};

// The system-space form's targets, in menu order.
enum : int32_t {
  kSystemSpaceFirstPlay = 0,
  kSystemSpaceTitleMenu = 1,
  kSystemSpaceRootMenu = 2,
  kSystemSpaceSubpictureMenu = 3,
  kSystemSpaceAudioMenu = 4,
  kSystemSpaceAngleMenu = 5,
  kSystemSpacePartOfTitleMenu = 6,
  kSystemSpaceManagerPGC = 7,
  kSystemSpaceTargetCount = 8,
};

// The fifteen forms of the single view (none for "No Operation").
enum ECommandForm : int32_t {
  kFormNone = -1,
  kFormGoto = 0,
  kFormBreak,
  kFormLink,
  kFormJumpSS,
  kFormSetAAS,
  kFormJumpSIns,
  kFormSetGPRM,
  kFormChangeGPRM,
  kFormSetHighlight,
  kFormSetNavTimer,
  kFormSetKaraoke,
  kFormSetParental,
  kFormSubLinkMenu,
  kFormType3,
  kFormCompare,
  kCommandFormCount,
};

// Which of a form's loaders or storers a kind goes through: the form's own
// LoadCommand / StoreCommand, or one of the named variants of the Break,
// Link and system-space forms.
enum ECommandFormCall : int32_t {
  kCallNone = 0,  // no form ("No Operation")
  kCallCommand,
  kCallBreak,
  kCallExit,
  kCallLink,
  kCallJumpTT,
  kCallJumpVTS_TT,
  kCallJumpVTS_PTT,
  kCallJumpSS,
  kCallCallSS,
};

struct SCommandKindRoute {
  int32_t kind = kKindNop;  // the kind menu's entry
  ECommandForm form = kFormNone;
  ECommandFormCall call = kCallNone;
};

// The kind menu's text of an entry ("No Operation" ... "Type3 Command");
// null outside 0 to 19.
const char16_t* CommandKindName(int32_t kind);
// The form that edits an entry; kFormNone for "No Operation" and outside.
ECommandForm CommandKindForm(int32_t kind);

// What the kind menu and the forms offer in a domain and a place.
struct SCommandKindAvailability {
  std::array<bool, kCommandKindCount> kinds{};
  // The "Link" boxes of the Set GPRM and GPRM mode forms.
  bool linkBoxesShown = true;
  std::array<bool, kSubLinkCount> subLinks{};
  std::array<bool, kSystemSpaceTargetCount> systemSpaceTargets{};
};

// The availability in a domain and a place. canJumpToSystemSpace is false
// only when a destination context is set and its source may not call the
// system space.
SCommandKindAvailability EvaluateCommandKinds(int32_t domain, int32_t place, bool canJumpToSystemSpace);

// The entry and the loader of a command; false (route untouched) when its
// kind or code is none the view edits.
bool FindCommandKindRoute(const C_NVCommand& command, SCommandKindRoute& route);
// The form and storer of a selected entry in a domain; kCallNone for "No
// Operation" (the command becomes a NOP) and for an entry outside 0 to 19
// (nothing is written).
SCommandKindRoute StoreRouteOfKind(int32_t kind, int32_t domain);

// The destination names (CommandTargetList kinds) the Link form lists for
// an entry of the Link form, -1 for the other entries; and whether it shows
// its highlight-button controls.
int32_t LinkTargetKindOf(int32_t kind, int32_t domain);
bool LinkShowsHighlight(int32_t kind);
// The jump a title entry writes: JumpTT in the first-play and video-manager
// domains, JumpVTS_TT in the others; the system-space entry: CallSS in the
// title domain, JumpSS in the others.
ECommandFormCall TitleJumpCallOf(int32_t domain);
ECommandFormCall SystemSpaceCallOf(int32_t domain);
