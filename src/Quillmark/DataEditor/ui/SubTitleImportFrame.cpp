// The subtitle import window.
#include "SubTitleImportFrame.h"

#include "SubtitleImportChoosers.h"
#include "WndScroller.h"

#include "SubtitleTextFile.h"

#include "OData.h"
#include "OSubTitle.h"
#include "OTrack.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"

#include "Messager.h"
#include "MessageAction.h"
#include "PropertyWindow.h"
#include "ThreadAction.h"
#include "ViewUtils.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The window now open, or null. The constructor sets it; closeEvent and the destructor clear it.
CSubTitleImportFrame* gSubTitleImportFrame = nullptr;

// The task hears of the window through this: a window closed after Cancel
// while its task still winds down is never reached.
class CSubTitleImportEnd : public ISubTitleImportOwner {
 public:
  void EndImport() override {
    // The frame is looked up at the moment of the call, so nothing happens when no window is open.
    if (CSubTitleImportFrame* frame = CSubTitleImportFrame::GetFrame()) frame->EndImport();
  }
};
// The task is given this static object instead of the frame, so its pointer stays valid however
// early the window is deleted.
CSubTitleImportEnd gSubTitleImportEnd;

QColor ImportFrameBrush(int index) {
  const uint32_t c = UViewUtils::PickColor(static_cast<Color_Brush>(index));
  return QColor(int(UViewColors::Red(c)), int(UViewColors::Green(c)), int(UViewColors::Blue(c)));
}

QString ImportFrameText(const MString& text) { return QString::fromUtf16(text.c_str(), text.GetLength()); }

void ImportFrameError(const MString& text) {
  CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
}

OData* VideoDataOf(OTrack* track) {
  // Null for a missing track, for a track that is not a video track and for one without video
  // data, so callers need a single test.
  return track && track->IsInstanceOf(kOVideoTrackClassId) ? dynamic_cast<OData*>(track->GetVideoData())
                                                           : nullptr;
}

}  // namespace

// ---- the file view ---------------------------------------------------------------------------------------

CSubTitleFileView::CSubTitleFileView(CSubTitleFilePaneView* pane, CSubTitleImportFrame* frame)
    : QWidget(pane), mFrame(frame) {
  resize(300, 860);
  mLabel = new QLabel(QStringLiteral("Stream"), this);
  mLabel->move(2, 2);
  mGroup = new QButtonGroup(this);
  // Rows count from 1 while the arrays and the control ids count from 0: row 1 uses index 0 and
  // the id kRadioId, row 5 uses index 4 and kRadioId + 4.
  for (int n = 1; n <= kSubtitleImportRowCount; ++n) {
    const size_t i = size_t(n - 1);
    const int y = RowTop(n);
    mRadios[i] = new QRadioButton(QString::number(n), this);
    mRadios[i]->setObjectName(QString::number(kRadioId + n - 1));
    mRadios[i]->setGeometry(10, y, 40, 20);
    mGroup->addButton(mRadios[i], kRadioId + n - 1);
    mButtons[i] = new QPushButton(QStringLiteral("File Path"), this);
    mButtons[i]->setObjectName(QString::number(kFilePathId + n - 1));
    mButtons[i]->setGeometry(50, y, 65, 20);
    // The row number is captured by value, since the loop variable is gone by the time the button
    // is clicked.
    connect(mButtons[i], &QPushButton::clicked, this, [this, n] { OnFilePath(n); });
    mPaths[i] = new QLineEdit(this);
    mPaths[i]->setObjectName(QString::number(kPathFieldId + n - 1));
    mPaths[i]->setReadOnly(true);
    mPaths[i]->setGeometry(120, y, 160, 20);
  }
  mRadios[0]->setChecked(true);
  // idClicked comes only from a user's click. Checking a radio in code, as above and in
  // OnFilePath, does not call OnStream.
  connect(mGroup, &QButtonGroup::idClicked, this, [this](int id) { OnStream(id - kRadioId + 1); });
}

int CSubTitleFileView::GetCheckedRow() const {
  const int id = mGroup->checkedId();
  // Qt reports -1 when no button is checked, which becomes row 0, a number no row has.
  return id < 0 ? 0 : id - kRadioId + 1;
}

void CSubTitleFileView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The 140 is the field's left edge of 120 plus a margin of 20: a width of 300 gives 160, the
  // width set in the constructor. Below 160 the field stays at 20.
  for (QLineEdit* path : mPaths) path->resize(std::max(20, width() - 140), 20);
}

