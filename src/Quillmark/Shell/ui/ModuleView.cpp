// The base of the editor pages' module views.
#include "ModuleView.h"

#include "CommandIds.h"
#include "DocCommands.h"
#include "DummyCmdUI.h"
#include "ShellUiServices.h"
#include "ODefaultInfo.h"
#include "OProjectInfo.h"

// Keeps the project database for an editor page and turns three command ids into calls through the
// shell's service hooks. SetDatabase has to store a database first, because DoCommand does nothing
// while the pointer is null. Only the plain pointer is kept, and nothing here deletes it.
CModuleView::CModuleView(QWidget* parent) : CPlainWindow(parent) {}

CModuleView::~CModuleView() = default;

void CModuleView::SetDatabase(CZuzDatabaseBase* database, bool) { mDatabase = database; }

void CModuleView::ShowObject(ooObj*) {}

void CModuleView::DoCommand(uint32_t id) {
  SShellUiServices& hooks = ShellUiServices();
  if (!mDatabase) return;
  switch (id) {
    case kCmdDefaultSettings:
      // A hook may be unset, so each one is tested before it is called.
      if (hooks.showInPropertyWindow) hooks.showInPropertyWindow(ODefaultInfo::GetRoot(mDatabase));
      break;
    case kCmdProjectSettings:
      if (hooks.showInPropertyWindow) hooks.showInPropertyWindow(OProjectInfo::GetProjectInfo(mDatabase));
      break;
    case kCmdColorPalette:
      if (hooks.colorPalette) hooks.colorPalette(mDatabase, this);
      break;
    default:
      break;
  }
}

void CModuleView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  if (id == kCmdDefaultSettings || id == kCmdProjectSettings) {
    state.Enable(true);
    return;
  }
  // Color Palette takes this path too.
  CCommandProcess::UpdateCommandState(id, state);
}
