/*
 * Works out which controls of the command forms are enabled, checked or chosen, from plain values
 * and with no state kept between calls. Each function builds a fresh answer from its arguments, so
 * a form has to ask again after a change.
 */
#include "CmdFormRules.h"

#include "NVCommand.h"

SSetOperandChoice SetOperandChoiceOf(int32_t operation, int32_t kind) {
  SSetOperandChoice choice;
  choice.kind = kind;
  // Menu entries run one below the SET_ codes: entry 0 is tested as code 1.
  const int32_t op = operation + 1;
  if (op == SET_SWP) {
    // Two registers change places: both must be general registers.
    choice.kind = kCmdOperandGPRM;
    choice.enabled[kCmdOperandSPRM] = false;
    choice.enabled[kCmdOperandImmediate] = false;
  } else if (op >= SET_ADD && op <= SET_RND) {
    // Only a system register gives way; an immediate operand stays chosen and enabled.
    if (kind == kCmdOperandSPRM) choice.kind = kCmdOperandGPRM;
    choice.enabled[kCmdOperandSPRM] = false;
  }
  return choice;
}

int32_t Type3OtherOperandKind(int32_t type3Type, int32_t chosenKind, int32_t otherKind) {
  if (type3Type < 0 || type3Type == kType3SetCompareLinkSIns) return otherKind;
  return chosenKind == kCmdOperandImmediate && otherKind == kCmdOperandImmediate ? kCmdOperandGPRM
                                                                                 : otherKind;
}

SCompareLeftChoice CompareLeftChoiceOf(int32_t type3Type, int32_t target) {
  SCompareLeftChoice choice;
  const bool tied = type3Type == kType3SetCompareLinkSIns;
  // When tied, target 5 leaves only register 5 enabled; a target outside 0 to 15 would leave none.
  for (int32_t r = 0; r < kCmdGPRMCount; ++r) choice.enabled[r] = !tied || r == target;
  if (tied) choice.selection = target;
  return choice;
}

SStreamFields StreamFieldsOf(const SStreamBoxes& boxes, bool subpictureSet) {
  SStreamFields fields;
  fields.angleMenus = boxes.angle;
  fields.audioMenus = boxes.audio;
  fields.subpictureMenus = boxes.subpicture;
  fields.displayChecked = boxes.display;
  // Copying the sub-picture box serves both cases: unchecked it clears the display box, checked
  // under "Immediate" it sets it.
  if (subpictureSet && (!boxes.subpicture || boxes.immediate)) fields.displayChecked = boxes.subpicture;
  fields.displayEnabled = boxes.immediate && boxes.subpicture;
  return fields;
}