void CSubTitleFileView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ImportFrameBrush(21));
}

// Fills one row from a chosen list: the file is opened first, then an image folder is asked for
// where the format needs one, and only then is the row changed. A cancelled choice or an
// unreadable file therefore leaves the row's earlier entry as it was. Rows cannot be changed while
// an import runs.
void CSubTitleFileView::OnFilePath(int n) {
  if (!CSubtitleImportRows::IsRow(n) || mFrame->GetState().IsImporting()) return;
  MString path;
  if (!ChooseSubtitleList(this, u"sub title file (.sst)", MString(), path)) return;
  std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(path.c_str());
  if (!reader) {
    MString text;
    text.Format(u"Can't open subtitle file(%s) or this file is not subtitle file.", path);
    ImportFrameError(text);
    CMessageAction::Inform(nullptr, u"-----------------------------------------------------",
                           kMessageTargetDefault);
    return;
  }
  // Format 2 lists name their image folder themselves.
  MString folder;
  const subtitle_kind_t kind = reader->GetKind();
  if (kind == kSubtitleFormat3 || kind == kSubtitleHouse)
    ChooseSubtitleImageFolder(this, MString(u"Select directory including the sub-picture image file."),
                              folder);

  SSubtitleImportRow& row = mRows.Row(n);
  GetPathField(n)->setText(ImportFrameText(path));
  GetRadio(n)->setChecked(true);
  row.path = path;
  row.imageFolder = folder;
  OTrack* track = mFrame->GetTrack();
  // The row may hold settings from an earlier choice; they are given up before the new ones take
  // their place.
  DiscardSubtitleSettings(row);
  // Without a track the settings are made with no database, and the resolution and drop type come
  // from the getters' own defaults.
  row.settings = NewSubtitleSettings(track ? track->GetDatabase() : nullptr, mFrame->GetResolution(),
                                     mFrame->GetDropType(), folder, true);
  CPropertyWindow::ShowObject(row.settings.Get());
  if (!row.settings || !reader->InitFromSubTitle(*row.settings)) {
    MString text;
    text.Format(u"***** ID = %d ERROR *****", n);
    ImportFrameError(text);
    // Field and row are emptied together, so the window does not show a path that the row no
    // longer has.
    GetPathField(n)->clear();
    row.path = MString();
  }
}

void CSubTitleFileView::OnStream(int n) {
  if (!CSubtitleImportRows::IsRow(n)) return;
  // A row without settings leaves the property window as it is.
  if (OSubTitle* settings = mRows.Row(n).settings.Get()) CPropertyWindow::ShowObject(settings);
}

// ---- the panes -------------------------------------------------------------------------------------------

CSubTitleFilePaneView::CSubTitleFilePaneView(QWidget* parent, CSubTitleImportFrame* frame) : QWidget(parent) {
  resize(300, 100);
  mScroller = new CWndScroller(this);
  mScroller->setFrameShape(QFrame::NoFrame);
  mFileView = new CSubTitleFileView(this, frame);
  mScroller->SetContent(mFileView, false);
  // One scroll step moves by exactly one row.
  mScroller->SetLineSteps(CSubTitleFileView::kRowStep, CSubTitleFileView::kRowStep);
}

void CSubTitleFilePaneView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The scroller is sized first because the rows take their width from its viewport; the bars are
  // updated last, once the content has its new size.
  mScroller->setGeometry(rect());
  // The rows stretch with the pane; the height stays the 32 rows'.
  mFileView->resize(std::max(300, mScroller->viewport()->width()), mFileView->height());
  mScroller->UpdateBars();
}

CSubTitleMessageView::CSubTitleMessageView(QWidget* parent, CSubTitleImportFrame* frame)
    : QWidget(parent), mFrame(frame) {
  resize(300, 40);
  mStart = new QPushButton(QStringLiteral("Start"), this);
  mStart->setObjectName(QStringLiteral("10000"));
  mCancel = new QPushButton(QStringLiteral("Cancel"), this);
  mCancel->setObjectName(QStringLiteral("10001"));
  mClose = new QPushButton(QStringLiteral("Close"), this);
  mClose->setObjectName(QStringLiteral("10002"));
  connect(mStart, &QPushButton::clicked, this, [this] { mFrame->StartImport(); });
  connect(mCancel, &QPushButton::clicked, this, [this] { mFrame->CancelImport(); });
  connect(mClose, &QPushButton::clicked, this, [this] { mFrame->CloseWindow(); });
  // A fresh state gives the buttons their first visibility, before any import has run.
  ShowState(CSubTitleImportState());
}

