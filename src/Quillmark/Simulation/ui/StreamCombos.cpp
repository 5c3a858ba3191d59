// The stream selectors. See StreamCombos.h.
#include "StreamCombos.h"

#include <QSignalBlocker>

#include "ODataStream.h"
#include "OScene.h"
#include "OTrack.h"
#include "ZuzObjectAccess.h"
#include "ooList.h"

// ---- CStreamCombo -----------------------------------------------------------------------------------

CStreamCombo::CStreamCombo(QWidget* parent, EStreamSelector selector, int32_t choiceMessage)
    : CObjectComboBox(parent),
      mSelector(selector),
      mChoiceMessage(choiceMessage),
      mAccess(std::make_unique<CZuzObjectAccess>()) {
  // The access is a member and so is made after the base class, which is why it is handed over
  // here and not through the base constructor.
  SetObjectAccess(mAccess.get());
}

CStreamCombo::~CStreamCombo() {
  // The items go while the access they were listed through is still here.
  blockSignals(true);
  // Members are destroyed before the base destructor runs, so clearing left to the base class
  // would come after mAccess is gone.
  ClearThreadList();
  ClearObjectList();
}

// An object that is not an ooObj reaches StreamItemText as null.
MString CStreamCombo::GetObjectName(CPropertyObject* object) {
  return StreamItemText(mSelector, dynamic_cast<ooObj*>(object));
}

// The parameter travels as void*, so a listener must cast it back to CStreamCombo* and to no other
// class of the hierarchy.
void CStreamCombo::ChangeSelection() { BroadcastMessage(mChoiceMessage, static_cast<void*>(this)); }

ooObj* CStreamCombo::GetSelectedStream() const { return dynamic_cast<ooObj*>(GetSelectedObject()); }

void CStreamCombo::ShowStream(ooObj* stream) {
  const int32_t index = stream ? GetObjectIndex(stream) : -1;
  const QSignalBlocker quiet(this);
  // With the signals blocked, nothing that hangs on them follows this index change, so the
  // selected object is set by hand below to match.
  setCurrentIndex(ValidIndex(index) ? index : -1);
  mSelectedObject = ValidIndex(index) ? static_cast<CPropertyObject*>(stream) : nullptr;
}

// ---- CVideoStreamCombo ------------------------------------------------------------------------------

CVideoStreamCombo::CVideoStreamCombo(QWidget* parent)
    : CStreamCombo(parent, EStreamSelector::kVideo, kMessageVideoStreamChosen) {}

CVideoStreamCombo::~CVideoStreamCombo() = default;

OTrack* CVideoStreamCombo::GetTrack() const { return dynamic_cast<OTrack*>(mTrack.Get()); }

void CVideoStreamCombo::SetTrack(OTrack* track) {
  // A new track is only stored here; its streams are listed by the next SetTime. Null empties the
  // selector at once.
  if (track == GetTrack()) return;
  mTrack = track;
  if (track) return;
  mScene = nullptr;
  SetRootObject(nullptr);
  ClearObjectList();
}

void CVideoStreamCombo::SetTime(const CTimecode& time) {
  mTime = time;
  OTrack* track = GetTrack();
  if (!track) return;
  OScene* scene = track->GetSceneAt(mTime);
  mScene = scene;
  // With a story or angle list as the root, PopulateObjectList supplies the items and puts the
  // main stream in front.
  if (ooList* list = VideoSelectorRootList(track, scene)) {
    SetRootObject(list);
    return;
  }
  // The root goes first, so that PopulateObjectList has nothing to list, then the old items, and
  // only then is the main stream added as the single item.
  SetRootObject(nullptr);
  ClearObjectList();
  InsertMainStream();
  // Selecting the only item announces it.
  SelectIndex(0, false);
}

void CVideoStreamCombo::PopulateObjectList() {
  // Without a root the main stream's item is SetTime's to insert; going on here would add it a
  // second time.
  if (!GetRootObject()) return;
  InsertMainStream();
  // Selects the main stream only when nothing is selected, so an existing choice survives a
  // refill.
  if (!GetSelectedObject()) SelectIndex(0, false);
  CStreamCombo::PopulateObjectList();
}

void CVideoStreamCombo::InsertMainStream() {
  OTrack* track = GetTrack();
  if (ooObj* main = track ? static_cast<ooObj*>(track->GetMainStream()) : nullptr)
    CreateObjectListItem(main, 0);
}

// ---- CAudioStreamCombo, CSubPicStreamCombo -----------------------------------------------------------

CAudioStreamCombo::CAudioStreamCombo(QWidget* parent)
    : CStreamCombo(parent, EStreamSelector::kAudio, kMessageAudioStreamChosen) {}

void CAudioStreamCombo::SetStreamList(ooList* list) {
  SetRootObject(list);
  // Null names no new members, so the old list's items are removed explicitly.
  if (!list) ClearObjectList();
}

CSubPicStreamCombo::CSubPicStreamCombo(QWidget* parent)
    : CStreamCombo(parent, EStreamSelector::kSubPicture, kMessageSubPicStreamChosen) {}

void CSubPicStreamCombo::SetStreamList(ooList* list) {
  SetRootObject(list);
  if (!list) ClearObjectList();
}
