// The project manager dialog.
#include "OpenScenarioDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "CommandIds.h"
#include "BrowserField.h"
#include "EntryField.h"
#include "IconListControl.h"
#include "InstanceLock.h"

namespace {

// Lets the user pick a project file and keeps one project manager per user in charge of raise
// requests. List clicks, typing and browsing all change the file field, and the Open button is
// recomputed from that field; accept checks it once more before the text becomes the result path.
// The constructor tries the lock, and the dialog that gets it also runs the local server that
// RaiseRunning in another program connects to.
constexpr char kRaiseRequest[] = "raise";
// Milliseconds, applied once to connecting and once to writing, so RaiseRunning can block its
// caller for about two seconds.
constexpr int kConnectTime = 1000;

}  // namespace

COpenScenarioDialog::COpenScenarioDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Project Manager"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Recent Scenarios"), this));
  mList = new CIconListControl(this);
  mList->setObjectName(QString::number(kRecentListId));
  mList->View(CIconListControl::kViewReport);
  mList->SetColumns({QStringLiteral("Scenario"), QStringLiteral("Path"), QStringLiteral("Status")});
  QTreeView* report = mList->GetReportView();
  report->header()->setStretchLastSection(false);
  report->setColumnWidth(0, 120);
  report->setColumnWidth(1, 240);
  report->setColumnWidth(2, 60);
  report->setSelectionMode(QAbstractItemView::SingleSelection);
  report->setSelectionBehavior(QAbstractItemView::SelectRows);
  report->setRootIsDecorated(false);
  report->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(mList, 1);
  mField = new CFileBrowserField(this);
  mField->setObjectName(QString::number(kFileFieldId));
  mField->AddFilter(QStringLiteral("Quillmark File(*.scn)"), QStringLiteral("*.scn"));
  mField->AddFilter(QStringLiteral("All Files (*.*)"), QStringLiteral("*.*"));
  mField->SetDefaultExtension(QStringLiteral("scn"));
  mField->AddListener(this);
  mField->InitializeButton();
  // The browse button sits beside the field, in the room kept for it.
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(mField);
  fieldRow->addSpacing(CFileBrowserField::kButtonWidth);
  layout->addLayout(fieldRow);
  auto* buttons = new QHBoxLayout;
  mOpen = new QPushButton(QStringLiteral("Open"), this);
  mOpen->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  mNew = new QPushButton(QStringLiteral("New..."), this);
  mImport = new QPushButton(QStringLiteral("New from Script..."), this);
  buttons->addWidget(mOpen);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(mNew);
  buttons->addWidget(mImport);
  layout->addLayout(buttons);
  connect(mOpen, &QPushButton::clicked, this, &COpenScenarioDialog::accept);
  // A typed path opens with Return, and Open follows what is typed.
  connect(mField, &QLineEdit::returnPressed, this, &COpenScenarioDialog::accept);
  // textEdited fires for the user's typing but not for setText, which is why SelectRow updates the
  // button itself.
  connect(mField, &QLineEdit::textEdited, this, [this] { UpdateOpenButton(); });
  connect(cancel, &QPushButton::clicked, this, &COpenScenarioDialog::reject);
  // done ends the dialog with the command id as its result and bypasses accept, so mPath is not
  // set on this way out or the next one.
  connect(mNew, &QPushButton::clicked, this, [this] { done(kCmdFileNew); });
  connect(mImport, &QPushButton::clicked, this, [this] { done(kCmdImportScript); });
  connect(report, &QTreeView::clicked, this, [this](const QModelIndex& index) { SelectRow(index.row()); });
  connect(report, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    SelectRow(index.row());
    // A row whose file is missing is selected by the double click, but the dialog stays open.
    if (mOpen->isEnabled()) accept();
  });
  mOpen->setEnabled(false);
  // Wide enough for the three columns.
  resize(480, 300);
  TakeLock();
}

COpenScenarioDialog::~COpenScenarioDialog() {
  // The destructor body runs before mLock is destroyed, so the server stops listening while the
  // lock is still held. As a child object it would otherwise outlive the lock and could overlap
  // with the server of the next holder.
  if (mServer) mServer->close();
}

QString COpenScenarioDialog::GetLockPath() {
  return QString::fromStdString(CInstanceLock::GetLockPath()) + QStringLiteral(" ProjectMgr");
}

QString COpenScenarioDialog::GetServerPath() { return GetLockPath() + QStringLiteral(".socket"); }

