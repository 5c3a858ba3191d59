// CCommandProcess: the command interface of every editor view. The project
// document forwards an editor command to the command processor of the page
// shown, both to carry it out and to bring its menu item or button up to
// date; a module view passes what it does not handle on to its child views.
// The base carries out nothing and enables nothing.
#pragma once

#include <cstdint>

class CDummyCmdUI;

class CCommandProcess {
 public:
  CCommandProcess() = default;
  CCommandProcess(const CCommandProcess&) = delete;
  CCommandProcess& operator=(const CCommandProcess&) = delete;
  virtual ~CCommandProcess();

  // Carries the command out; nothing here.
  virtual void DoCommand(uint32_t id);
  // Enables the item when IsCommandEnabled says so, else disables it; an
  // enabled item is then checked exactly when IsCommandChecked says so. A
  // disabled item keeps its check mark.
  virtual void UpdateCommandState(uint32_t id, CDummyCmdUI& state);
  virtual bool IsCommandEnabled(uint32_t id);  // false
  virtual bool IsCommandChecked(uint32_t id);  // false
};
