// CQuillmarkAboutDialog: the modal about box, titled by the caller, with
// the product's name and version above the list of the module files the
// program has loaded, and an OK button.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

#include "MString.h"

class QListWidget;

class CQuillmarkAboutDialog : public QDialog {
 public:
  CQuillmarkAboutDialog(QWidget* parent, const QString& title, const std::vector<MString>& modules);

  QListWidget* GetModuleList() const { return mModules; }

 private:
  QListWidget* mModules;
};