void CSubTitleMessageView::ShowState(const CSubTitleImportState& state) {
  mStart->setVisible(state.ShowsStart());
  mCancel->setVisible(state.ShowsCancel());
  mClose->setVisible(state.ShowsClose());
}

void CSubTitleMessageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Start and Cancel share one place, so ShowState alone decides which of them the user sees
  // there.
  mStart->setGeometry(10, height() - 40, 80, 30);
  mCancel->setGeometry(10, height() - 40, 80, 30);
  mClose->setGeometry(100, height() - 40, 80, 30);
}

void CSubTitleMessageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ImportFrameBrush(21));
}

// ---- the frame -------------------------------------------------------------------------------------------

CSubTitleImportFrame::CSubTitleImportFrame(QWidget* parent) : CFancyFrame(parent) {
  gSubTitleImportFrame = this;
  // Qt must not delete the window on close, because closeEvent schedules the deletion itself.
  setAttribute(Qt::WA_DeleteOnClose, false);
  SetProfileSection(QStringLiteral("SubPicWindow"));
  mSplitter = new QWidget(this);
  setCentralWidget(mSplitter);
  mFilePane = new CSubTitleFilePaneView(mSplitter, this);
  mMessagePane = new CSubTitleMessageView(mSplitter, this);
}

CSubTitleImportFrame::~CSubTitleImportFrame() {
  // After a close the deletion is still queued, and Show may have made a new window by then; the
  // test keeps the pointer to that newer one.
  if (gSubTitleImportFrame == this) gSubTitleImportFrame = nullptr;
  // The panes are child widgets and still exist here. Rows that RunImport marked as imported are
  // left out of the discard.
  GetFileView()->GetRows().DiscardUnimported();
}

CSubTitleImportFrame* CSubTitleImportFrame::GetFrame() { return gSubTitleImportFrame; }

// One window serves all calls: an open one is raised and given the new track and data, while its
// rows stay as they are. The parent counts only when the window is made.
CSubTitleImportFrame* CSubTitleImportFrame::Show(OTrack* track, ooObj* data, QWidget* parent) {
  CSubTitleImportFrame* frame = gSubTitleImportFrame;
  if (!frame) {
    frame = new CSubTitleImportFrame(parent);
    // With a parent the widget would otherwise be embedded in it; the flag makes it a window of
    // its own.
    frame->setWindowFlag(Qt::Window);
    frame->Create(QStringLiteral("Subtitle Import"), QRect(600, 400, 340, 420));
    frame->setWindowTitle(QStringLiteral("Subtitle Import"));
  }
  frame->mTrack = track;
  frame->mData = data;
  frame->show();
  frame->raise();
  return frame;
}

OTrack* CSubTitleImportFrame::GetTrack() const { return mTrack.Get(); }

ooObj* CSubTitleImportFrame::GetData() const { return mData.Get(); }

CSubTitleFileView* CSubTitleImportFrame::GetFileView() const { return mFilePane->GetFileView(); }

void CSubTitleImportFrame::resizeEvent(QResizeEvent* event) {
  CFancyFrame::resizeEvent(event);
  LayOutPanes();
}

void CSubTitleImportFrame::LayOutPanes() {
  const QRect area = mSplitter->rect();
  // The message pane keeps its fixed height at the bottom and the file pane gets the rest. In an
  // area lower than that height the split is 0, and the message pane takes everything.
  const int split = std::max(0, area.height() - kMessagePaneHeight);
  mFilePane->setGeometry(0, 0, area.width(), split);
  mMessagePane->setGeometry(0, split, area.width(), area.height() - split);
}

// Asks the data given to Show, then the track's video data, then the track itself; with none of
// them the result is a default timecode with the NTSC frame type.
CTimecode CSubTitleImportFrame::GetStartTime() {
  OTrack* track = mTrack.Get();
  auto* data = dynamic_cast<OData*>(mData.Get());
  if (!data) data = VideoDataOf(track);
  CTimecode start;
  int32_t resolution = kResolutionNTSC;
  if (data) {
    start = data->GetStartTime();
    resolution = data->GetResolution();
  } else if (track) {
    start = track->GetVideoOffset();
    resolution = track->GetResolution();
  }
  // Set last, since the assignments above replace the whole timecode. NTSC counts 30 frames, any
  // other resolution 25.
  start.SetFrameType(resolution == kResolutionNTSC ? kFrameType30 : kFrameType25);
  return start;
}

