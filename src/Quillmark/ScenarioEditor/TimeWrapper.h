// The shared time position of the editors. Every data file (class 82) or
// track (class 182) whose time some view follows has exactly one
// CTimeWrapper in the application-wide CTimeWrapperList; the wrapper holds
// the object and its current time, always in non-drop form, and tells
// every interest listening to it with 73422 when that time (or the
// object's start time) changed. Views follow objects through a
// CTimeInterest (TimeInterest.h).
//
// The application keeps the one list from start-up to exit. A project
// closing drops the wrappers of its objects (ReleaseDatabase), so that no
// wrapper keeps a closed project's objects alive.
//
// Everything here runs on the user-interface thread; messages are
// delivered synchronously in the order the listeners were added.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "LList.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

class CTimeInterest;
class CZuzDatabaseBase;
class ooObj;

// A followed object's time changed; parameter: its CTimeWrapper. Also sent
// once by a wrapper that lets go of its object (its object then reads
// null), just before the wrapper is deleted.
inline constexpr int32_t kMessageFollowedTimeChanged = 73422;

class CTimeWrapper : public LBroadcaster, public LResponder {
 public:
  // No object; the current time 00:00:00:00 at 30 frames a second; drop
  // type 0. Hears both of its time codes.
  CTimeWrapper();
  ~CTimeWrapper() override;
  CTimeWrapper(const CTimeWrapper&) = delete;
  CTimeWrapper& operator=(const CTimeWrapper&) = delete;

  // Holds the object (nothing when it is the one held) and takes its
  // timing: a data object's (class 80) drop type and start time, a track's
  // drop type and the start time of its data; for anything else drop type
  // 0 and the start time as it was. Then the current time is set to
  // 00:00:00:00 at 30 frames a second (SetTime).
  void SetObject(ooObj* object);
  ooObj* GetObject() const;
  // Lets go of the object and tells the listeners (73422, the object now
  // null); nothing when none is held.
  void ReleaseObject();

  // False without an object. Otherwise the time, taken from drop-frame to
  // non-drop form for a drop-frame object (relative to the start time) and
  // brought into the object's range and frame rate (ooObj::ConvertTime),
  // becomes the current time when it differs (which tells the listeners).
  bool SetTime(const CTimecode& time);
  // False without an object. Otherwise the current time, in drop-frame
  // form when asked for and the object is drop-frame.
  bool GetTime(CTimecode& time, bool asDropFrame) const;

  int32_t GetDropType() const { return mDropType; }
  const CTimecode& GetStartTime() const { return mStartTime; }

  // 7130 from either time code: 73422 with this wrapper.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 private:
  TZuzSwizzler<ooObj> mObject;
  CTimecode mCurrentTime;
  CTimecode mStartTime;
  int32_t mDropType = 0;
};

// The application-wide list of wrappers, in the order they were made.
class CTimeWrapperList : public LList {
 public:
  // Becomes the process-wide instance.
  CTimeWrapperList();
  // Deletes every wrapper (each first lets go of its object, which tells
  // its interests) and clears the instance.
  ~CTimeWrapperList() override;
  CTimeWrapperList(const CTimeWrapperList&) = delete;
  CTimeWrapperList& operator=(const CTimeWrapperList&) = delete;

  // The instance while it lives; null before and after.
  static CTimeWrapperList* GetTimeWrapperList() { return sInstance; }

  // For a data file (class 82) or a track (class 182): its wrapper, made
  // and appended when it has none, with the interest added as a listener.
  // Null for any other object or null, and nothing is made.
  CTimeWrapper* GetWrapper(ooObj* object, CTimeInterest* interest);
  // The first wrapper holding the object; null when none does.
  CTimeWrapper* FindWrapper(ooObj* object) const;
  // Takes the interest off the wrapper's listeners (nothing for null).
  void RemoveInterest(CTimeWrapper* wrapper, CTimeInterest* interest);

  // A project closing: deletes the wrappers of the database's objects,
  // each first letting go of its object (which tells its interests).
  void ReleaseDatabase(CZuzDatabaseBase* database);

  // The wrapper at the 1-based index; null outside the list.
  CTimeWrapper* GetWrapperAt(int32_t index) const;

 private:
  void DeleteWrapperAt(int32_t index);

  static CTimeWrapperList* sInstance;
};
