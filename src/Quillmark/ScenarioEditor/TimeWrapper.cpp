// The time wrappers and their application-wide list.
#include "TimeWrapper.h"

#include "OData.h"
#include "OTrack.h"
#include "TimeInterest.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

namespace {
// Only this drop type makes SetTime and GetTime convert between the drop-frame and non-drop forms.
constexpr int32_t kDropTypeDropFrame = 1;
}  // namespace

// ---- CTimeWrapper ----------------------------------------------------------------------------------

CTimeWrapper::CTimeWrapper() {
  mCurrentTime.AddResponder(this);
  mStartTime.AddResponder(this);
}

// Runs before the two time codes are destroyed as members, so neither still has this wrapper as a
// responder when it goes.
CTimeWrapper::~CTimeWrapper() { LeaveAllBroadcasters(); }

// The drop type and start time must be in place before the final SetTime, which converts with
// both. With a null object that SetTime returns false and the current time stays as it was.
void CTimeWrapper::SetObject(ooObj* object) {
  if (object == mObject.Get()) return;
  mObject = object;
  if (auto* data = object && object->IsInstanceOf(kODataClassId) ? dynamic_cast<OData*>(object) : nullptr) {
    mDropType = int32_t(data->GetDropType());
    mStartTime = data->GetStartTime();
  } else if (auto* track =
                 object && object->IsInstanceOf(kOTrackClassId) ? dynamic_cast<OTrack*>(object) : nullptr) {
    mDropType = track->GetDropType();
    mStartTime = track->GetDataStartTime();
  } else {
    mDropType = 0;
  }
  SetTime(CTimecode(0, 0, 0, 0, kFrameType30));
}

ooObj* CTimeWrapper::GetObject() const { return mObject.Get(); }

void CTimeWrapper::ReleaseObject() {
  if (!mObject) return;
  // Cleared before the broadcast, because listeners recognise a release by GetObject returning
  // null.
  mObject.Clear();
  BroadcastMessage(kMessageFollowedTimeChanged, this);
}

bool CTimeWrapper::SetTime(const CTimecode& time) {
  ooObj* object = mObject.Get();
  if (!object) return false;
  CTimecode wanted(time);
  // Conversion to non-drop form comes first, so ConvertTime and the comparison below work on the
  // form in which the current time is kept.
  if (mDropType == kDropTypeDropFrame) wanted.Drop2Nondrop(mStartTime);
  const CTimecode converted = object->ConvertTime(wanted);
  // Assigning is what notifies the listeners, through Respond. Setting the same time twice
  // therefore returns true both times but tells them only once.
  if (converted != mCurrentTime) mCurrentTime = converted;
  return true;
}

bool CTimeWrapper::GetTime(CTimecode& time, bool asDropFrame) const {
  if (!mObject) return false;
  time = mCurrentTime;
  // Converts the caller's copy; the stored time stays non-drop. When no object is held, the
  // caller's time is left untouched.
  if (asDropFrame && mDropType == kDropTypeDropFrame) time.Nondrop2Drop(mStartTime);
  return true;
}

bool CTimeWrapper::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (message != kMessageTimecodeChanged) return LResponder::Respond(message, notifier, value1, value2);
  BroadcastMessage(kMessageFollowedTimeChanged, this);
  return true;
}

// ---- CTimeWrapperList ------------------------------------------------------------------------------

CTimeWrapperList* CTimeWrapperList::sInstance = nullptr;

CTimeWrapperList::CTimeWrapperList() { sInstance = this; }

// The instance stays set while the wrappers go, so interests told of a release still reach this
// list from DropWrapper. It is cleared only if no later list has replaced it.
CTimeWrapperList::~CTimeWrapperList() {
  while (GetCount() > 0) DeleteWrapperAt(GetCount());
  if (sInstance == this) sInstance = nullptr;
}

CTimeWrapper* CTimeWrapperList::GetWrapper(ooObj* object, CTimeInterest* interest) {
  if (!object || !(object->IsInstanceOf(kODataFileClassId) || object->IsInstanceOf(kOTrackClassId)))
    return nullptr;
  CTimeWrapper* wrapper = FindWrapper(object);
  if (!wrapper) {
    wrapper = new CTimeWrapper;
    // Set before the interest is added, so the interest does not hear the wrapper's initial times;
    // SetInterest calls TimeChanged itself instead.
    wrapper->SetObject(object);
    InsertItemsAt(1, kLastIndex, &wrapper);
  }
  if (interest) wrapper->AddListener(interest);
  return wrapper;
}

CTimeWrapper* CTimeWrapperList::FindWrapper(ooObj* object) const {
  for (int32_t i = 1; i <= GetCount(); ++i) {
    CTimeWrapper* wrapper = GetWrapperAt(i);
    if (wrapper && wrapper->GetObject() == object) return wrapper;
  }
  return nullptr;
}

void CTimeWrapperList::RemoveInterest(CTimeWrapper* wrapper, CTimeInterest* interest) {
  if (wrapper && interest) wrapper->RemoveListener(interest);
}

void CTimeWrapperList::ReleaseDatabase(CZuzDatabaseBase* database) {
  if (!database) return;
  // From the end, so that a wrapper an interest makes while it is told
  // (appended) leaves the indexes still to be looked at as they are.
  for (int32_t i = GetCount(); i >= 1; --i) {
    CTimeWrapper* wrapper = GetWrapperAt(i);
    ooObj* object = wrapper ? wrapper->GetObject() : nullptr;
    // Deleting entry i moves only the entries behind it, which the loop has already passed: with
    // three wrappers, removing the second puts the third at index 2, and the loop goes on to 1.
    if (object && object->GetDatabase() == database) DeleteWrapperAt(i);
  }
}

CTimeWrapper* CTimeWrapperList::GetWrapperAt(int32_t index) const {
  auto* item = static_cast<CTimeWrapper**>(GetItemPtr(index));
  return item ? *item : nullptr;
}

void CTimeWrapperList::DeleteWrapperAt(int32_t index) {
  CTimeWrapper* wrapper = GetWrapperAt(index);
  // Out of the list first, so a listener reacting to the release cannot be handed this wrapper
  // again by GetWrapper. The wrapper itself must outlive ReleaseObject, whose message carries its
  // pointer and lets interests drop theirs before the delete.
  RemoveItemsAt(1, index);
  if (!wrapper) return;
  wrapper->ReleaseObject();
  delete wrapper;
}
