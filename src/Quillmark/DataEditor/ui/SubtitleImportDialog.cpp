// The subtitle import dialog and its file rows.
#include "SubtitleImportDialog.h"

#include "SubtitleImportChoosers.h"
#include "WndScroller.h"

#include "EncodeSubTitleThread.h"
#include "SubtitleTextFile.h"

#include "NewTrackDesigner.h"
#include "SimpleObjectEditViews.h"

#include "OData.h"
#include "OSubPic.h"
#include "OSubTitle.h"
#include "OTrack.h"

#include "AskUser.h"
#include "MessageAction.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Lets the author give each row a subtitle list, look through its records with a preview, and
// start encoding all filled rows on OK. A changed or focused path field calls Load, which has the
// dialog read the list, fill the record list and preview the first record. The reader, the record
// list and the icons belong to the row loaded last, while mRows and mLoaded keep a state for each
// row. OnOK needs each filled row loaded; it then makes the streams and starts the task, in that
// order. Rows count from 0 here but from 1 in mRows, hence the many "row + 1".
QString DialogText(const MString& text) { return QString::fromUtf16(text.c_str(), text.GetLength()); }
MString DialogString(const QString& text) { return MString(reinterpret_cast<const char16_t*>(text.utf16())); }

void DialogError(const MString& text) { CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault); }

MString DialogNumber(const char* format, unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return MString::FromUtf8(text);
}

// The five status pictures: in order, starts too early, overlaps the one
// before, ends before it starts, and one the list does not use.
QIcon OrderIcon(int index) {
  // `index` is not checked: it must be 0 to 4, as it picks the colour directly. Every picture but
  // the first also gets a white exclamation mark.
  static const QColor colours[5] = {QColor(0, 160, 0), QColor(220, 0, 0), QColor(230, 130, 0),
                                    QColor(200, 180, 0), QColor(128, 128, 128)};
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.setBrush(colours[index]);
  painter.drawEllipse(2, 2, 11, 11);
  if (index != 0) {
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(8, 5, 8, 9);
    painter.drawPoint(8, 11);
  }
  return QIcon(picture);
}

// The record of a list item.
constexpr int kRecordRole = Qt::UserRole;

// The preview's edit view: the sub-picture's properties.
class CSubtitlePreviewEditView : public CNewSimpleObjectEditView {
 public:
  explicit CSubtitlePreviewEditView(QWidget* parent = nullptr)
      : CNewSimpleObjectEditView(parent, CSubtitleImportDialog::kSubPicClassId, u"No Subpicture Present",
                                 50404) {}
};

}  // namespace

// ---- the rows --------------------------------------------------------------------------------------------

CSubtitleImportDialogFileList::CSubtitleImportDialogFileList(CSubtitleImportDialog* owner, QWidget* parent)
    : QWidget(parent), mOwner(owner) {
  // Each lambda captures its own row, so one Load and one Browse serve all the rows. Field names
  // go up by two and button names by one: row 3 has kFieldId + 6 and kButtonId + 3.
  for (int row = 0; row < kSubtitleImportRowCount; ++row) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::number(kFieldId + 2 * row));
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this, row] { Load(row); });
    auto* button = new QToolButton(this);
    button->setObjectName(QString::number(kButtonId + row));
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, [this, row] { Browse(row); });
    mFields[size_t(row)] = field;
    mButtons[size_t(row)] = button;
  }
  // A provisional width; the dialog lays the rows out again once it knows its scroller's.
  LayOutRows(400);
}

MString CSubtitleImportDialogFileList::GetPath(int row) const { return DialogString(GetField(row)->text()); }

// The field takes four fifths of the width and the button at most 30 pixels of the rest. At 400
// the field is 320 wide and the button starts at 322 with its full 30; at 100 they are 80 and 82,
// leaving the button 18.
void CSubtitleImportDialogFileList::LayOutRows(int width) {
  const int field = width * 4 / 5;
  for (int row = 0; row < kSubtitleImportRowCount; ++row) {
    const int y = row * kRowHeight;
    mFields[size_t(row)]->setGeometry(0, y + 1, field, kRowHeight - 2);
    mButtons[size_t(row)]->setGeometry(field + 2, y + 1, std::min(30, width - field - 2), kRowHeight - 2);
  }
  resize(width, kRowHeight * kSubtitleImportRowCount);
}

