// The field rules of the single command view's set forms, without
// windows: which operand kinds the register-set form offers for an
// operation, what a Type 3 command asks of its set and compare parts (one
// immediate value at most; under "Set Compare LinkSIns" the compare reads
// the register the set writes), and what the stream form's boxes enable.
// The forms (ScenarioEditorUi) apply the answers to their controls.
#pragma once

#include <array>
#include <cstdint>

// The operand kinds of the register-set and compare forms, in the order of
// their radio groups.
enum : int32_t {
  kCmdOperandGPRM = 0,
  kCmdOperandSPRM = 1,
  kCmdOperandImmediate = 2,
  kCmdOperandKindCount = 3,
};

// The Type 3 form's types, in the order of its menu.
enum : int32_t {
  kType3SetCompareLinkSIns = 0,
  kType3CompareAndSetLinkSIns = 1,
  kType3CompareSetAndLinkSIns = 2,
};

// The general registers a compare's left menu lists.
inline constexpr int32_t kCmdGPRMCount = 16;

// The register-set form's operand choice under an operation.
struct SSetOperandChoice {
  std::array<bool, kCmdOperandKindCount> enabled{true, true, true};
  int32_t kind = kCmdOperandGPRM;  // the kind chosen after the rule
};

// The operation's rule (`operation` the operation menu's entry, "Assign"
// 0): "Exchange" takes a general register only; "Add" to "Random Value"
// take no system register, a chosen one giving way to a general register;
// the others take any operand. `kind` is the chosen kind.
SSetOperandChoice SetOperandChoiceOf(int32_t operation, int32_t kind);

// Two of the three Type 3 commands hold one immediate value only: when the
// part just chosen and the other part are both immediate, the other gives
// way to a general register. The other part's kind after the rule;
// `type3Type` is -1 outside a Type 3 command (no rule then).
int32_t Type3OtherOperandKind(int32_t type3Type, int32_t chosenKind, int32_t otherKind);

// The compare's left registers under a set target: a "Set Compare
// LinkSIns" command compares the register it sets, which is chosen and
// the only one offered; any other command (a Type 3 type, or -1 outside
// them) offers every register and keeps the choice (`selection` -1).
struct SCompareLeftChoice {
  std::array<bool, kCmdGPRMCount> enabled{};
  int32_t selection = -1;
};
SCompareLeftChoice CompareLeftChoiceOf(int32_t type3Type, int32_t target);

// The stream form (SetSTN): its operand and its four boxes as they are.
struct SStreamBoxes {
  bool immediate = true;
  bool angle = false;
  bool audio = false;
  bool subpicture = false;
  bool display = false;
};

// What the boxes ask of the form's fields.
struct SStreamFields {
  // A stream's box enables both of its menus (number and register).
  bool angleMenus = false;
  bool audioMenus = false;
  bool subpictureMenus = false;
  // "Display Subpicture" is a choice while a sub-picture stream number is
  // set: under "Immediate" with the sub-picture box checked (a register
  // names the stream without the display flag).
  bool displayEnabled = false;
  bool displayChecked = false;
};

// The fields after the boxes. `subpictureSet` says the sub-picture box has
// just been set (clicked, loaded or defaulted): an unchecked one then
// clears "Display Subpicture", a checked one under "Immediate" checks it.
// Otherwise, and under a register, the display box keeps its check for a
// return to "Immediate".
SStreamFields StreamFieldsOf(const SStreamBoxes& boxes, bool subpictureSet);
