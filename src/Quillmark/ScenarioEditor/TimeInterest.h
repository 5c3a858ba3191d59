// CTimeInterest: how a view follows the shared time position of data files
// and tracks (TimeWrapper.h). An interest follows at most one object per
// class id, through that object's wrapper in the application-wide list; it
// hears 73422 from each wrapper it follows and passes the object to
// TimeChanged. A wrapper that lets go of its object (its project closing)
// leaves the interest's list, and TimeChanged is told null.
//
// The responder is a virtual base, shared with the views that are
// responders themselves.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "LList.h"

class CTimeWrapper;
class CTimecode;
class ooObj;

class CTimeInterest : public virtual LResponder {
 public:
  CTimeInterest() = default;
  // Stops listening to every wrapper it follows.
  ~CTimeInterest() override;
  CTimeInterest(const CTimeInterest&) = delete;
  CTimeInterest& operator=(const CTimeInterest&) = delete;

  // A hook of the subclasses' own; the interest never calls it.
  virtual void TimeHook(ooObj* /*object*/) {}
  // The time of a followed object changed (null: a followed object was let
  // go of); nothing here.
  virtual void TimeChanged(ooObj* /*object*/) {}

  // Follows the object for the class id: the wrapper of an object of that
  // class followed so far is dropped (no longer heard); then, for an
  // object and while the wrapper list exists, its wrapper is followed and
  // TimeChanged runs at once. A null object only drops.
  void SetInterest(ooObj* object, int32_t classId);

  // 73422: TimeChanged with the wrapper's object (a wrapper without one
  // is dropped first); anything else goes to the responder.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // The followed object's time (in drop-frame form when asked and the
  // object is drop-frame); false when the object is not followed.
  bool GetTime(ooObj* object, CTimecode& time, bool asDropFrame) const;
  // Sets the followed object's time; false when it is not followed.
  bool SetTime(ooObj* object, const CTimecode& time);
  // As SetTime, without hearing the change itself; false for null.
  bool SetTimeQuietly(ooObj* object, const CTimecode& time);

  // The wrapper of the followed object (compared as objects, not classes);
  // null when it is not followed.
  CTimeWrapper* FindWrapper(ooObj* object) const;
  int32_t GetWrapperCount() const { return mWrappers.GetCount(); }

 private:
  CTimeWrapper* WrapperAt(int32_t index) const;
  // Stops hearing the wrapper and takes it out of the list.
  void DropWrapper(CTimeWrapper* wrapper);

  LList mWrappers;  // of CTimeWrapper*, not owned
};