void CSubtitleImportDialogFileList::Browse(int row) {
  mCurrent = row;
  MString path;
  if (!ChooseSubtitleList(this, u"Sub title file (.sst)", GetPath(row), path)) return;
  // Setting the text is what loads the list, through textChanged, so Load is not called here.
  // Choosing the path already in the field changes nothing and loads nothing.
  GetField(row)->setText(DialogText(path));
}

// Focus on a field reloads its row, so that the record list, labels and preview follow the row
// being edited. The event is passed on, as the field still has to handle its own focus.
bool CSubtitleImportDialogFileList::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    for (int row = 0; row < kSubtitleImportRowCount; ++row)
      if (object == mFields[size_t(row)]) Load(row);
  return QWidget::eventFilter(object, event);
}

void CSubtitleImportDialogFileList::Load(int row) {
  mCurrent = row;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The folder goes by reference: LoadSubtitleFile may fill it with the author's choice or empty
  // it.
  mOwner->LoadSubtitleFile(row, GetPath(row), GetImageFolder(row));
  QApplication::restoreOverrideCursor();
}

// ---- the dialog ------------------------------------------------------------------------------------------

CSubtitleImportDialog::CSubtitleImportDialog(OTrack* track, QWidget* parent)
    : QDialog(parent), mTrack(track) {
  setWindowTitle(QStringLiteral("Subtitle Import"));
  setModal(true);
  resize(960, 640);

  // The preview: the designer's view at half size, centred at the top of
  // its place, and the edit view below.
  const QRect designPlace(10, 10, 380, 260), editPlace(10, 280, 380, 300);
  mDesigner = std::make_unique<CNewTrackDesigner>();
  mDesigner->SetHalfSize(true);
  mDesignView = CNewTrackDesigner::CreateDesignView(mDesigner.get(), this);
  if (mDesignView) {
    // Half the display size matches SetHalfSize above. A 720 x 480 display gives a 360 x 240 view
    // at x = 10 + (380 - 360) / 2 = 20.
    const int w = mDesigner->GetDisplayWidth() / 2, h = mDesigner->GetDisplayHeight() / 2;
    mDesignView->setGeometry(designPlace.x() + (designPlace.width() - w) / 2, designPlace.y(), w, h);
    mDesignView->show();
  }
  mDesigner->SetContent(track);
  mEditView = CNewObjectEditView::MakeHidden<CSubtitlePreviewEditView>(this, editPlace);
  mEditView->SetDesigner(mDesigner.get());
  mEditView->show();

  mScroller = new CWndScroller(this);
  mScroller->setGeometry(400, 10, 550, 200);
  mScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mFileList = new CSubtitleImportDialogFileList(this, nullptr);
  mScroller->setFrameShape(QFrame::NoFrame);
  // The scroll bar's width is taken off first, so that it does not cover the "..." buttons.
  mFileList->LayOutRows(mScroller->width() - mScroller->verticalScrollBar()->sizeHint().width());
  mScroller->SetContent(mFileList, true);
  mScroller->SetLineSteps(CSubtitleImportDialogFileList::kRowHeight,
                          CSubtitleImportDialogFileList::kRowHeight);

  mRowField = new QLineEdit(this);
  mRowField->setReadOnly(true);
  mRowField->setGeometry(400, 220, 40, 22);
  mPathField = new QLineEdit(this);
  mPathField->setReadOnly(true);
  mPathField->setGeometry(445, 220, 395, 22);
  mCountField = new QLineEdit(this);
  mCountField->setReadOnly(true);
  mCountField->setGeometry(845, 220, 105, 22);

  mRecordList = new QTreeWidget(this);
  mRecordList->setGeometry(400, 250, 550, 300);
  mRecordList->setRootIsDecorated(false);
  mRecordList->setColumnCount(4);
  mRecordList->setHeaderLabels({QStringLiteral("SP"), QStringLiteral("Start Time"),
                                QStringLiteral("End Time"), QStringLiteral("SP Image Path")});
  // The stated widths, widened where this font's texts need more.
  const QFontMetrics metrics = mRecordList->fontMetrics();
  // The larger of the two widths wins: were "00:00:00:00" 70 pixels wide, a time column would get
  // 82 instead of 69. The first column adds 40 rather than 12, as it also holds the 16 pixel icon.
  mRecordList->setColumnWidth(0, std::max(47, metrics.horizontalAdvance(QStringLiteral("0000")) + 40));
  mRecordList->setColumnWidth(1, std::max(69, metrics.horizontalAdvance(QStringLiteral("00:00:00:00")) + 12));
  mRecordList->setColumnWidth(2, std::max(69, metrics.horizontalAdvance(QStringLiteral("00:00:00:00")) + 12));
  mRecordList->setColumnWidth(3, mRecordList->width());
  mRecordList->setIconSize(QSize(16, 16));
  connect(mRecordList, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ShowRecord(mRecordList->indexOfTopLevelItem(item)); });

  mTotalText = new QLabel(this);
  mTotalText->setGeometry(400, 560, 360, 20);
  mEstimateText = new QLabel(this);
  mEstimateText->setGeometry(400, 585, 360, 20);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(780, 600, 80, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setGeometry(870, 600, 80, 28);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  SelectStream(0);
  mFileList->GetField(0)->clear();
  ShowTotals();
}

