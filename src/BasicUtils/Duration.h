// Durations. CDuration is the time span of the system: a start timecode and
// a length (the duration) with a video standard (the resolution, which
// decides the frame type of both timecodes) and a display mode (the drop
// type). The end is inclusive: the timecode of the span's last frame. Each
// changed attribute is announced as its own notification (7200 resolution,
// 7201 drop type, 7202 start, 7203 duration). The accessors ending in UI give
// and take the end and the length as the user reads them: for a drop-frame
// span through the drop-frame display conversion relative to the start.
// CDurationList owns copies of spans.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "OwnedCopyList.h"
#include "Timecode.h"

enum resolution_t : int32_t { kResolutionNTSC = 0, kResolutionPAL = 1 };
enum drop_nondrop_t : int32_t { kNonDrop = 0, kDropFrame = 1 };

class CDuration : public LNotifier {
 public:
  CDuration();
  CDuration(const CDuration& other);
  ~CDuration() override;

  // One attribute through its validator; false and no notification when it
  // stays the same.
  virtual bool SetResolution(resolution_t resolution);
  virtual bool SetDropType(drop_nondrop_t dropType);
  virtual bool SetStartTime(const CTimecode& start);
  // The inclusive end; the start takes the end's frame type. An end before
  // the start gives a one-frame span.
  virtual bool SetEndTime(const CTimecode& end);
  virtual bool SetDuration(const CTimecode& duration);
  virtual bool SetStartTimeUI(const CTimecode& start);
  virtual bool SetEndTimeUI(const CTimecode& end);
  virtual bool SetDurationUI(const CTimecode& duration);

  virtual resolution_t ValidateResolution(resolution_t resolution) { return resolution; }
  virtual drop_nondrop_t ValidateDropType(drop_nondrop_t dropType) { return dropType; }
  virtual CTimecode ValidateStartTime(const CTimecode& start) { return start; }
  // A copy whose frame number is at least 1 (00:00:00:00), rate kept.
  virtual CTimecode ValidateDuration(const CTimecode& duration);

  // PAL: both timecodes take frame type 1; NTSC: frame type 3 (digits stay).
  virtual void TrickleDownResolutionChange();
  virtual void TrickleDownDropTypeChange() {}
  virtual void TrickleDownStartTimeChange() {}
  virtual void TrickleDownDurationChange() {}

  virtual resolution_t GetResolution() const { return mResolution; }
  virtual drop_nondrop_t GetDropType() const { return mDropType; }
  virtual CTimecode GetStartTime() const { return mStart; }
  // start + duration - one frame (at the start's frame type).
  virtual CTimecode GetEndTime() const;
  virtual CTimecode GetDuration() const { return mDuration; }
  virtual CTimecode GetStartTimeUI() const;
  virtual CTimecode GetEndTimeUI() const;
  virtual CTimecode GetDurationUI() const;

  // Frames in the span: the duration's frame number - 1.
  int32_t GetTotalFrame() const;

  // Copies resolution and drop type, assigns both timecodes (each notifies
  // 7130 on its own when it changes); the span notifies nothing.
  CDuration& operator=(const CDuration& other);
  bool operator==(const CDuration& other) const;
  bool operator!=(const CDuration& other) const { return !(*this == other); }

  // Whether the spans share a frame; when they do, output is set to the
  // common part (from the later start to the earlier end).
  bool GetOverlapDuration(const CDuration& other, CDuration& output) const;
  // start <= timecode <= end, by frame number.
  bool IsInclude(const CTimecode& timecode) const;
  // 3 sets NTSC, 1 sets PAL; any other type is refused (false).
  bool SetFrameType(frame_type_t type);
  frame_type_t GetFrameType() const;
  // Start and duration both 00:00:00:00.
  bool IsNil() const;

 private:
  CTimecode OneFrame() const;
  // Stores a validated value that differs from the current one, runs the
  // hook and sends message; false when the value is the current one.
  template <typename T>
  bool ChangeAttribute(const T& value, const T& current, T& field, void (CDuration::*hook)(),
                       int32_t message);

  resolution_t mResolution = kResolutionNTSC;
  drop_nondrop_t mDropType = kNonDrop;
  CTimecode mStart;
  CTimecode mDuration;
};

class CDurationList : public COwnedCopyList<CDuration> {
 public:
  CDurationList& operator=(CDurationList& other) {
    COwnedCopyList<CDuration>::operator=(other);
    return *this;
  }
  // Every span becomes PAL keeping the digits of its start and duration
  // (frames 25 to 29 become 24).
  void Change2PAL();
};
