// The track stream settings dialog.
#include "TrackSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "DefaultStreamListControl.h"
#include "DocCommands.h"
#include "Messager.h"
#include "ObjectInterface.h"
#include "ObjectQt.h"
#include "QuillmarkDoc.h"
#include "ShellServices.h"

namespace {

// Runs a modal dialog that edits the languages of one track setting in place. Choosing a source
// points mCurrent and both stream lists at that setting; selection messages from the lists then
// update mAudioLanguage and mSubPicLanguage, and the refresh methods set the language combos and
// display mode buttons from those two. Edits are written to the language objects at once, so
// Cancel only rejects the dialog and restores nothing itself. SetSettings has to come before
// DoModal, because without a current setting the add, remove and display mode handlers change
// nothing.
CTrackLanguage* LanguageIn(CPropertyObject* object) {
  return object && object->IsInstanceOf(kTrackLanguageTag) ? static_cast<CTrackLanguage*>(object) : nullptr;
}

// The dialog's size: 361 x 260 dialog units of the interface font (1.5
// pixels across, 1.625 down).
constexpr int kTrackSettingsWidth = 542;
// Both products are rounded up: 361 x 1.5 = 541.5 gives 542, and 260 x 1.625 = 422.5 gives 423.
constexpr int kTrackSettingsHeight = 423;

}  // namespace

QPixmap DrawTrackSettingsBitmap(int32_t id) {
  QPixmap picture(16, 15);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 2));
  switch (id) {
    case 561:  // +
      painter.drawLine(3, 7, 13, 7);
      painter.drawLine(8, 2, 8, 12);
      break;
    case 562:  // -
      painter.drawLine(3, 7, 13, 7);
      break;
    case 444:  // W: a wide frame
      painter.setPen(QPen(Qt::black, 1));
      // An outline drawn with a one pixel pen covers one pixel more than the size given: 15 x 8
      // fills columns 0 to 15 and rows 3 to 11, the full width of the picture.
      painter.drawRect(0, 3, 15, 8);
      painter.drawText(QRect(0, 2, 16, 11), Qt::AlignCenter, QStringLiteral("W"));
      break;
    case 446:  // L: a wide picture between bars
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(2, 1, 11, 12);
      // The outline leaves rows 2 to 12 free inside. The bars take rows 2 to 4 and 10 to 12, so
      // the letter gets rows 5 to 9 between them.
      painter.fillRect(3, 2, 10, 3, Qt::black);
      painter.fillRect(3, 10, 10, 3, Qt::black);
      painter.drawText(QRect(2, 4, 12, 7), Qt::AlignCenter, QStringLiteral("L"));
      break;
    case 447:  // P: a part of a wide picture
      painter.setPen(QPen(Qt::black, 1));
      painter.drawRect(2, 1, 11, 12);
      // The dotted lines stand in columns 0 and 15, outside the solid frame in columns 2 to 13,
      // and mark the sides of the wide picture that are cut away.
      painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter.drawLine(0, 1, 0, 13);
      painter.drawLine(15, 1, 15, 13);
      painter.setPen(QPen(Qt::black, 1));
      painter.drawText(QRect(2, 1, 12, 12), Qt::AlignCenter, QStringLiteral("P"));
      break;
    default:
      return QPixmap();
  }
  return picture;
}

