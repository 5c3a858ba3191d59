// The wizard's track editor panel.
#include "WizardTrackView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

#include "BrowserField.h"
#include "EntryField.h"
#include "FileSpec.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "ObjectQt.h"
#include "ViewUtils.h"
#include "WizardShellDrop.h"
#include "WizardTrack.h"
#include "WizardTrackEdits.h"

namespace {

// Positions are relative to the panel. The label column ends at 89, seven pixels before the
// entries at 96; the entries end at 96 + 287 = 383 and the last row at 368 + 21 = 389, inside the
// 410 x 401 panel the pages give this view.
constexpr int32_t kLabelLeft = 0;
constexpr int32_t kLabelWidth = 89;
constexpr int32_t kLabelHeight = 17;
constexpr int32_t kEntryLeft = 96;
constexpr int32_t kEntryWidth = 287;
constexpr int32_t kEntryHeight = 21;
// The label's top is two pixels below its entry's.
constexpr int32_t kEntryTops[CWizardTrackView::kRowCount] = {296, 320, 344, 368};
// Indexed by ERow like kEntryTops, so the order of both tables must follow the enum.
const char16_t* const kRowTexts[CWizardTrackView::kRowCount] = {u"Video", u"Audio", u"Subpicture",
                                                                u"Track Type"};

// Turns a type list entry back into its type by comparing display texts, because the items carry
// no other data. The texts must therefore differ from each other, and a type that is offered but
// absent from this loop would be read as video.
track_type_t TypeOfText(const QString& text) {
  for (track_type_t type : {kTrackStillMenu, kTrackSlideShow, kTrackStillShow, kTrackVideo}) {
    if (text == ToQString(GetTrackTypeText(type))) return type;
  }
  return kTrackVideo;
}

}  // namespace

CWizardTrackView::CWizardTrackView(QWidget* parent) : CPlainWindow(parent) {
  CreateControls();
  mShellDrop = new CWizardShellDrop(this, [this](const std::vector<MString>& paths) { DropFiles(paths); });
  // There is no track yet; SetTrack makes the panel visible once it gets one.
  hide();
}

// Defined here, where Image.h makes CImage a complete type, because the unique_ptr in mPreview has
// to delete one.
CWizardTrackView::~CWizardTrackView() = default;

void CWizardTrackView::CreateControls() {
  for (int32_t row = 0; row < kRowCount; ++row) {
    mLabels[row] = new QLabel(ToQString(kRowTexts[row]), this);
    mLabels[row]->setGeometry(kLabelLeft, kEntryTops[row] + 2, kLabelWidth, kLabelHeight);
  }
  // Stops before the type row: mFields has entries for the three file rows only.
  for (int32_t row = 0; row < kRowTrackType; ++row) {
    mFields[row] = new CFileBrowserField(this);
    mFields[row]->setGeometry(kEntryLeft, kEntryTops[row], kEntryWidth, kEntryHeight);
    mFields[row]->InitializeButton();
    mFields[row]->AddListener(this);
  }
  mTypeList = new QComboBox(this);
  mTypeList->setProperty("controlId", kTypeListId);
  mTypeList->setGeometry(kEntryLeft, kEntryTops[kRowTrackType], kEntryWidth, kEntryHeight);
  // The dropped-down height counts the closed box too, so the popup itself gets 321 - 21 = 300
  // pixels.
  mTypeList->view()->setMaximumHeight(kTypeListDroppedHeight - kEntryHeight);
  // Qt emits activated only for a choice by the user, so selecting an index in code does not come
  // back as an edit of the track.
  QObject::connect(mTypeList, &QComboBox::activated, this, [this](int index) { ChooseType(index); });
}

CFileBrowserField* CWizardTrackView::GetFileField(ERow row) const {
  return row >= kRowVideo && row < kRowTrackType ? mFields[row] : nullptr;
}

// The old track is left before the pointer is replaced, so its later changes no longer reach this
// panel. The two base pointers are taken while the new track is whole; ListenToMessage and Respond
// compare senders with them without touching the track. Every refresh below copes with a null
// track.
void CWizardTrackView::SetTrack(CWizardTrack* track) {
  if (mTrack) mTrack->RemoveListener(this);
  mTrack = track;
  mTrackBroadcaster = track;
  mTrackNotifier = track;
  if (track) track->AddListener(this);
  for (int32_t row = 0; row < kRowTrackType; ++row) RefreshFile(ERow(row));
  RefreshSubPictureRow();
  RefreshTypeList();
  RefreshPreview();
  setVisible(track != nullptr);
}

// Needs a track: mTrack is used unchecked, so callers test it first. Any row other than audio and
// sub-picture yields the video file.
MFileSpecWin& CWizardTrackView::StoredFile(ERow row) {
  switch (row) {
    case kRowAudio:
      return mTrack->GetAudioFileSpec();
    case kRowSubPicture:
      return mTrack->GetSubPicFileSpec();
    default:
      return mTrack->GetVideoFileSpec();
  }
}

void CWizardTrackView::RefreshFile(ERow row) {
  CFileBrowserField* field = GetFileField(row);
  if (!field) return;
  field->setText(mTrack ? ToQString(StoredFile(row).GetFilePath()) : QString());
}

