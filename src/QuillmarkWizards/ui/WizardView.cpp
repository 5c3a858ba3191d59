// The pages of the loop and branch wizards.
#include "WizardView.h"

#include <QPainter>

#include "DrawButton.h"
#include "GuidewellModule.h"
#include "ObjectQt.h"
#include "QuillmarkWizards.h"
#include "ViewUtils.h"
#include "WizardTrackEdits.h"
#include "WizardTrackListView.h"
#include "WizardTrackView.h"

namespace {

// Buttons are 25 pixels wide but 24 apart, so neighbours share a one-pixel border. Each row sits
// seven pixels below its list: 24 + 153 + 7 = 184 and 216 + 169 + 7 = 392.
constexpr int32_t kButtonSize = 25;
constexpr int32_t kButtonLefts[4] = {160, 184, 208, 232};
constexpr int32_t kFirstButtonsTop = 184;
constexpr int32_t kSecondButtonsTop = 392;
// Texts, bitmaps and left edges are all indexed by a button's place in its row, which must match
// the order of the command ids.
const char16_t* const kButtonTexts[4] = {u"Up", u"Down", u"Add...", u"Remove..."};
constexpr uint32_t kButtonBitmaps[4] = {1322, 1323, 1134, 1321};
constexpr int32_t kArrowHead = 8;

// What a control passes as the parameter of its selection announcement.
void* AnnouncerOf(CObjectInterface* control) {
  // Announcements are matched by address, and the address of an object can differ with the base
  // class it is viewed through. The interface pointer is therefore cast to the list or tree class
  // first; a control that is neither is compared by its interface address.
  if (auto* list = dynamic_cast<CSimpleObjectListControl*>(control)) return list;
  if (auto* tree = dynamic_cast<CObjectTreeBase*>(control)) return tree;
  return control;
}

}  // namespace

// -- CWizardView ----------------------------------------------------------------

CWizardView::CWizardView(QWidget* parent) : CPlainWindow(parent) {
  mTrackView = new CWizardTrackView(this);
  mTrackView->Create(QRect(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight), this);
}

CWizardView::~CWizardView() = default;

void CWizardView::SetWizardTracks(SWizardTracks* tracks) {
  // The record is stored before the call because the overrides of TracksChanged read it through
  // GetWizardTracks.
  mTracks = tracks;
  TracksChanged();
}

void CWizardView::ShowTrack(CWizardTrack* track) { mTrackView->SetTrack(track); }

void CWizardView::TracksChanged() {}

// -- CWizardComplexView ---------------------------------------------------------

CWizardComplexView::CWizardComplexView(QWidget* parent) : CWizardView(parent) {
  mFirstList = new CWizardTrackListView(this);
  mFirstList->setGeometry(24, 24, 233, 153);
  mFirstList->show();
  mFirstList->AddListener(this);
  // Buttons 0 to 3 serve the first list and 4 to 7 the second. For i = 6, kind is 2 and id 346:
  // the second Add... button, at left 208 and top 392.
  for (int32_t i = 0; i < 8; ++i) {
    auto* button = new CDrawButton(this);
    const int32_t kind = i % 4;
    const int32_t id = kFirstUp + i;
    button->setText(ToQString(kButtonTexts[kind]));
    button->setProperty("controlId", id);
    button->LoadBitmaps(kButtonBitmaps[kind], 0, 0, 0, GetGuidewellModule());
    button->setGeometry(kButtonLefts[kind], i < 4 ? kFirstButtonsTop : kSecondButtonsTop, kButtonSize,
                        kButtonSize);
    // Focus comes by the Tab key only, so clicking a button does not take the keyboard focus from
    // the list.
    button->setFocusPolicy(Qt::TabFocus);
    QObject::connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    mButtons[i] = button;
  }
}

// The lists are child widgets, which QWidget's destructor deletes after this class's part of the
// page is gone. Leaving them here keeps messages sent during their end from reaching it.
CWizardComplexView::~CWizardComplexView() { LeaveAllBroadcasters(); }

CDrawButton* CWizardComplexView::GetButton(int32_t id) const {
  // Relies on the eight ids being consecutive: 345 gives mButtons[5].
  return id >= kFirstUp && id <= kSecondRemove ? mButtons[id - kFirstUp] : nullptr;
}

void CWizardComplexView::TracksChanged() {
  SWizardTracks* tracks = GetWizardTracks();
  mFirstList->SetRootObject(tracks ? &tracks->firstRoot : nullptr);
}

// Null for a missing control, for an empty selection and for a selected object that is not a
// track.
CWizardTrack* CWizardComplexView::SelectedTrackOf(CObjectInterface* control) {
  return control ? dynamic_cast<CWizardTrack*>(control->GetSelectedObject()) : nullptr;
}