// Takes the preview apart while the designer is still there: members go after this body, and the
// QWidget base deletes remaining children later still. So the edit view lets go of the designer,
// the designer drops its sub-picture and track, and the design view is deleted by hand.
CSubtitleImportDialog::~CSubtitleImportDialog() {
  if (mEditView) mEditView->SetDesigner(nullptr);
  if (mDesigner) {
    mDesigner->SetSubPicAsset(nullptr);
    mDesigner->SetContent(nullptr);
  }
  delete mDesignView;
  mDesignView = nullptr;
  mRows.DiscardUnimported();
}

OTrack* CSubtitleImportDialog::GetTrack() const { return mTrack.Get(); }

OSubPic* CSubtitleImportDialog::GetPreviewSubPic() const { return mPreview.Get(); }

// `row` counts from 0 but is shown from 1: row 0 with 12 records reads "01" and " 0012 SPs". An
// empty path shows as "...".
void CSubtitleImportDialog::ShowRowLabels(int row, const MString& path, uint32_t count) {
  mRowField->setText(DialogText(DialogNumber("%02lu", static_cast<unsigned long>(row + 1))));
  mPathField->setText(path.IsEmpty() ? QStringLiteral("...") : DialogText(path));
  mCountField->setText(DialogText(DialogNumber(" %04lu SPs", count)));
}

// Empties the record list even for a row out of range. The row's count goes back to 0 until a load
// sets it again, and the label shows entry.path, so a caller with a new path must store it first.
void CSubtitleImportDialog::SelectStream(int row) {
  mRecordList->clear();
  mIcons.clear();
  if (row < 0 || row >= kSubtitleImportRowCount) return;
  SSubtitleImportRow& entry = mRows.Row(row + 1);
  entry.count = 0;
  ShowRowLabels(row, entry.path, 0);
}

void CSubtitleImportDialog::ShowTotals() {
  MString total, estimate, text;
  total.Format(u"Total number of subpictures: %d", GetTotal());
  FormatEstimate(estimate);
  text.Format(u"Estimated processing time: %s", estimate);
  mTotalText->setText(DialogText(total));
  mEstimateText->setText(DialogText(text));
}

// The leading :: reaches the free function, which the member of the same name hides here.
void CSubtitleImportDialog::FormatEstimate(MString& text) { text = ::FormatEstimate(GetTotal()); }

// Resolution and drop type come from the track's video data, else from the track, else they are 0.
// The first load makes the row's settings and later ones adjust the same object. It may still be
// null afterwards, which LoadSubtitleFile tests.
void CSubtitleImportDialog::FitSettings(SSubtitleImportRow& entry, const MString& folder) {
  OTrack* track = mTrack.Get();
  auto* video = track ? dynamic_cast<OData*>(track->GetVideoData()) : nullptr;
  const int32_t resolution = video ? video->GetResolution() : (track ? track->GetResolution() : 0);
  const int32_t dropType = video ? video->GetDropType() : (track ? track->GetDropType() : 0);
  CZuzDatabaseBase* database = track ? track->GetDatabase() : nullptr;
  if (!entry.settings)
    entry.settings = NewSubtitleSettings(database, resolution, dropType, folder, false);
  else
    FitSubtitleSettings(*entry.settings, database, resolution, dropType, folder);
}

