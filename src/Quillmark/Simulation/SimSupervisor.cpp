/*
 * Turns the application-wide selection into the object the simulation window shows. A selection
 * message passes through SelectObject, FilterObject, SetPendingObject and SetCurrentObject, which
 * stores the result and, unless locked, tells the window and then the listeners. The window is not
 * handed the object: ShowSupervisorObject fetches it back through the live supervisor, so the
 * current object must be stored before the window is called. Row changes of the track editor take
 * a shorter way, from the hook at the end through the live supervisor straight to the window's
 * interface.
 */
#include "SimSupervisor.h"

#include "NewObjectDesigner.h"
#include "PlayChangeHook.h"

#include "OPlayReference.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

#include "OAction.h"
#include "OScene.h"

#include <atomic>

namespace {

// Not owning. The constructor stores itself unconditionally, so the supervisor made last is the
// live one.
std::atomic<CNewSimSupervisor*> gLiveSupervisor{nullptr};

}  // namespace

// ---- CSimInterface -----------------------------------------------------------------------

CSimInterface::~CSimInterface() = default;

// Without a live application supervisor the window gets null, which is different from having no
// designer, where SetObject is not called at all.
void CSimInterface::ShowSupervisorObject() {
  if (GetDesigner() == nullptr) return;
  CNewQuillmarkSimSupervisor* supervisor = CNewQuillmarkSimSupervisor::GetLive();
  SetObject(supervisor ? supervisor->GetCurrentObject() : nullptr);
}

bool CSimInterface::IsBusy() {
  CNewObjectDesigner* designer = GetDesigner();
  return designer != nullptr && designer->IsPlaying();
}

// ---- CNewSimSupervisor -------------------------------------------------------------------

CNewSimSupervisor::CNewSimSupervisor() { gLiveSupervisor.store(this); }

CNewSimSupervisor::~CNewSimSupervisor() {
  // The exchange needs a local it may overwrite. It clears the pointer only if it still names this
  // supervisor, so destroying an older one leaves a newer one registered.
  CNewSimSupervisor* self = this;
  gLiveSupervisor.compare_exchange_strong(self, nullptr);
}

CNewSimSupervisor* CNewSimSupervisor::GetSupervisor() { return gLiveSupervisor.load(); }

void CNewSimSupervisor::SetLocked(bool lock) {
  if (lock == mLocked) return;
  // Stored before TakeSelection, so that whatever the call reaches already sees the supervisor
  // unlocked.
  mLocked = lock;
  if (!lock) TakeSelection();
}

// ---- CNewQuillmarkSimSupervisor ----------------------------------------------------------

CNewQuillmarkSimSupervisor::CNewQuillmarkSimSupervisor() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->AddListener(this);
}

CNewQuillmarkSimSupervisor::~CNewQuillmarkSimSupervisor() {
  // Leaving comes first, so that no selection message can set an object again after ForgetObjects
  // has let go of them.
  LeaveAllBroadcasters();
  ForgetObjects();
}

// The cast also gives null while the base constructor runs, since the object is not yet an
// application supervisor although its pointer is already registered.
CNewQuillmarkSimSupervisor* CNewQuillmarkSimSupervisor::GetLive() {
  return dynamic_cast<CNewQuillmarkSimSupervisor*>(GetSupervisor());
}

ooObj* CNewQuillmarkSimSupervisor::GetCurrentObject() const { return mCurrentObject.Get(); }

// The force flag is what carries a null object through SetPendingObject and ShowCurrentObject.
// When nothing is current already, SetCurrentObject returns early and the window is not called.
void CNewQuillmarkSimSupervisor::ClearObject() { SetPendingObject(nullptr, true); }

void CNewQuillmarkSimSupervisor::ForgetObjects() {
  mPendingObject = nullptr;
  mCurrentObject = nullptr;
}

// Goes by selection order: with an unshowable object first and a scene second, the scene's track
// is taken. When nothing passes the filter, the current object stays and the window is not called.
void CNewQuillmarkSimSupervisor::TakeSelection() {
  ooObjectSelect* selection = ooObjectSelect::Get();
  if (selection == nullptr) return;
  const int32_t count = selection->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    ooObj* found = FilterObject(selection->GetObjectAt(i));
    if (found == nullptr) continue;
    if (found != mCurrentObject.Get()) mCurrentObject = found;
    // Shown even when the object is unchanged, because changes made under the lock were stored
    // without telling the window.
    ShowCurrentObject(false);
    return;
  }
}

void CNewQuillmarkSimSupervisor::ShowCurrentObject(bool force) {
  if (mSimInterface == nullptr) return;
  ooObj* current = mCurrentObject.Get();
  if (current == nullptr) {
    if (force) mSimInterface->ShowSupervisorObject();
    return;
  }
  // The same three classes FilterObject returns, tested again because SetCurrentObject and
  // SetPendingObject take objects that need not have been filtered.
  if (current->IsInstanceOf(kODataFileClassId) || current->IsInstanceOf(kOTrackClassId) ||
      current->IsInstanceOf(kOActionClassId))
    mSimInterface->ShowSupervisorObject();
}

