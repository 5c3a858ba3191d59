// The track editor's focused video play: see VideoFocus.h.
#include "VideoFocus.h"

#include "OPlayReference.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

namespace {

// Turns selection and trash messages into one focused play: both handlers go through SetFocusPlay,
// which stores the play before it broadcasts, so a listener that calls GetFocusPlay during the
// message gets the new one.
constexpr int32_t kFocusVideoPlayClassId = 132;

}  // namespace

CVideoFocus::CVideoFocus() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->AddListener(this);
}

CVideoFocus::~CVideoFocus() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->RemoveListener(this);
}

void CVideoFocus::SetFocusPlay(OPlayReference* play) {
  SetObject(play);
  BroadcastMessage(kMessageVideoFocusChanged, this);
}

OPlayReference* CVideoFocus::GetFocusPlay() const { return dynamic_cast<OPlayReference*>(GetObjectW()); }

bool CVideoFocus::ListenToMessage(int32_t message, void* parameter) {
  if (message == kooMessageSelectionAdded) {
    ooObjectSelect* selection = ooObjectSelect::Get();
    ooObj* first = selection && selection->GetCount() > 0 ? selection->GetObjectAt(0) : nullptr;
    // Index 0 alone decides. When the first selected object is of another kind, the old focus
    // stays and nothing is broadcast.
    if (first && first->IsInstanceOf(kFocusVideoPlayClassId))
      SetFocusPlay(dynamic_cast<OPlayReference*>(first));
    return true;
  }
  return CObjectReference::ListenToMessage(message, parameter);
}

bool CVideoFocus::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // Without a focus the cast gives null, and the test of notifier keeps a null sender from
  // matching it.
  if (message == kooMessageTrashed && notifier && notifier == dynamic_cast<LNotifier*>(GetObjectW())) {
    SetFocusPlay(nullptr);
    return true;
  }
  return CObjectReference::Respond(message, notifier, value1, value2);
}