// Each control is entered in mControls under its id as it is built, and the later code reaches it
// through Control. The widgets start without a parent; they become the dialog's children when the
// outer layout is installed on it.
CTrackSettingsDialog::CTrackSettingsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Track Stream Settings"));

  auto* source = new QComboBox;
  mControls[kTrackSettingsSource] = source;
  connect(source, &QComboBox::currentIndexChanged, this, [this](int position) {
    // Clearing the combo reports position -1, and filling it reports 0 while the entries are still
    // incomplete. Both are ignored here; SetSettings chooses the source itself once the list is
    // ready.
    if (!mRefreshing && position >= 0) OnSourceChosen(position);
  });
  auto* sourceRow = new QHBoxLayout;
  sourceRow->addWidget(new QLabel(QStringLiteral("Source")));
  sourceRow->addWidget(source, 1);

  mAudioList = new CDefaultAudioStreamListControl;
  mSubPicList = new CDefaultSubPicStreamListControl;
  mControls[kTrackSettingsAudioList] = mAudioList;
  mControls[kTrackSettingsSubPicList] = mSubPicList;
  mAudioList->AddListener(this);
  mSubPicList->AddListener(this);

  // Audio Streams: the list, "+" and "-", the language.
  auto* audioBox = new QGroupBox(QStringLiteral("Audio Streams"));
  auto* audioGrid = new QGridLayout(audioBox);
  // The list spans rows 0 to 2 beside the two buttons. Row 2 holds no button and takes the spare
  // height, which keeps "+" and "-" at the top.
  audioGrid->addWidget(mAudioList, 0, 0, 3, 1);
  audioGrid->addWidget(AddBitmapButton(kTrackSettingsAudioAdd, 561, "+", false), 0, 1);
  audioGrid->addWidget(AddBitmapButton(kTrackSettingsAudioRemove, 562, "-", false), 1, 1);
  audioGrid->addWidget(AddLanguageList(kTrackSettingsAudioLanguage), 3, 0);
  audioGrid->setRowStretch(2, 1);

  // Subpicture Streams: the same, with the display mode below.
  auto* subPicBox = new QGroupBox(QStringLiteral("Subpicture Streams"));
  auto* subPicGrid = new QGridLayout(subPicBox);
  subPicGrid->addWidget(mSubPicList, 0, 0, 3, 1);
  subPicGrid->addWidget(AddBitmapButton(kTrackSettingsSubPicAdd, 561, "+", false), 0, 1);
  subPicGrid->addWidget(AddBitmapButton(kTrackSettingsSubPicRemove, 562, "-", false), 1, 1);
  subPicGrid->addWidget(AddLanguageList(kTrackSettingsSubPicLanguage), 3, 0);
  subPicGrid->setRowStretch(2, 1);
  auto* modeRow = new QGridLayout;
  auto* displayMode = new QLabel(QStringLiteral("Display Mode"));
  mControls[kTrackSettingsDisplayMode] = displayMode;
  modeRow->addWidget(displayMode, 0, 0);
  modeRow->addWidget(AddBitmapButton(kTrackSettingsWide, 444, "W", true), 0, 1);
  // L and P share one place; at most one of them shows.
  modeRow->addWidget(AddBitmapButton(kTrackSettingsLetterbox, 446, "L", true), 0, 2);
  modeRow->addWidget(AddBitmapButton(kTrackSettingsPanScan, 447, "P", true), 0, 2);
  auto* note = new QLabel;
  mControls[kTrackSettingsStatic] = note;
  modeRow->addWidget(note, 0, 3);
  modeRow->setColumnStretch(3, 1);
  subPicGrid->addLayout(modeRow, 4, 0, 1, 2);

  auto* streams = new QHBoxLayout;
  streams->addWidget(audioBox);
  streams->addWidget(subPicBox);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddButton(kTrackSettingsSetDefault, "Set as Default"));
  buttons->addStretch(1);
  QPushButton* apply = AddButton(kTrackSettingsApply, "Apply to Selected Tracks");
  apply->setDefault(true);
  buttons->addWidget(apply);
  buttons->addWidget(AddButton(kTrackSettingsCancel, "Cancel"));
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  // Control returns null for an id not yet entered, so these connections have to follow the calls
  // that build the buttons.
  connect(static_cast<QPushButton*>(Control(kTrackSettingsCancel)), &QPushButton::clicked, this,
          &QDialog::reject);
  connect(static_cast<QPushButton*>(Control(kTrackSettingsSetDefault)), &QPushButton::clicked, this,
          [this] { OnSetAsDefault(); });
  connect(static_cast<QPushButton*>(Control(kTrackSettingsAudioAdd)), &QPushButton::clicked, this,
          [this] { OnAdd(true); });
  connect(static_cast<QPushButton*>(Control(kTrackSettingsSubPicAdd)), &QPushButton::clicked, this,
          [this] { OnAdd(false); });
  connect(static_cast<QPushButton*>(Control(kTrackSettingsAudioRemove)), &QPushButton::clicked, this,
          [this] { OnRemove(true); });
  connect(static_cast<QPushButton*>(Control(kTrackSettingsSubPicRemove)), &QPushButton::clicked, this,
          [this] { OnRemove(false); });
  for (int32_t id : {kTrackSettingsWide, kTrackSettingsLetterbox, kTrackSettingsPanScan})
    connect(static_cast<QPushButton*>(Control(id)), &QPushButton::clicked, this,
            [this] { OnDisplayModeClicked(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(sourceRow);
  layout->addLayout(streams, 1);
  layout->addLayout(buttons);
  resize(kTrackSettingsWidth, kTrackSettingsHeight);
  // No language is selected yet, so these two calls hide the language combos and the display mode
  // controls until a source is chosen.
  RefreshAudio();
  RefreshSubPic();
}

CTrackSettingsDialog::~CTrackSettingsDialog() {
  // The lists let go of the languages before the settings go.
  mAudioList->RemoveListener(this);
  // Listening ends before the roots are cleared, so a selection change sent while the lists empty
  // cannot reach a dialog that is being destroyed. The lists themselves are child widgets, deleted
  // only after this body, and can still be called here.
  mSubPicList->RemoveListener(this);
  mAudioList->SetRootObject(nullptr);
  mSubPicList->SetRootObject(nullptr);
}

// Callers cast the result statically, so an id has to stay registered with the widget class its
// callers expect.
QWidget* CTrackSettingsDialog::Control(int32_t id) const {
  auto found = mControls.find(id);
  return found == mControls.end() ? nullptr : found->second;
}

QPushButton* CTrackSettingsDialog::AddButton(int32_t id, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text));
  // Push buttons in a QDialog are auto-default and would take the Enter key when focused. Turning
  // this off leaves Enter to the one button made the default, "Apply to Selected Tracks".
  button->setAutoDefault(false);
  mControls[id] = button;
  return button;
}

