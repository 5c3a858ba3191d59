// The "Multi-File Data" dialog.
#include "MultiFilePicker.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FileDialogWin.h"
#include "FileSpec.h"

// Collects video files into a file set while showing each accepted path as a row. The Add button
// leads to OnAdd, which asks ChooseFile for a path, offers it to the set and updates the list and
// the OK button. Rows are added only after the set has taken a file, so list and set keep the same
// order.
CMultiFilePicker::CMultiFilePicker(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Multi-File Data"));
  auto* layout = new QVBoxLayout(this);
  mList = new QTreeWidget(this);
  mList->setObjectName(QString::number(kListId));
  mList->setRootIsDecorated(false);
  mList->setColumnCount(1);
  mList->setHeaderLabels({QStringLiteral("Path")});
  mList->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mList->setColumnWidth(0, kPathColumnWidth);
  layout->addWidget(mList);

  auto* buttons = new QDialogButtonBox(this);
  // The action role keeps the dialog open after a click, so files can be added one after another.
  mAdd = buttons->addButton(QStringLiteral("Add..."), QDialogButtonBox::ActionRole);
  mAdd->setObjectName(QString::number(kAddId));
  mOk = buttons->addButton(QDialogButtonBox::Ok);
  mOk->setObjectName(QStringLiteral("1"));
  buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  connect(mAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &CMultiFilePicker::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CMultiFilePicker::reject);
  layout->addWidget(buttons);
  mOk->setEnabled(false);
  // The path column and the list's frame fit side by side.
  resize(kPathColumnWidth + 60, 260);
}

CMultiFilePicker::~CMultiFilePicker() = default;

MString CMultiFilePicker::ChooseFile() {
  MFileDialogWin dialog(this);
  dialog.AddFilter(u"video file (.mpv;.mpeg;.mps)", u"*.mpv;*.mpeg;*.mps");
  dialog.AddFilter(u"All files (*.*)", u"*.*");
  if (!dialog.Execute()) return MString();
  return dialog.GetFileSpec().GetFilePath();
}

void CMultiFilePicker::OnAdd() {
  const MString path = ChooseFile();
  if (path.IsEmpty()) return;
  // The set stays even when its first file is refused, so a non-null GetFiles does not prove that
  // it holds a file; the enabled OK button does.
  if (!mFiles) mFiles = std::make_unique<MFiles>();
  // Zero means that the set took the file.
  if (mFiles->AddVideoFile(MFileSpecWin(path)) != 0) return;
  auto* row = new QTreeWidgetItem(mList);
  row->setText(0, QString::fromStdU16String(path.c_str()));
  mOk->setEnabled(true);
}
