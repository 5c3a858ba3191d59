// The command interface of the editor views.
#include "CommandProcess.h"

#include "DummyCmdUI.h"

// Supplies the do-nothing defaults, with UpdateCommandState turning the answers of the two
// overridable queries into the item's state, asking for the check only when enabled.
CCommandProcess::~CCommandProcess() = default;

void CCommandProcess::DoCommand(uint32_t) {}

void CCommandProcess::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  const bool enabled = IsCommandEnabled(id);
  state.Enable(enabled);
  if (enabled) state.SetCheck(IsCommandChecked(id) ? 1 : 0);
}

bool CCommandProcess::IsCommandEnabled(uint32_t) { return false; }

bool CCommandProcess::IsCommandChecked(uint32_t) { return false; }
