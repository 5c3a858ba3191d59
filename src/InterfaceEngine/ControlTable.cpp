// The control state table of a dialog's rules.
#include "ControlTable.h"

const SControlState& CControlTable::At(int32_t id) const {
  static const SControlState kAbsent;
  auto it = mControls.find(id);
  return it == mControls.end() ? kAbsent : it->second;
}