bool CSubtitleImportDialog::LoadSubtitleFile(int row, const MString& path, MString& folder) {
  // The message boxes and the folder picker can run an event loop, in which a field may get focus
  // and ask for another load. mLoading turns that one away, so that mReader is not replaced while
  // in use.
  if (mLoading || row < 0 || row >= kSubtitleImportRowCount) return false;
  mLoading = true;
  SSubtitleImportRow& entry = mRows.Row(row + 1);
  entry.path = path;
  // Counts as not loaded until the end, so that a failure on the way leaves the row refused by
  // OnOK.
  mLoaded[size_t(row)] = false;
  // The list is emptied before the reader goes, since its items hold indexes into that reader's
  // records.
  SelectStream(row);
  mReader.reset();
  mPreview.Clear();
  mReader = CSubtitleTextFile::Create(path.c_str());
  bool ok = false;
  if (!mReader) {
    // Forgets the folder, so that the next list needing one asks again. An empty path is a cleared
    // row and gives no error, though it does not count as loaded.
    folder = MString();
    if (!path.IsEmpty()) {
      MString text;
      text.Format(u"Can't open subtitle file #%d '%s', or this file is not subtitle file.", row + 1, path);
      DialogError(text);
      CMessageAction::Inform(nullptr, u"-----------------------------------------------------",
                             kMessageTargetDefault);
    }
  } else {
    const int kind = mReader->GetKind();
    const bool needsFolder = kind == kSubtitleHouse || kind == kSubtitleFormat3;
    // The author is asked only when the kind needs a folder and none is kept from an earlier load;
    // a cancel fails the load.
    bool failed = needsFolder && folder.IsEmpty() && !ChooseImageDirectory(kind, folder);
    if (!failed) {
      FitSettings(entry, needsFolder ? folder : MString());
      failed = !entry.settings;
      if (!failed) {
        // The reader must take the settings before it rereads the file, and Reread is skipped when
        // that failed.
        failed = !mReader->InitFromSubTitle(*entry.settings);
        ShowRowLabels(row, path, 0);
        failed = failed || !mReader->Reread() || !mReader->GetRecordList();
      }
    }
    if (failed) {
      MString text;
      text.Format(u"***** ID = %d ERROR *****", row + 1);
      DialogError(text);
    } else {
      ShowRowLabels(row, path, static_cast<uint32_t>(mReader->GetRecordCount()));
      ok = ListRecords();
    }
  }
  // Counts the items listed, not the records read: a failed load gives 0, and ten records with one
  // null give 9.
  entry.count = static_cast<uint32_t>(mRecordList->topLevelItemCount());
  mLoaded[size_t(row)] = ok;
  ShowTotals();
  // With an empty list, index 0 is out of range and this clears the preview.
  ShowRecord(0);
  mLoading = false;
  return ok;
}

// Appends to the list, so SelectStream must have emptied it, and the reader must have its records.
// A null record is left out and makes the answer false, but the others are still listed.
bool CSubtitleImportDialog::ListRecords() {
  MSubPicList* records = mReader->GetRecordList();
  CTimecode background;
  const bool hasBackground = GetBackgroundStart(background);
  mIcons = SubtitleOrderIcons(*records, hasBackground ? &background : nullptr);
  bool ok = true;
  for (int i = 0; i < records->GetSize(); ++i) {
    MSubPic* record = records->GetAt(i);
    if (!record) {
      ok = false;
      continue;
    }
    MString start, end;
    record->GetStartTime().GetTime(start);
    record->GetEndTime().GetTime(end);
    auto* item = new QTreeWidgetItem({DialogText(DialogNumber("%04lu", static_cast<unsigned long>(i + 1))),
                                      DialogText(start), DialogText(end), DialogText(record->GetPath())});
    item->setIcon(0, OrderIcon(mIcons[size_t(i)]));
    // Keeps the record's own index, as the item's position differs once a null record was skipped.
    // With record 1 null, the items read 0001 and 0003, and the second one holds index 2.
    item->setData(0, kRecordRole, i);
    mRecordList->addTopLevelItem(item);
  }
  return ok;
}

