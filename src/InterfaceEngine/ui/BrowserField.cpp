// CFileBrowserField, CDirBrowserField and CFolderBrowser: the browse
// buttons, the dialogs and drops.
#include "BrowserField.h"

#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <string>

#include "FileQuery.h"

namespace {

QString BrowserText(const MString& text) { return QString::fromStdU16String(std::u16string(text.view())); }
MString FromQ(const QString& text) { return MString(reinterpret_cast<const char16_t*>(text.utf16())); }
bool IsEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// The button at the field's right edge in the parent's coordinates.
void PlaceBeside(QLineEdit* field, QToolButton* button) {
  if (button == nullptr) return;
  const QRect r = field->geometry();
  button->setGeometry(r.x() + r.width(), r.y(), CFileBrowserField::kButtonWidth, r.height());
}

QToolButton* MakeButton(QLineEdit* field) {
  auto* button = new QToolButton(field->parentWidget() != nullptr ? field->parentWidget() : field);
  button->setText(QStringLiteral("..."));
  button->setEnabled(true);
  PlaceBeside(field, button);
  button->show();
  return button;
}

}  // namespace

CFileBrowserField::CFileBrowserField(QWidget* parent) : QLineEdit(parent) {
  setAcceptDrops(true);
  InitializeButton();
}

CFileBrowserField::~CFileBrowserField() {
  if (mButton != nullptr && mButton->parent() != this) delete mButton.data();
}

void CFileBrowserField::InitializeButton() {
  if (mButton != nullptr) return;
  mButton = MakeButton(this);
  QObject::connect(mButton, &QToolButton::clicked, this, [this] { OnBrowse(); });
}

void CFileBrowserField::AddFilter(const QString& description, const QString& pattern) {
  mFilters.emplace_back(description, pattern);
}

int CBrowseFileDialog::RunModal(QFileDialog& dialog) {
  dialog.setDefaultSuffix(mDefaultExtension);
  return MFileDialogWin::RunModal(dialog);
}

std::unique_ptr<CBrowseFileDialog> CFileBrowserField::CreateDialog() {
  return std::make_unique<CBrowseFileDialog>(this);
}

void CFileBrowserField::OnBrowse() {
  const QString before = text();
  QString initial = mInitialFile.isEmpty() ? before : mInitialFile;
  if (!initial.isEmpty()) {
    const QFileInfo info(initial);
    if (info.isDir())
      initial = QDir(initial).absolutePath() + u'/';
    else if (!info.exists() && !(mSaving && info.dir().exists()))
      initial.clear();
  }
  std::unique_ptr<CBrowseFileDialog> dialog = CreateDialog();
  for (const auto& [description, pattern] : mFilters)
    dialog->AddFilter(FromQ(description).c_str(), FromQ(pattern).c_str());
  dialog->SetSelectedFilter(int32_t(mFilterIndex));
  dialog->SetDefaultExtension(mDefaultExtension);
  dialog->SetSaving(mSaving);
  dialog->SetFileSpec(MFileSpecWin(FromQ(initial)));
  if (dialog->ExecuteSelf()) setText(BrowserText(dialog->GetFileSpec().GetFilePath()));
  if (text() != before) BroadcastMessage(kMsgFieldChanged, this);
}

QString CFileBrowserField::GetDirectoryText() const {
  const QString t = text();
  const qsizetype cut = t.lastIndexOf(u'/');
  return cut < 0 ? QString() : t.left(cut + 1);
}

void CFileBrowserField::DropPaths(const std::vector<QString>& paths) {
  std::vector<MString> dropped;
  for (const QString& path : paths) dropped.push_back(FromQ(path));
  const CFileQuery query(dropped);
  const MString* first = query.GetPath(1);
  if (first == nullptr) return;
  setText(BrowserText(*first));
  BroadcastMessage(kMsgFieldChanged, this);
}

void CFileBrowserField::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CFileBrowserField::dropEvent(QDropEvent* event) {
  std::vector<QString> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile());
  DropPaths(paths);
  event->acceptProposedAction();
}

void CFileBrowserField::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  if (IsEnterKey(event)) BroadcastMessage(kMsgFieldChanged, this);
}

void CFileBrowserField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  BroadcastMessage(kMsgFieldChanged, this);
}

void CFileBrowserField::PlaceButton() { PlaceBeside(this, mButton); }

void CFileBrowserField::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceButton();
}

void CFileBrowserField::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceButton();
}

CDirBrowserField::CDirBrowserField(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  InitializeButton();
}

CDirBrowserField::~CDirBrowserField() {
  if (mButton != nullptr && mButton->parent() != this) delete mButton.data();
}

void CDirBrowserField::InitializeButton() {
  if (mButton != nullptr) return;
  mButton = MakeButton(this);
  QObject::connect(mButton, &QToolButton::clicked, this, [this] { OnBrowse(); });
}

QString CDirBrowserField::ChooseFolder(const QString& start) {
  return QFileDialog::getExistingDirectory(this, QString(), start, QFileDialog::ShowDirsOnly);
}

void CDirBrowserField::OnBrowse() {
  const QString before = text();
  const QString chosen = ChooseFolder(before);
  if (!chosen.isEmpty()) setText(chosen);
  if (text() != before) BroadcastMessage(kMsgFieldChanged, this);
}

void CDirBrowserField::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  if (IsEnterKey(event)) BroadcastMessage(kMsgFieldChanged, this);
}

void CDirBrowserField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  BroadcastMessage(kMsgFieldChanged, this);
}

void CDirBrowserField::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceBeside(this, mButton);
}

QString CFolderBrowser::ChooseFolder(QWidget* owner, const QString& title) {
  return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}

bool CFolderBrowser::Browse(QWidget* owner, const QString& title, QString& path) {
  const QString chosen = ChooseFolder(owner, title);
  if (chosen.isEmpty()) return false;
  path = chosen;
  return true;
}

bool CFolderBrowser::Browse(QLineEdit* field, const QString& title) {
  QString path;
  if (field == nullptr || !Browse(field->window(), title, path)) return false;
  field->setText(path);
  return true;
}