void CWizardComplexView::MoveSelected(CObjectInterface* control, int32_t step) {
  CWizardTrack* track = SelectedTrackOf(control);
  // Without a selection, track is null when it is passed on; it is used here only after a
  // successful move. The move changes the order in the parent's list, and SortItem then makes the
  // control's items follow it.
  if (MoveWizardTrack(track, step)) control->SortItem(track->GetParentTrack());
}

void CWizardComplexView::OnCommand(int32_t id) {
  SWizardTracks* tracks = GetWizardTracks();
  // Ids below 344 belong to the first list. Any other id picks the second control, and the switch
  // ignores those that are no command.
  const bool first = id < kSecondUp;
  CObjectInterface* control = first ? static_cast<CObjectInterface*>(mFirstList) : GetSecondControl();
  if (!tracks || !control) return;
  switch (id) {
    case kFirstUp:
    case kSecondUp:
      MoveSelected(control, -1);
      break;
    case kFirstDown:
    case kSecondDown:
      MoveSelected(control, +1);
      break;
    case kFirstAdd:
      tracks->firstRoot.AddTrack();
      break;
    case kSecondAdd:
      // The parent is null on the branch page when nothing is selected in the tree, and no track
      // is added then.
      if (CWizardTrack* parent = GetSecondAddParent()) parent->AddTrack();
      break;
    case kFirstRemove:
    case kSecondRemove:
      control->RemoveSelectedObject();
      break;
    default:
      break;
  }
}

bool CWizardComplexView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageObjectSelectionChanged) return false;
  // GetSecondControl is pure virtual in this class, so no selection may be announced while this
  // class's constructor is still running.
  for (CObjectInterface* control : {static_cast<CObjectInterface*>(mFirstList), GetSecondControl()}) {
    if (control && parameter == AnnouncerOf(control)) {
      // An emptied selection passes null, which clears and hides the editor panel.
      ShowTrack(SelectedTrackOf(control));
      return true;
    }
  }
  return false;
}

void CWizardComplexView::OnDraw(QPainter* dc) {
  // Runs from the bottom edge of the first list (24 + 153 = 177) to two pixels above the second at
  // 216, near the middle of their width.
  UViewUtils::LineWithArrowAtEnd(dc, QPoint(140, 177), QPoint(140, 214), kColorBlue, kArrowHead);
}

// -- CWizardLoopView ------------------------------------------------------------

CWizardLoopView::CWizardLoopView(QWidget* parent) : CWizardComplexView(parent) {
  mSecondList = new CWizardTrackListView(this);
  mSecondList->setGeometry(kSecondLeft, kSecondTop, kSecondWidth, kSecondHeight);
  mSecondList->show();
  mSecondList->AddListener(this);
}

void CWizardLoopView::TracksChanged() {
  // The base fills the first list; only the second root is left to do here.
  CWizardComplexView::TracksChanged();
  SWizardTracks* tracks = GetWizardTracks();
  mSecondList->SetRootObject(tracks ? &tracks->secondRoot : nullptr);
}

CObjectInterface* CWizardLoopView::GetSecondControl() const { return mSecondList; }

CWizardTrack* CWizardLoopView::GetSecondAddParent() const {
  SWizardTracks* tracks = GetWizardTracks();
  return tracks ? &tracks->secondRoot : nullptr;
}

void CWizardLoopView::OnDraw(QPainter* dc) {
  CWizardComplexView::OnDraw(dc);
  // The loop leaves the bottom edge of the second list (216 + 169 = 385), turns left below it,
  // climbs through the middle of the 24-pixel margin at x = 12 and ends with its arrow at the
  // list's top left corner.
  UViewUtils::Line(dc, QPoint(140, 385), QPoint(140, 397), kColorBlue);
  UViewUtils::Line(dc, QPoint(140, 397), QPoint(12, 397), kColorBlue);
  UViewUtils::Line(dc, QPoint(12, 397), QPoint(12, 216), kColorBlue);
  UViewUtils::LineWithArrowAtEnd(dc, QPoint(12, 216), QPoint(24, 216), kColorBlue, kArrowHead);
}

// -- CWizardBranchView ----------------------------------------------------------

CWizardBranchView::CWizardBranchView(QWidget* parent) : CWizardComplexView(parent) {
  mTree = new CWizardTrackTreeView(this);
  mTree->setGeometry(kSecondLeft, kSecondTop, kSecondWidth, kSecondHeight);
  mTree->show();
  mTree->AddListener(this);
}

void CWizardBranchView::TracksChanged() {
  CWizardComplexView::TracksChanged();
  SWizardTracks* tracks = GetWizardTracks();
  mTree->SetRootObject(tracks ? &tracks->secondRoot : nullptr);
}

CObjectInterface* CWizardBranchView::GetSecondControl() const { return mTree; }

// New tracks become branches of the selected one; unlike the loop page, there is no falling back
// to the second root.
CWizardTrack* CWizardBranchView::GetSecondAddParent() const { return mTree->GetSelectedTrack(); }