int32_t CSubTitleImportFrame::GetResolution() {
  if (OData* video = VideoDataOf(mTrack.Get())) return video->GetResolution();
  return mTrack ? mTrack->GetResolution() : kResolutionNTSC;
}

// The order is the data given to Show, the track's video data, the track, and non-drop when there
// is none.
int32_t CSubTitleImportFrame::GetDropType() {
  if (auto* data = dynamic_cast<OData*>(mData.Get())) return data->GetDropType();
  if (OData* video = VideoDataOf(mTrack.Get())) return video->GetDropType();
  return mTrack ? mTrack->GetDropType() : kNonDrop;
}

// Asks for confirmation, switches the buttons, then adds the streams and starts the task. When
// either step fails, EndImport resets the window here; when both succeed, the state stays on
// importing until the task reports its end or the user cancels.
void CSubTitleImportFrame::StartImport() {
  if (mState.IsImporting()) return;
  CSelector selector;
  selector.SetPrompt(
      u"This may take a while to complete, please be patient. Are you sure you want to proceed?");
  selector.AddItem(u"Yes");
  selector.AddItem(u"No");
  selector.SetRespond(u"Yes");
  if (!selector.Execute() || selector.GetRespond() != MString(u"Yes")) return;
  mState.Start();
  mMessagePane->ShowState(mState);
  // The second call is skipped when the first fails, so no task is made without prepared streams.
  if (!PrepareStreams() || !RunImport()) EndImport();
}

bool CSubTitleImportFrame::PrepareStreams() {
  OTrack* track = mTrack.Get();
  if (!track) {
    ImportFrameError(MString(u"No subtitle file is specified."));
    return false;
  }
  return AddWindowSubPicStreams(*track, GetFileView()->GetRows());
}

bool CSubTitleImportFrame::RunImport() {
  OTrack* track = mTrack.Get();
  if (!track) return false;
  auto* task = new CEncodeSubTitleThread(&gSubTitleImportEnd, true);
  if (!FillWindowImportTask(*task, *track, GetFileView()->GetRows(), GetStartTime())) {
    // The task has not been handed to Execute yet, so it still belongs to this method.
    delete task;
    return false;
  }
  // Set before Execute, so that an end reported during the call clears the pointer and is not
  // followed by a stale assignment.
  mTask = task;
  if (!task->Execute()) {
    mTask = nullptr;
    return false;
  }
  // Marked only after the task has started; the destructor discards the rows that are not marked.
  GetFileView()->GetRows().MarkImported();
  return true;
}

// Reached from the finished task, from a failed start and from CancelImport, so it may run twice
// for one import.
void CSubTitleImportFrame::EndImport() {
  mTask = nullptr;
  mState.End();
  mMessagePane->ShowState(mState);
}

void CSubTitleImportFrame::CancelImport() {
  if (!mState.IsImporting()) return;
  // The task may have ended already, its end still queued.
  CThreadAction* tasks = CThreadAction::GetThreadAction();
  // Only a task still listed as running or waiting is told to stop; a pointer to one that has
  // already ended is not followed.
  if (mTask && (tasks->FindRunningThread(mTask) || tasks->FindWaitingThread(mTask))) mTask->Kill();
  // The window is ready again at once, without waiting for the task to wind down.
  EndImport();
  CMessageAction::Inform(nullptr, u"Stop", kMessageTargetDefault);
}

bool CSubTitleImportFrame::CloseWindow() {
  // The same test stands in closeEvent, which also covers closing by the window's own controls.
  // Testing here first lets the method return false without calling close.
  if (mState.IsImporting()) {
    ImportFrameError(MString(u"Can't close. Now importing subtitle."));
    return false;
  }
  close();
  return true;
}

void CSubTitleImportFrame::closeEvent(QCloseEvent* event) {
  if (mState.IsImporting()) {
    ImportFrameError(MString(u"Can't close. Now importing subtitle."));
    // Ignoring the event keeps the window open.
    event->ignore();
    return;
  }
  CFancyFrame::closeEvent(event);
  // Show makes a new window next time.
  if (gSubTitleImportFrame == this) gSubTitleImportFrame = nullptr;
  // The window is still handling its own event, so it can be deleted only after control returns to
  // the event loop.
  deleteLater();
}