// The text is not drawn; it only names the picture button for assistive tools. With check set, the
// button keeps its pressed state, which OnDisplayModeClicked reads back.
QPushButton* CTrackSettingsDialog::AddBitmapButton(int32_t id, int32_t bitmap, const char* text, bool check) {
  auto* button = new QPushButton;
  button->setAutoDefault(false);
  button->setIcon(QIcon(DrawTrackSettingsBitmap(bitmap)));
  button->setAccessibleName(QString::fromLatin1(text));
  button->setFixedSize(24, 22);
  button->setCheckable(check);
  if (id == kTrackSettingsWide) button->setToolTip(QStringLiteral("Wide"));
  if (id == kTrackSettingsLetterbox) button->setToolTip(QStringLiteral("Letterbox"));
  if (id == kTrackSettingsPanScan) button->setToolTip(QStringLiteral("Pan-scan"));
  mControls[id] = button;
  return button;
}

QComboBox* CTrackSettingsDialog::AddLanguageList(int32_t id) {
  auto* list = new QComboBox;
  std::vector<MString> names = GetTrackLanguageNames();
  // A sorted list, as the user reads it.
  std::stable_sort(names.begin(), names.end(), [](const MString& a, const MString& b) {
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) < 0;
  });
  for (const MString& name : names) list->addItem(ToQString(name));
  list->setMaxVisibleItems(16);
  mControls[id] = list;
  const bool audio = id == kTrackSettingsAudioLanguage;
  // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so
  // RefreshLanguageList can move the entry without writing a language back.
  connect(list, &QComboBox::activated, this, [this, audio](int) { OnLanguageChosen(audio); });
  return list;
}

// Keeps the pointer without taking ownership; the settings have to outlive their use by the dialog
// and its lists.
void CTrackSettingsDialog::SetSettings(STrackSettings* settings) {
  mSettings = settings;
  auto* source = static_cast<QComboBox*>(Control(kTrackSettingsSource));
  mRefreshing = true;
  source->clear();
  source->addItem(QStringLiteral("4 : 3 Settings"));
  source->addItem(QStringLiteral("16 : 9 Settings"));
  source->addItem(QStringLiteral("4 : 3 Pan-scan Settings"));
  // The fourth entry, position 3, exists only when a setting was built from the selected tracks.
  // The same flag enables the apply button, whichever source is on display.
  const bool built = settings && settings->selectedBuilt;
  if (built) source->addItem(QStringLiteral("Selected Tracks"));
  Control(kTrackSettingsApply)->setEnabled(built);
  source->setCurrentIndex(0);
  mRefreshing = false;
  // The index change above was muted, so the first source is loaded by this direct call. With null
  // settings it returns at once.
  OnSourceChosen(0);
}

bool CTrackSettingsDialog::DoModal() { return exec() == QDialog::Accepted; }

void CTrackSettingsDialog::OnSourceChosen(int32_t position) {
  // The position indexes the settings array directly, so anything outside 0 to 3 is refused.
  if (!mSettings || position < 0 || position > 3) return;
  mSourceIndex = position;
  mCurrent = &mSettings->settings[position];
  // mCurrent is already the new setting here, so a selection message sent while the lists change
  // roots is handled against the right kind. The selected languages are read only after both lists
  // show their new roots.
  mAudioList->SetRootObject(&mCurrent->GetAudioList());
  mSubPicList->SetRootObject(&mCurrent->GetSubPicList());
  mAudioLanguage = LanguageIn(mAudioList->GetSelectedObject());
  mSubPicLanguage = LanguageIn(mSubPicList->GetSelectedObject());
  RefreshAudio();
  RefreshSubPic();
}

