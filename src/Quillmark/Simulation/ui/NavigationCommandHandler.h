// CNavigationCommandHandler: makes the "Menu", "Title" and "Return"
// buttons of the simulation window's "Design Tools" bar text buttons. All
// handlers share one button map of three text-button entries (command id,
// text id) and a terminator; each reset of the bar copies this handler's
// ids into it and appends the three entries to the bar's map.
//
// Threads: the user-interface thread.
#pragma once

#include <QString>

#include <cstdint>

#include "CommandHandler.h"

class CNavigationCommandHandler : public CCommandHandler {
 public:
  // The window sets kCmdMenu, kCmdTitle, kCmdReturn ("Menu", "Title", "Return") and
  // the texts' ids 61446, 61447, 61448; placeholders 1, 2, 3 until then.
  uint32_t mCommandIds[3] = {1, 2, 3};
  uint32_t mTextIds[3] = {1, 2, 3};

  // With a bar: ResetButtonMap, then the three entries into the bar's map.
  void ResetSelf() override;
  // The ids into the shared map's entries, in order.
  virtual void ResetButtonMap();

  // The shared map: three text-button entries and the terminator.
  static const SToolBarMapEntry* GetButtonMap();
  // The texts of the three text ids ("Menu", "Title", "Return"); empty for
  // any other id.
  static QString GetButtonText(uint32_t textId);
};