// `index` is a position in the list, turned into a record through the item's stored index. Out of
// range, it shows no sub-picture at time zero. A record moves the preview to its start time even
// when no sub-picture could be made for it.
bool CSubtitleImportDialog::ShowRecord(int index) {
  const bool within = index >= 0 && index < mRecordList->topLevelItemCount();
  MSubPic* record = nullptr;
  if (within && mReader && mReader->GetRecordList())
    record = mReader->GetRecordList()->GetAt(mRecordList->topLevelItem(index)->data(0, kRecordRole).toInt());
  CTimecode time(0, 0, 0, 0, kFrameType30);
  mPreview.Clear();
  if (record) {
    time = record->GetStartTime();
    if (mTrack) {
      mPreview = TZuzSwizzler<OSubPic>(OSubPic::Create(record->GetResolution()));
      if (mPreview) record->ApplyTo(*mPreview);
    }
  }
  PreviewAt(time, mPreview.Get());
  return within && mPreview;
}

// A null `subPic` is passed on to both views, which is how ShowRecord empties the preview.
void CSubtitleImportDialog::PreviewAt(const CTimecode& time, OSubPic* subPic) {
  if (!mDesigner || !mEditView) return;
  mDesigner->SetTime(time, false);
  mDesigner->SetSubPicAsset(subPic);
  mEditView->SetEditObject(subPic, kSubPicClassId, 0, true);
}

bool CSubtitleImportDialog::ChooseImageDirectory(int kind, MString& folder) {
  MString title;
  // Any kind but kSubtitleHouse gets the Format 3 wording, so this is only for the two kinds that
  // need a folder.
  title.Format(
      u"%s Subtitle format requires a manual selection of the image directory.\nSelect the directory "
      u"containing the sub-picture image files.",
      kind == kSubtitleHouse ? u"VideoTron" : u"Quillmark Format 3");
  return ChooseSubtitleImageFolder(this, title, folder);
}

// True only for a track with NTSC or PAL video data; otherwise `start` is left alone. ListRecords
// then has the icons worked out without a background start, while StartEncoding refuses.
bool CSubtitleImportDialog::GetBackgroundStart(CTimecode& start) {
  OTrack* track = mTrack.Get();
  auto* video = track ? dynamic_cast<OData*>(track->GetVideoData()) : nullptr;
  if (!video) return false;
  const int32_t resolution = video->GetResolution();
  if (resolution != kResolutionNTSC && resolution != kResolutionPAL) return false;
  start = video->GetStartTime();
  start.SetFrameType(resolution == kResolutionNTSC ? kFrameType30 : kFrameType25);
  return true;
}

bool CSubtitleImportDialog::CreateStreams() { return AddDialogSubPicStreams(mTrack.Get(), mRows); }

bool CSubtitleImportDialog::StartEncoding() {
  CTimecode background;
  OTrack* track = mTrack.Get();
  if (!track || !GetBackgroundStart(background)) return false;
  auto* task = new CEncodeSubTitleThread(nullptr, true);
  // Until Execute is called the task belongs to this method, so one that could not be filled is
  // deleted here.
  if (!FillDialogImportTask(*task, *track, mRows, background)) {
    delete task;
    return false;
  }
  if (!task->Execute()) return false;
  // Marked only once the task has started, and so before the destructor calls DiscardUnimported on
  // the same rows.
  mRows.MarkImported();
  return true;
}

void CSubtitleImportDialog::OnOK() {
  const std::vector<int> filled = mRows.RowsWithPath();
  // With no path in any row, OK ends the dialog just as Cancel does.
  if (filled.empty()) {
    reject();
    return;
  }
  // A row whose list never loaded has no settings for the task.
  bool refused = false;
  // Goes through all filled rows before refusing, so the author hears of every unread list at
  // once. `n` counts from 1, hence mLoaded[n - 1] beside Row(n).
  for (int n : filled)
    if (!mLoaded[size_t(n - 1)] || !mRows.Row(n).settings) {
      MString text;
      text.Format(u"Subtitle file #%d '%s' has not been read: choose a subtitle file or clear the row.", n,
                  mRows.Row(n).path);
      DialogError(text);
      refused = true;
    }
  if (refused) return;
  // A "No" goes back to the open dialog with its rows unchanged.
  if (!CAskUser::YesNo(SubtitleImportQuestion(static_cast<uint32_t>(filled.size()), GetTotal()),
                       kAskIconQuestion, true))
    return;
  // Disabled during the start, so that no row can be edited while its settings are being handed
  // over. It is enabled again whatever the result, since after a failure the dialog stays open.
  setEnabled(false);
  // The streams come first, and the task is not made at all when they fail.
  const bool done = CreateStreams() && StartEncoding();
  setEnabled(true);
  if (done) QDialog::accept();
}