// The lock must come before the server: only its holder gets as far as removeServer, so the socket
// removed there is a leftover of an earlier run and not one that a live manager is using.
void COpenScenarioDialog::TakeLock() {
  mLock = std::make_unique<QLockFile>(GetLockPath());
  // Zero turns off expiry by age, since the lock is held for as long as the dialog object lives,
  // which may exceed the default limit.
  mLock->setStaleLockTime(0);
  // Zero means no waiting: a lock that cannot be had at once marks another manager as running, and
  // this dialog then works without a server.
  if (!mLock->tryLock(0)) {
    mLock.reset();
    mOtherRunning = true;
    return;
  }
  // The holder of the lock answers the raise requests of later managers.
  QLocalServer::removeServer(GetServerPath());
  mServer = new QLocalServer(this);
  mServer->setSocketOptions(QLocalServer::UserAccessOption);
  // If listening fails the lock is still kept, but raise requests go unanswered.
  if (!mServer->listen(GetServerPath())) return;
  connect(mServer, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so the queue is drained. Each socket
    // deletes itself when its peer disconnects.
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->readAll().startsWith(kRaiseRequest)) return;
        ++mRaiseRequests;
        // Best effort: a window manager may refuse to hand over the focus.
        showNormal();
        raise();
        activateWindow();
      });
    }
  });
}

// Uses blocking waits, so it needs no event loop. True means the request was written, not that the
// other window actually came forward.
bool COpenScenarioDialog::RaiseRunning() {
  QLocalSocket socket;
  socket.connectToServer(GetServerPath());
  if (!socket.waitForConnected(kConnectTime)) return false;
  socket.write(kRaiseRequest);
  const bool written = socket.waitForBytesWritten(kConnectTime);
  socket.disconnectFromServer();
  return written;
}

void COpenScenarioDialog::AddPath(const MString& path) { mPaths.push_back(path); }

// Rebuilds the list and mRowPaths together, so that a row number indexes both. Empty paths are
// skipped, so rows can differ from positions in mPaths: with "a", "" and "b", row 1 is "b", which
// is entry 2 of mPaths.
void COpenScenarioDialog::FillList() {
  mList->DeleteAllItems();
  mRowPaths.clear();
  for (const MString& path : mPaths) {
    if (path.IsEmpty()) continue;
    const QString full = QString::fromStdU16String(path.c_str());
    const QFileInfo file(full);
    const auto row = static_cast<int32_t>(mRowPaths.size());
    mList->InsertItem(row, file.completeBaseName(), row);
    mList->GetModel()->setData(mList->GetModel()->index(row, 1), full);
    // Existence is tested when the list is filled; the Open button does its own test later.
    mList->GetModel()->setData(mList->GetModel()->index(row, 2),
                               file.isFile() ? QStringLiteral("Exist") : QStringLiteral("Missing"));
    mRowPaths.push_back(path);
  }
}

void COpenScenarioDialog::SelectRow(int32_t row) {
  // An invalid model index has row -1 and is ignored here.
  if (row < 0 || row >= static_cast<int32_t>(mRowPaths.size())) return;
  mList->Select(row);
  const QString path = QString::fromStdU16String(mRowPaths[size_t(row)].c_str());
  mField->setText(path);
  // Passes the folder with a closing slash and no file name: "/home/u/a.scn" gives "/home/u/".
  mField->SetInitialFile(QFileInfo(path).absolutePath() + QLatin1Char('/'));
  UpdateOpenButton();
}

void COpenScenarioDialog::UpdateOpenButton() {
  const QString text = mField->text();
  // isFile is false for folders, so naming a directory leaves the button disabled.
  mOpen->setEnabled(!text.isEmpty() && QFileInfo(text).isFile());
}

bool COpenScenarioDialog::ListenToMessage(int32_t message, void*) {
  if (message != kMsgFieldChanged) return false;
  UpdateOpenButton();
  return true;
}

void COpenScenarioDialog::accept() {
  // Return in the field arrives here without passing through the button, and the file may have
  // vanished since the last check, so the state is computed afresh. When it fails, the dialog
  // stays open and mPath is unchanged.
  UpdateOpenButton();
  if (!mOpen->isEnabled()) return;
  mPath = MString(mField->text().toStdU16String());
  QDialog::accept();
}

void COpenScenarioDialog::showEvent(QShowEvent* event) {
  // Showing the dialog again keeps the rows it has; paths added after that appear only through
  // another FillList call.
  if (mList->GetItemCount() == 0) FillList();
  QDialog::showEvent(event);
}
