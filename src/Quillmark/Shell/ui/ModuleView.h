// CModuleView: the base of every editor page's module view. It is a plain
// window of the interface engine and the page's command processor: the
// document forwards the editor commands to the module view of the page
// shown, which passes them on to its child views (derived views override
// DoCommand and the state questions and call these for the ids they do
// not handle). Default Settings and Project Settings are enabled on every
// page whose view keeps this answer, and show the project's default
// settings and project information in the property window; Color Palette
// runs the colour palette editor for the page's project. The page view
// gives the view the project's database, and tells it when it is shown
// and hidden.
#pragma once

#include <cstdint>

#include "CommandProcess.h"
#include "DragWindow.h"

class CZuzDatabaseBase;
class ooObj;

class CModuleView : public CPlainWindow, public CCommandProcess {
 public:
  explicit CModuleView(QWidget* parent = nullptr);
  ~CModuleView() override;

  // Stores the database (null: no project); derived views load their root
  // objects from it. Refresh asks a view to bind the same database again
  // (the layout editor's view; the others ignore it).
  virtual void SetDatabase(CZuzDatabaseBase* database, bool refresh = false);
  CZuzDatabaseBase* GetDatabase() const { return mDatabase; }
  // The page view shows the view and then tells it; tells it before it
  // hides it. Nothing here.
  virtual void OnModuleActivated() {}
  virtual void OnModuleDeactivated() {}
  // Shows the object in the view (the track editor's, when the scenario
  // editor asks to edit a track); nothing here.
  virtual void ShowObject(ooObj* object);

  // kCmdDefaultSettings shows the default settings, kCmdProjectSettings the project information in the
  // property window, kCmdColorPalette runs the colour palette editor over this view;
  // nothing for other ids or without a project.
  void DoCommand(uint32_t id) override;
  // kCmdDefaultSettings and kCmdProjectSettings enabled; any other id as the command processor answers.
  void UpdateCommandState(uint32_t id, CDummyCmdUI& state) override;

 private:
  CZuzDatabaseBase* mDatabase = nullptr;
};
