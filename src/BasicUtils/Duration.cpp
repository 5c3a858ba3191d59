// Durations: spans of timecodes with an inclusive end, their notifications,
// the drop-frame reading of their end and length, overlaps.
#include "Duration.h"

#include <algorithm>

#include "MessageIds.h"

// Keeps a span as a start and a length and computes its inclusive end from them, so setting an end
// means working out a new length. The plain setters pass through a validator into ChangeAttribute,
// which stores, runs the hook and notifies. The UI accessors convert between the stored non-drop
// end and the displayed drop-frame end relative to the current start, so the start has to be in
// place before an end or length is set through them.
CDuration::CDuration() = default;

// The bases are built fresh and the assignment copies only the four attributes, so nothing held by
// the bases of other is taken over.
CDuration::CDuration(const CDuration& other) : LBroadcaster(), LNotifier() { *this = other; }

CDuration::~CDuration() = default;

template <typename T>
bool CDuration::ChangeAttribute(const T& value, const T& current, T& field, void (CDuration::*hook)(),
                                int32_t message) {
  // For the start and the length, current and field are the same object, so the comparison must
  // come before the store.
  if (value == current) return false;
  field = value;
  (this->*hook)();
  // Sent last, so that a receiver reading the span sees the new value and whatever the hook
  // derived from it.
  Notify(message, 0, 0);
  return true;
}

bool CDuration::SetResolution(resolution_t resolution) {
  return ChangeAttribute(ValidateResolution(resolution), GetResolution(), mResolution,
                         &CDuration::TrickleDownResolutionChange, kMessageDurationResolution);
}

bool CDuration::SetDropType(drop_nondrop_t dropType) {
  return ChangeAttribute(ValidateDropType(dropType), GetDropType(), mDropType,
                         &CDuration::TrickleDownDropTypeChange, kMessageDurationDropType);
}

bool CDuration::SetStartTime(const CTimecode& start) {
  return ChangeAttribute(ValidateStartTime(start), mStart, mStart, &CDuration::TrickleDownStartTimeChange,
                         kMessageDurationStart);
}

bool CDuration::SetDuration(const CTimecode& duration) {
  return ChangeAttribute(ValidateDuration(duration), mDuration, mDuration,
                         &CDuration::TrickleDownDurationChange, kMessageDurationLength);
}

bool CDuration::SetEndTime(const CTimecode& end) {
  const CTimecode one(0, 0, 0, 1, end.GetFrameType());
  // Set directly, so no start message goes out; the result tells only whether the length changed.
  mStart.SetFrameType(end.GetFrameType());
  // The extra frame makes the end inclusive: 00:00:01:00 to 00:00:01:09 is 9 frames apart but
  // gives the length 00:00:00:10.
  return SetDuration((end - mStart) + one);
}

CTimecode CDuration::ValidateDuration(const CTimecode& duration) {
  CTimecode value(duration);
  if (value.GetTotalFrame() < 1) value.SetTotalFrame(1, kFrameTypeUnchanged);
  return value;
}

void CDuration::TrickleDownResolutionChange() {
  // Reads the resolution just stored, which is why ChangeAttribute runs the hook after the store.
  const frame_type_t type = GetResolution() == kResolutionPAL ? kFrameType25 : kFrameType30;
  mStart.SetFrameType(type);
  mDuration.SetFrameType(type);
}

CTimecode CDuration::OneFrame() const { return CTimecode(0, 0, 0, 1, mStart.GetFrameType()); }

CTimecode CDuration::GetEndTime() const { return (GetStartTime() + GetDuration()) - 1; }

CTimecode CDuration::GetStartTimeUI() const { return GetStartTime(); }

CTimecode CDuration::GetEndTimeUI() const {
  CTimecode end = GetEndTime();
  if (GetDropType() == kDropFrame) end.Nondrop2Drop(GetStartTime());
  return end;
}