bool CTrackSettingsDialog::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageObjectSelectionChanged) return LListener::ListenToMessage(message, parameter);
  // The parameter is an untyped address. The cast picks the CSimpleObjectListControl part of the
  // list, since with several base classes another part could have a different address and the
  // comparison would fail.
  if (parameter == static_cast<CSimpleObjectListControl*>(mAudioList)) {
    mAudioLanguage = LanguageIn(mAudioList->GetSelectedObject());
    RefreshAudio();
  } else if (parameter == static_cast<CSimpleObjectListControl*>(mSubPicList)) {
    mSubPicLanguage = LanguageIn(mSubPicList->GetSelectedObject());
    RefreshSubPic();
  }
  return true;
}

void CTrackSettingsDialog::RefreshLanguageList(QComboBox* list, CTrackLanguage* language) {
  if (!language) {
    list->hide();
    return;
  }
  // The position is looked up in the combo's own texts, because sorting has moved the entries away
  // from the order GetTrackLanguageNames returned.
  std::vector<MString> entries;
  for (int i = 0; i < list->count(); ++i) entries.push_back(FromQString(list->itemText(i)));
  list->setCurrentIndex(FindLanguageEntry(entries, language->GetLanguage()));
  list->show();
}

void CTrackSettingsDialog::RefreshAudio() {
  RefreshLanguageList(static_cast<QComboBox*>(Control(kTrackSettingsAudioLanguage)), mAudioLanguage);
}

void CTrackSettingsDialog::RefreshSubPic() {
  RefreshLanguageList(static_cast<QComboBox*>(Control(kTrackSettingsSubPicLanguage)), mSubPicLanguage);
  RefreshDisplayMode();
}

void CTrackSettingsDialog::RefreshDisplayMode() {
  const int32_t kind = mCurrent ? mCurrent->GetKind() : kTrackShapeNone;
  // The buttons need both a selected sub-picture language and a kind with a choice of modes. For a
  // 16 : 9 setting whose mode holds the wide and letterbox bits, W and L show pressed and P is
  // hidden; a kind that is neither of these two hides them all.
  const bool shown = mSubPicLanguage && (kind == kTrackShape16By9 || kind == kTrackShapePanScan);
  const uint8_t mode = mSubPicLanguage ? mSubPicLanguage->GetDisplayMode() : 0;
  auto* wide = static_cast<QPushButton*>(Control(kTrackSettingsWide));
  auto* letterbox = static_cast<QPushButton*>(Control(kTrackSettingsLetterbox));
  auto* panScan = static_cast<QPushButton*>(Control(kTrackSettingsPanScan));
  Control(kTrackSettingsDisplayMode)->setVisible(shown);
  wide->setVisible(shown);
  letterbox->setVisible(shown && kind == kTrackShape16By9);
  panScan->setVisible(shown && kind == kTrackShapePanScan);
  // setChecked does not send clicked, so setting the buttons here does not call
  // OnDisplayModeClicked again.
  wide->setChecked(shown && (mode & kDisplayModeWide) != 0);
  letterbox->setChecked(shown && (mode & kDisplayModeLetterbox) != 0);
  panScan->setChecked(shown && (mode & kDisplayModePanScan) != 0);
}

void CTrackSettingsDialog::OnLanguageChosen(bool audio) {
  CTrackLanguage* language = audio ? mAudioLanguage : mSubPicLanguage;
  if (!language) return;
  auto* list =
      static_cast<QComboBox*>(Control(audio ? kTrackSettingsAudioLanguage : kTrackSettingsSubPicLanguage));
  language->SetLanguage(FromQString(list->currentText()));
  if (audio) {
    // The combo is set again from the language, so it shows what the language now holds rather
    // than what was picked.
    RefreshAudio();
    mAudioList->RefreshLanguage(language);
  } else {
    RefreshSubPic();
    mSubPicList->RefreshLanguage(language);
  }
}

