// The navigation buttons' handler. See NavigationCommandHandler.h.
#include "NavigationCommandHandler.h"

#include "QuillmarkToolBar.h"
#include "ToolBarButtons.h"

namespace {

// Writes this handler's command and text ids into one static map of text-button entries and adds
// these to the tool bar. The map holds the ids of the handler that wrote last, so ResetSelf fills
// it again right before each AddButtonsMap call.
constexpr int kNavigationButtons = 3;

SToolBarMapEntry* SharedMap() {
  static SToolBarMapEntry map[kNavigationButtons + 1] = {
      {&CToolBarTextButton::CreateButton, 0, 0, {0, 0, 0, 0, 0}},
      {&CToolBarTextButton::CreateButton, 0, 0, {0, 0, 0, 0, 0}},
      {&CToolBarTextButton::CreateButton, 0, 0, {0, 0, 0, 0, 0}},
      {}};
  return map;
}

}  // namespace

void CNavigationCommandHandler::ResetSelf() {
  // Without a bar the shared map is left alone too, and keeps the ids it had.
  if (!mToolBar) return;
  ResetButtonMap();
  mToolBar->AddButtonsMap(SharedMap(), kNavigationButtons);
}

void CNavigationCommandHandler::ResetButtonMap() {
  SToolBarMapEntry* map = SharedMap();
  for (int i = 0; i < kNavigationButtons; ++i) {
    map[i].commandId = mCommandIds[i];
    map[i].data[0] = mTextIds[i];
  }
}

const SToolBarMapEntry* CNavigationCommandHandler::GetButtonMap() { return SharedMap(); }

QString CNavigationCommandHandler::GetButtonText(uint32_t textId) {
  switch (textId) {
    case 61446:
      return QStringLiteral("Menu");
    case 61447:
      return QStringLiteral("Title");
    case 61448:
      return QStringLiteral("Return");
    default:
      return QString();
  }
}
