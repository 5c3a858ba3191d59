// The about box.
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "VersionControl.h"

// Builds the whole about box once, in the constructor. The list is made in the initialiser so that
// the loop can fill it with the module names, converted through UTF-8, before it joins the layout.
// The dialog owns its widgets, and OK ends it through accept.
CQuillmarkAboutDialog::CQuillmarkAboutDialog(QWidget* parent, const QString& title,
                                             const std::vector<MString>& modules)
    : QDialog(parent), mModules(new QListWidget(this)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QString("Quillmark %1.%2.%3").arg(kMajorVersion).arg(kMinorVersion).arg(kBugFixVersion), this));
  layout->addWidget(new QLabel("Modules loaded:", this));
  for (const MString& module : modules) mModules->addItem(QString::fromStdString(module.ToUtf8()));
  layout->addWidget(mModules);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(420, 480);
}