CTimecode CDuration::GetDurationUI() const {
  if (GetDropType() != kDropFrame) return GetDuration();
  // Worked out from the displayed end rather than by converting the length, so that the three
  // values the user reads agree with each other.
  return (GetEndTimeUI() + OneFrame()) - GetStartTimeUI();
}

bool CDuration::SetStartTimeUI(const CTimecode& start) { return SetStartTime(start); }

bool CDuration::SetEndTimeUI(const CTimecode& end) {
  if (GetDropType() != kDropFrame) return SetEndTime(end);
  CTimecode nondrop(end);
  nondrop.Drop2Nondrop(GetStartTime());
  return SetEndTime(nondrop);
}

bool CDuration::SetDurationUI(const CTimecode& duration) {
  if (GetDropType() != kDropFrame) return SetDuration(duration);
  // Reverses GetDurationUI: start plus length less one frame is the displayed last frame, and
  // SetEndTimeUI does the drop-frame conversion.
  return SetEndTimeUI((GetStartTimeUI() + duration) - OneFrame());
}

// Frame numbers begin at 1 for 00:00:00:00, so the length 00:00:00:10 has number 11 and means 10
// frames.
int32_t CDuration::GetTotalFrame() const { return mDuration.GetTotalFrame() - 1; }

CDuration& CDuration::operator=(const CDuration& other) {
  mResolution = other.GetResolution();
  mDropType = other.GetDropType();
  mStart = other.GetStartTime();
  mDuration = other.GetDuration();
  return *this;
}

bool CDuration::operator==(const CDuration& other) const {
  return GetResolution() == other.GetResolution() && GetDropType() == other.GetDropType() &&
         mStart == other.mStart && mDuration == other.mDuration;
}

bool CDuration::GetOverlapDuration(const CDuration& other, CDuration& output) const {
  const CTimecode aStart = GetStartTime();
  const CTimecode aEnd = GetEndTime();
  const CTimecode bStart = other.GetStartTime();
  const CTimecode bEnd = other.GetEndTime();
  const CTimecode& start = aStart < bStart ? bStart : aStart;
  const CTimecode& end = bEnd < aEnd ? bEnd : aEnd;
  // Spans covering frames 10 to 20 and 20 to 30 share frame 20; with 10 to 19 they share none, and
  // output is left untouched.
  if (end < start) return false;
  const CTimecode first(start);
  const CTimecode last(end);
  // The start goes first because SetEndTime measures the length from the start output then holds.
  output.SetStartTime(first);
  output.SetEndTime(last);
  return true;
}

bool CDuration::IsInclude(const CTimecode& timecode) const {
  return GetStartTime() <= timecode && timecode <= GetEndTime();
}

bool CDuration::SetFrameType(frame_type_t type) {
  if (type == kFrameType30) return SetResolution(kResolutionNTSC);
  if (type == kFrameType25) return SetResolution(kResolutionPAL);
  return false;
}

frame_type_t CDuration::GetFrameType() const {
  return GetResolution() > kResolutionNTSC ? kFrameType25 : kFrameType30;
}

bool CDuration::IsNil() const { return mStart.GetTotalFrame() == 1 && mDuration.GetTotalFrame() == 1; }

void CDurationList::Change2PAL() {
  for (CDuration* span = GetHead(); span; span = GetNext()) {
    // Both values are copied before SetFrameType, whose hook changes the frame type of the span's
    // own timecodes.
    CTimecode start = span->GetStartTime();
    CTimecode duration = span->GetDuration();
    start.SetTime(start.GetHour(), start.GetMinute(), start.GetSecond(), start.GetFrame(), 25.0);
    duration.SetTime(duration.GetHour(), duration.GetMinute(), duration.GetSecond(), duration.GetFrame(),
                     25.0);
    span->SetFrameType(kFrameType25);
    span->SetStartTime(start);
    span->SetDuration(duration);
  }
}