// This relay and the four after it test only for a window. The lock does not hold them back.
void CNewQuillmarkSimSupervisor::AngleChanged(ooObj* object) {
  if (mSimInterface) mSimInterface->OnAngleChanged(object);
}

void CNewQuillmarkSimSupervisor::AudioChanged(ooObj* object) {
  if (mSimInterface) mSimInterface->OnAudioChanged(object);
}

void CNewQuillmarkSimSupervisor::SubPicChanged(ooObj* object) {
  if (mSimInterface) mSimInterface->OnSubPicChanged(object);
}

void CNewQuillmarkSimSupervisor::HighlightChanged(ooObj* object) {
  if (mSimInterface) mSimInterface->OnHighlightChanged(object);
}

void CNewQuillmarkSimSupervisor::SceneChanged(ooObj* object) {
  if (mSimInterface) mSimInterface->OnSceneChanged(object);
}

bool CNewQuillmarkSimSupervisor::ListenToMessage(int32_t message, void* /*parameter*/) {
  if (message != kooMessageSelectionAdded) return false;
  // The selection's first object, whatever object the message names.
  ooObjectSelect* selection = ooObjectSelect::Get();
  // An empty selection gives null, which SelectObject takes as a request to show the current
  // object again, not to clear it.
  SelectObject(selection && selection->GetCount() > 0 ? selection->GetObjectAt(0) : nullptr);
  return true;
}

void CNewQuillmarkSimSupervisor::SelectObject(ooObj* object) {
  if (object == nullptr || object == mCurrentObject.Get()) {
    ShowCurrentObject(false);
    return;
  }
  // An unshowable object leaves the current one in place. A scene whose track is already current
  // also changes nothing, since SetCurrentObject finds the same object.
  if (ooObj* shown = FilterObject(object)) SetPendingObject(shown, false);
}

ooObj* CNewQuillmarkSimSupervisor::FilterObject(ooObj* object) {
  if (object == nullptr) return nullptr;
  if (object->IsInstanceOf(kOTrackClassId) || object->IsInstanceOf(kODataFileClassId) ||
      object->IsInstanceOf(kOActionClassId))
    return object;
  if (object->IsInstanceOf(kOTrackPlayClassId) || object->IsInstanceOf(kOTrackDataStreamClassId) ||
      object->IsInstanceOf(kOSceneClassId))
    return object->FindParentOfClass(kOTrackClassId);
  return nullptr;
}

void CNewQuillmarkSimSupervisor::SetPendingObject(ooObj* object, bool force) {
  mPendingObject = object;
  // Null without force is dropped here, so only a forced call can make the current object none.
  if (object != nullptr || force) SetCurrentObject(mPendingObject.Get(), force);
  mPendingObject = nullptr;
}

void CNewQuillmarkSimSupervisor::SetCurrentObject(ooObj* object, bool force) {
  if (object == mCurrentObject.Get()) return;
  mCurrentObject = object;
  // The object is already stored at this point, so under the lock the current object moves on
  // while the window and the listeners hear nothing.
  if (IsLocked()) return;
  ShowCurrentObject(force);
  CNewSimSupervisor::BroadcastMessage(kMessageSimSupervisorObjectChanged,
                                      static_cast<CNewSimSupervisor*>(this));
}

// ---- the track editor's hook -------------------------------------------------------------

namespace {

// Keeps no supervisor of its own but looks up the live one on each call, so the hook may exist
// before, between and after supervisors.
class CSupervisorPlayChangeHook : public IPlayChangeHook {
 public:
  void VideoPlayChanged(OPlayReference* play) override {
    if (auto* supervisor = CNewQuillmarkSimSupervisor::GetLive()) supervisor->AngleChanged(play);
  }
  void AudioPlayChanged(OPlayReference* play) override {
    if (auto* supervisor = CNewQuillmarkSimSupervisor::GetLive()) supervisor->AudioChanged(play);
  }
  void SubPicturePlayChanged(OPlayReference* play) override {
    if (auto* supervisor = CNewQuillmarkSimSupervisor::GetLive()) supervisor->SubPicChanged(play);
  }
  void HighlightPlayChanged(OPlayReference* play) override {
    if (auto* supervisor = CNewQuillmarkSimSupervisor::GetLive()) supervisor->HighlightChanged(play);
  }
  void NotifyDesigner(ooObj* object) override {
    if (auto* supervisor = CNewQuillmarkSimSupervisor::GetLive()) supervisor->SceneChanged(object);
  }
};

}  // namespace

IPlayChangeHook& SupervisorPlayChangeHook() {
  static CSupervisorPlayChangeHook hook;
  return hook;
}