void CTrackSettingsDialog::OnDisplayModeClicked() {
  const int32_t kind = mCurrent ? mCurrent->GetKind() : kTrackShapeNone;
  if (mSubPicLanguage && (kind == kTrackShape16By9 || kind == kTrackShapePanScan)) {
    // Qt toggles the button before it sends clicked, so isChecked is already the new state. The
    // mode is built from zero, so a pan-scan bit on a 16 : 9 setting, whose button is hidden, is
    // dropped when the new mode is stored.
    uint8_t mode = static_cast<QPushButton*>(Control(kTrackSettingsWide))->isChecked() ? kDisplayModeWide : 0;
    if (kind == kTrackShape16By9 && static_cast<QPushButton*>(Control(kTrackSettingsLetterbox))->isChecked())
      mode |= kDisplayModeLetterbox;
    if (kind == kTrackShapePanScan && static_cast<QPushButton*>(Control(kTrackSettingsPanScan))->isChecked())
      mode |= kDisplayModePanScan;
    // A sub-picture always shows in some mode.
    if (mode != 0) mSubPicLanguage->SetDisplayMode(mode);
  }
  // Shows the stored mode again. If W alone was pressed and is clicked, the mode comes out as 0
  // and is not stored, and this call presses W again.
  RefreshDisplayMode();
}

void CTrackSettingsDialog::OnAdd(bool audio) {
  if (!mCurrent) return;
  CTrackLanguageList& list = audio ? mCurrent->GetAudioList() : mCurrent->GetSubPicList();
  CTrackLanguage* added = list.AddLanguage();
  if (!added) return;
  // A sub-picture language gets its first display mode from the kind of setting it is added to;
  // audio languages have none to set.
  if (!audio) added->SetDisplayMode(GetNewSubPicDisplayMode(mCurrent->GetKind()));
  CDefaultStreamListControl* control = audio ? mAudioList : mSubPicList;
  CTrackLanguage*& selected = audio ? mAudioLanguage : mSubPicLanguage;
  // Remembered before the rebuild, because a selection message sent during it would overwrite the
  // member that selected refers to. The earlier selection is then restored, so the added language
  // does not become the selected one.
  CTrackLanguage* kept = selected;
  control->Rebuild();
  if (kept) control->SetSelectedObject(kept);
  selected = kept;
  audio ? RefreshAudio() : RefreshSubPic();
}

void CTrackSettingsDialog::OnRemove(bool audio) {
  if (!mCurrent) return;
  CTrackLanguageList& list = audio ? mCurrent->GetAudioList() : mCurrent->GetSubPicList();
  CDefaultStreamListControl* control = audio ? mAudioList : mSubPicList;
  // The languages are gathered before anything is deleted, since the row numbers and selection are
  // valid only while the control still shows the whole list.
  std::vector<CTrackLanguage*> removed;
  for (int32_t row = 0; row < control->GetItemCount(); ++row)
    if (control->IsSelected(row))
      if (CTrackLanguage* language = LanguageIn(control->GetObjectW(row))) removed.push_back(language);
  if (removed.empty()) return;
  // The control lets go of the rows first; it shows the list renumbered.
  control->SetRootObject(nullptr);
  for (CTrackLanguage* language : removed) list.deleteFromList(language, true);
  control->SetRootObject(&list);
  (audio ? mAudioLanguage : mSubPicLanguage) = nullptr;
  // The selected pointer was cleared because it may have named a deleted language. This hides the
  // combo, even if other languages remain, until a row is selected again.
  audio ? RefreshAudio() : RefreshSubPic();
}

bool CTrackSettingsDialog::CheckSetting() {
  // An empty text means no fault. Only the setting on display is checked, the same one
  // GetCurrentSetting hands out.
  const MString error = CheckTrackSetting(mCurrent);
  if (error.IsEmpty()) return true;
  CMessager::Message(error);
  return false;
}

// The dialog stays open after the broadcast, so further sources can be stored in turn. The cast
// fixes which base class address is sent, and a receiver has to cast back to that same type.
void CTrackSettingsDialog::OnSetAsDefault() {
  if (CheckSetting())
    BroadcastMessage(kMessageStoreTrackSetting, static_cast<CTrackSettingsDialogFace*>(this));
}

// Accepting ends exec and makes DoModal return true; after a fault the dialog stays open for
// correction.
void CTrackSettingsDialog::OnApply() {
  if (CheckSetting()) accept();
}

void InstallTrackSettingsDialog() {
  ShellServices().makeTrackSettingsDialog = [] {
    // The active window is looked up each time a dialog is made, not once at installation. If
    // there is none, the dialog has no parent.
    return std::make_unique<CTrackSettingsDialog>(QApplication::activeWindow());
  };
  ShellServices().trackStreamSettings = [](CQuillmarkProDoc& document) {
    CSelectionOperations operations(document.GetDatabase());
    operations.EditTrackSettings();
  };
}
