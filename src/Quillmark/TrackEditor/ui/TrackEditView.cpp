// The track module's right-hand pane: see TrackEditView.h.
#include "TrackEditView.h"

#include <QResizeEvent>

#include "ObjectControls.h"
#include "TrackListRules.h"
#include "TrackListView.h"
#include "TrackView.h"

#include "OScene.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

// Switches one pane between a track list and a track editor that fill the same rectangle. Creation
// takes two steps: the window first, then OnCreate, which builds both children hidden.
// ShowTrackObject picks the child by the object's class, and which child is hidden then decides
// where routed commands go. A double-click heard from the list is kept in mChosen and sent on in
// this view's name.
CTrackEditView::CTrackEditView(QWidget* parent) : CPlainWindow(parent) {}

CTrackEditView::~CTrackEditView() { CTrackEditView::RemoveChildWindows(); }

CTrackEditView* CTrackEditView::CreateTrackEditView(QWidget* parent) {
  auto* view = new CTrackEditView();
  // When the window cannot be made, OnCreate never runs and the caller gets null.
  if (!view->Create(QRect(0, 0, 320, 240), parent, 0)) {
    delete view;
    return nullptr;
  }
  view->hide();
  view->OnCreate();
  return view;
}

int32_t CTrackEditView::OnCreate() {
  mList = NewTrackList();
  if (mList) {
    mList->SetImageId(CTrackListView::kSmallImageStrip, CSimpleObjectListControl::kImageSmall);
    mList->SetImageId(CTrackListView::kLargeImageStrip, CSimpleObjectListControl::kImageNormal);
    mList->AddListener(this);
    mList->hide();
    FitChild(mList);
  }
  mEditor = NewTrackEditor();
  if (mEditor) {
    mEditor->hide();
    FitChild(mEditor);
  }
  return 0;
}

CTrackListView* CTrackEditView::NewTrackList() { return CTrackListView::Create(this); }

CTrackView* CTrackEditView::NewTrackEditor() { return CTrackView::CreateTrackView(this); }

void CTrackEditView::RemoveChildWindows() {
  CPlainWindow::RemoveChildWindows();
  // The view stops listening before the list is deleted, so the dying list cannot call back into
  // it. The pointers are nulled afterwards, so a second call, such as the destructor's after an
  // explicit one, deletes nothing twice.
  if (mList) mList->RemoveListener(this);
  delete mList;
  mList = nullptr;
  delete mEditor;
  mEditor = nullptr;
  mChosen = nullptr;
}

void CTrackEditView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  FitChild(mList);
  FitChild(mEditor);
}

void CTrackEditView::FitChild(QWidget* child) {
  // A resize can arrive before OnCreate has made the children, or after they are gone.
  if (child) child->setGeometry(0, 0, width(), height());
}

// -- what is shown ------------------------------------------------------------

void CTrackEditView::ShowTrackObject(ooObj* object) {
  auto* folder =
      object && object->IsInstanceOf(kOTrackGroupClassId) ? dynamic_cast<OTrackGroup*>(object) : nullptr;
  auto* track = object && object->IsInstanceOf(kOTrackClassId) ? dynamic_cast<OTrack*>(object) : nullptr;
  // The child that is not wanted is hidden and emptied before the other is shown, so the two are
  // not visible together. Going from one track to another skips the editor's hide and only swaps
  // its track.
  if (!folder && mList) {
    mList->hide();
    mList->SetRootObject(nullptr);
  }
  if (!track && mEditor) {
    mEditor->hide();
    mEditor->SetTrack(nullptr);
  }
  if (folder && mList) {
    mList->SetRootObject(folder);
    mList->show();
  }
  if (track && mEditor) {
    mEditor->SetTrack(track);
    mEditor->show();
  }
}

void CTrackEditView::ShowObject(ooObj* object) {
  if (!object) return;
  if (object->IsInstanceOf(kOTrackAbstractClassId)) {
    ShowTrackObject(object);
    return;
  }
  auto* scene = object->IsInstanceOf(kOSceneClassId) ? dynamic_cast<OScene*>(object) : nullptr;
  ooObj* track = scene ? scene->GetTrack() : nullptr;
  // A track here implies a scene, so the scene needs no test of its own below.
  if (!track) return;
  ShowTrackObject(track);
  // The time is set last, so that it applies to the track just loaded.
  if (mEditor) mEditor->SetCurrentTime(scene->GetSceneTime());
}

ooObj* CTrackEditView::GetChosenObject() const { return mChosen.Get(); }

// -- commands -----------------------------------------------------------------

CCommandProcess* CTrackEditView::GetActiveCommands() {
  // isHidden looks at the child's own state, so a child still counts as shown while the whole pane
  // is off screen.
  if (mList && !mList->isHidden()) return mList;
  if (mEditor && !mEditor->isHidden()) return mEditor;
  return nullptr;
}

void CTrackEditView::DoCommand(uint32_t id) {
  if (!tracklist::IsRoutedCommand(id)) return CCommandProcess::DoCommand(id);
  if (CCommandProcess* active = GetActiveCommands()) active->DoCommand(id);
}

void CTrackEditView::UpdateCommandState(uint32_t id, CDummyCmdUI& state) {
  if (!tracklist::IsRoutedCommand(id)) return CCommandProcess::UpdateCommandState(id, state);
  if (CCommandProcess* active = GetActiveCommands()) active->UpdateCommandState(id, state);
}

// -- messages -----------------------------------------------------------------

bool CTrackEditView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageObjectDoubleClicked) return false;
  // The sender arrives as a bare address. With several base classes the CObjectListControl part
  // may lie elsewhere than the list itself, so the list is cast to that base before the
  // comparison.
  if (mList && parameter == static_cast<void*>(static_cast<CObjectListControl*>(mList))) {
    // Set before the broadcast, so a listener can read GetChosenObject while it handles the
    // message.
    mChosen = dynamic_cast<ooObj*>(mList->GetSelectedObject());
    BroadcastMessage(kMessageObjectDoubleClicked, static_cast<CTrackEditView*>(this));
  }
  return true;
}