void CWizardTrackView::RefreshSubPictureRow() {
  const bool shown = mTrack && mTrack->GetAllowMenu();
  mLabels[kRowSubPicture]->setVisible(shown);
  mFields[kRowSubPicture]->setVisible(shown);
  // The browse button is shown and hidden on its own, beside the entry, and may be null.
  if (QWidget* button = mFields[kRowSubPicture]->GetBrowseButton()) button->setVisible(shown);
}

void CWizardTrackView::RefreshTypeList() {
  // Emptying and refilling the box would otherwise emit index changes that no user made.
  const QSignalBlocker quiet(mTypeList);
  mTypeList->clear();
  if (!mTrack) return;
  for (track_type_t type : GetWizardTrackTypeChoices(mTrack->GetCapableTrackType())) {
    mTypeList->addItem(ToQString(GetTrackTypeText(type)));
  }
  // findText gives -1 when the track's type is not among the choices, and the box then shows no
  // selection.
  mTypeList->setCurrentIndex(mTypeList->findText(ToQString(GetTrackTypeText(mTrack->GetTrackType()))));
}

void CWizardTrackView::RefreshPreview() {
  // The old picture goes first, so a file without a preview, or one that fails to load, leaves
  // mPreview null and OnDraw draws the frame instead.
  mPreview.reset();
  if (mTrack) {
    MFileSpecWin& file = mTrack->GetVideoFileSpec();
    switch (GetWizardPreviewSource(mTrack->GetVideoFileType())) {
      case EWizardPreviewSource::kVideoFrame: {
        CImage* frame = nullptr;
        CObjectFrameGrabber::GetFrameImage(file, GetWizardPreviewTime(mTrack->GetResolution()), frame);
        // The panel takes ownership of the grabbed image; frame starts as null, so a grab that
        // delivers nothing leaves no preview.
        mPreview.reset(frame);
        break;
      }
      case EWizardPreviewSource::kStillPicture:
        mPreview.reset(CImage::newImage(file.GetFilePath().c_str()));
        break;
      case EWizardPreviewSource::kNone:
        break;
    }
  }
  update();
}

QRect CWizardTrackView::GetPreviewRect() const {
  const SWizardPreviewRect r = GetWizardPreviewRect(mTrack ? mTrack->GetResolution() : kResolutionNTSC);
  return QRect(r.left, r.top, r.width, r.height);
}

void CWizardTrackView::OnDraw(QPainter* dc) {
  if (!mTrack) return;
  const QRect rect = GetPreviewRect();
  // A picture that reports it could not be drawn falls through to the black frame, just like a
  // missing one.
  if (mPreview && mPreview->Draw(dc, rect.left(), rect.top(), rect.width(), rect.height(), true)) return;
  UViewUtils::FrameRect(dc, rect, kColorBlack);
}

// Offers the entry's text to the setter of its row. Only a refusal is handled here, by putting the
// stored path back; after an accepted file the display is brought up to date by Respond when the
// track reports its change.
void CWizardTrackView::CommitField(ERow row) {
  CFileBrowserField* field = GetFileField(row);
  if (!mTrack || !field) return;
  const MFileSpecWin offered(FromQString(field->text()));
  bool changed = false;
  switch (row) {
    case kRowAudio:
      changed = mTrack->SetAudioFileSpec(offered);
      break;
    case kRowSubPicture:
      changed = mTrack->SetSubPicFileSpec(offered);
      break;
    default:
      changed = mTrack->SetVideoFileSpec(offered);
      break;
  }
  if (!changed) RefreshFile(row);
}

void CWizardTrackView::ChooseType(int index) {
  if (!mTrack || index < 0) return;
  // A type the track does not take leaves the list showing its type.
  if (!mTrack->SetTrackType(TypeOfText(mTypeList->itemText(index)))) RefreshTypeList();
}

void CWizardTrackView::DropFiles(const std::vector<MString>& paths) {
  if (!mTrack || paths.empty()) return;
  mTrack->SetVideoFileSpec(MFileSpecWin(paths.front()));
}

bool CWizardTrackView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageBroadcasterDied) {
    if (mTrack && parameter == mTrackBroadcaster) {
      // The track is ending: forget it without touching it.
      mTrack = nullptr;
      mTrackBroadcaster = nullptr;
      mTrackNotifier = nullptr;
      // With mTrack already null, SetTrack skips RemoveListener on the dying track and just
      // empties the entries, drops the preview and hides the panel.
      SetTrack(nullptr);
    }
    return true;
  }
  if (message == kMsgFieldChanged) {
    for (int32_t row = 0; row < kRowTrackType; ++row) {
      // The message carries its sender as a bare address, so comparing it with each entry finds
      // the row to commit.
      if (parameter == static_cast<void*>(mFields[row])) CommitField(ERow(row));
    }
    return true;
  }
  return LResponder::ListenToMessage(message, parameter);
}

bool CWizardTrackView::Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t) {
  // Messages from any notifier but the shown track are left unhandled.
  if (!mTrack || notifier != mTrackNotifier) return false;
  switch (message) {
    case kWizardTrackVideoChanged:
      RefreshFile(kRowVideo);
      RefreshPreview();
      break;
    case kWizardTrackAudioChanged:
      RefreshFile(kRowAudio);
      break;
    case kWizardTrackSubPicChanged:
      RefreshFile(kRowSubPicture);
      RefreshSubPictureRow();
      break;
    // A type change has no work of its own: the refresh of the type list after the switch covers
    // it.
    case kWizardTrackTypeChanged:
      break;
    default:
      return false;
  }
  // Every file change may change the types the track can take.
  RefreshTypeList();
  return true;
}
