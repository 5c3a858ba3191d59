// CTimeInterest: following objects' times through their wrappers.
#include "TimeInterest.h"

#include "TimeWrapper.h"
#include "Timecode.h"
#include "ooObj.h"

// Ends because DropWrapper takes an entry out on each pass, and leaves no followed wrapper with
// this interest among its listeners.
CTimeInterest::~CTimeInterest() {
  while (mWrappers.GetCount() > 0) DropWrapper(WrapperAt(mWrappers.GetCount()));
}

CTimeWrapper* CTimeInterest::WrapperAt(int32_t index) const {
  auto* item = static_cast<CTimeWrapper**>(mWrappers.GetItemPtr(index));
  return item ? *item : nullptr;
}

// The wrapper must still be alive here. Remove finds the entry by its pointer value, hence the
// address of the parameter.
void CTimeInterest::DropWrapper(CTimeWrapper* wrapper) {
  if (CTimeWrapperList* list = CTimeWrapperList::GetTimeWrapperList())
    list->RemoveInterest(wrapper, this);
  else if (wrapper)
    wrapper->RemoveListener(this);
  mWrappers.Remove(&wrapper);
}

void CTimeInterest::SetInterest(ooObj* object, int32_t classId) {
  for (int32_t i = 1; i <= mWrappers.GetCount(); ++i) {
    CTimeWrapper* wrapper = WrapperAt(i);
    ooObj* followed = wrapper ? wrapper->GetObject() : nullptr;
    if (followed && followed->IsInstanceOf(classId)) {
      // Removal shifts the later indexes, so the loop stops at once; one match is enough with one
      // object per class id.
      DropWrapper(wrapper);
      break;
    }
  }
  CTimeWrapperList* list = CTimeWrapperList::GetTimeWrapperList();
  if (!object || !list) return;
  CTimeWrapper* wrapper = list->GetWrapper(object, this);
  if (!wrapper) return;
  mWrappers.InsertItemsAt(1, LArray::kLastIndex, &wrapper);
  // A new wrapper sets its first time before this interest becomes its listener, so the view
  // learns the starting position only from this call.
  TimeChanged(object);
}

bool CTimeInterest::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageFollowedTimeChanged) return LResponder::ListenToMessage(message, parameter);
  auto* wrapper = static_cast<CTimeWrapper*>(parameter);
  ooObj* object = wrapper ? wrapper->GetObject() : nullptr;
  // A wrapper without an object is about to go.
  if (wrapper && !object) DropWrapper(wrapper);
  // Runs after the drop, so an override no longer finds the released wrapper in this interest's
  // list.
  TimeChanged(object);
  return true;
}

CTimeWrapper* CTimeInterest::FindWrapper(ooObj* object) const {
  if (!object) return nullptr;
  for (int32_t i = 1; i <= mWrappers.GetCount(); ++i) {
    CTimeWrapper* wrapper = WrapperAt(i);
    if (wrapper && wrapper->GetObject() == object) return wrapper;
  }
  return nullptr;
}

bool CTimeInterest::GetTime(ooObj* object, CTimecode& time, bool asDropFrame) const {
  CTimeWrapper* wrapper = FindWrapper(object);
  return wrapper && wrapper->GetTime(time, asDropFrame);
}

bool CTimeInterest::SetTime(ooObj* object, const CTimecode& time) {
  CTimeWrapper* wrapper = FindWrapper(object);
  return wrapper && wrapper->SetTime(time);
}

bool CTimeInterest::SetTimeQuietly(ooObj* object, const CTimecode& time) {
  if (!object) return false;
  // Messages arrive synchronously, so muting this responder around the call is enough; other
  // interests on the same wrapper still hear the change. The responder is shared with the view,
  // and listening is on afterwards even when SetTime fails.
  StopListening();
  const bool set = SetTime(object, time);
  StartListening();
  return set;
}
