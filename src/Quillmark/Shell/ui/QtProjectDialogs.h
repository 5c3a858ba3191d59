// CQtProjectDialogs: the dialogs of the project commands on Qt: the
// project manager, the open and save dialogs of a project file and the
// preference dialog, over the main window. Installed while it lives.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ProjectCommands.h"

class CQtProjectDialogs : public IQuillmarkProjectDialogs {
 public:
  CQtProjectDialogs();
  ~CQtProjectDialogs() override;
  CQtProjectDialogs(const CQtProjectDialogs&) = delete;
  CQtProjectDialogs& operator=(const CQtProjectDialogs&) = delete;

  int32_t RunProjectManager(const std::vector<MString>& paths, MString& chosen) override;
  bool IsProjectManagerRunning() override;
  void RaiseProjectManager() override;
  MString AskOpenPath(const MString& folder) override;
  MString AskNewProjectPath(const MString& folder) override;
  bool EditPreferences(SQuillmarkPreferences& preferences) override;

 private:
  IQuillmarkProjectDialogs* mPrevious;
};
