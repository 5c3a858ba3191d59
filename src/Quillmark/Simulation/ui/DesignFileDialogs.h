// CDesignFileDialogs: the asset designer's file chooser on the house's file
// dialogs (MFileDialogWin to open, MFileSaveDialogWin to save), shown
// modally over the active window with the designer's filters; the chosen
// path is the choice. The program's composition root hands it to the
// designers (the simulation's chooseFile service).
//
// Threads: the user-interface thread.
#pragma once

#include <vector>

#include "NewDataDesigner.h"

class CDesignFileDialogs : public IDesignFileChooser {
 public:
  bool ChooseFile(bool save, const std::vector<SFileFilter>& filters, MString& path) override;
};

// The process's chooser.
CDesignFileDialogs& DesignFileDialogs();
