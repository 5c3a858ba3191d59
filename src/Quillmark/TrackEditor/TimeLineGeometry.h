// CTimeLineGeometry: how a row of the track editor maps time to pixels and
// back. A row starts at its origin (the time at x = 0) and shows `scale`
// pixels per second; its item band (the plays) is `item height` pixels
// high and the header band below it (the scene lines run through it)
// `header height`. Every x is truncated toward zero. The time line views
// hold one and draw, hit-test and edit with it; the rules live here so
// that they are tested without a display.
#pragma once

#include "Duration.h"
#include "Timecode.h"
#include "ViewGeometry.h"

#include <cstdint>

class CTimeLineGeometry {
 public:
  CTimeLineGeometry() = default;
  CTimeLineGeometry(const CTimeLineGeometry& other);
  CTimeLineGeometry& operator=(const CTimeLineGeometry& other);

  void SetItemHeight(uint16_t height) { mItemHeight = height; }
  uint16_t GetItemHeight() const { return mItemHeight; }
  void SetHeaderHeight(uint16_t height) { mHeaderHeight = height; }
  uint16_t GetHeaderHeight() const { return mHeaderHeight; }
  void SetShowHeader(bool show) { mShowHeader = show; }
  bool GetShowHeader() const { return mShowHeader; }
  // The item band, plus the header band when it is shown.
  uint16_t GetTotalHeight() const;
  void SetScale(double pixelsPerSecond) { mScale = pixelsPerSecond; }
  double GetScale() const { return mScale; }
  void SetOrigin(const CTimecode& origin) { mOrigin = origin; }
  const CTimecode& GetOrigin() const { return mOrigin; }
  // The origin takes the frame type of a time being drawn.
  void SetOriginFrameType(frame_type_t type) { mOrigin.SetFrameType(type); }

  // The x of the time: the frames from the origin (negative before it) at
  // the rate of that difference, times the scale.
  int32_t TimeToX(const CTimecode& time) const;
  // On a drop-frame row (kDropFrame) a time sits where its drop-frame
  // label (counted from the base) would sit.
  int32_t TimeToX(const CTimecode& time, drop_nondrop_t dropType, const CTimecode& base) const;
  // The time at x: the origin plus the whole frames x spans at the
  // origin's own frame rate (24, 25 or 30 a second).
  CTimecode XToTime(int32_t x) const;
  // On a drop-frame row x reads a drop-frame label (counted from the
  // base); the answer is the time that label stands for.
  CTimecode XToTime(int32_t x, drop_nondrop_t dropType, const CTimecode& base) const;
  // From the x of the start to the x of the end, over the item band.
  SViewRect GetTimeRect(const CTimecode& start, const CTimecode& end) const;
  SViewRect GetTimeRect(const CTimecode& start, const CTimecode& end, drop_nondrop_t dropType,
                        const CTimecode& base) const;
  // The last time a row of that width shows: the origin plus the row's
  // whole seconds and one more, in the origin's frame type.
  CTimecode GetVisibleEndTime(int32_t width) const;
  // The whole frames a drag of dx pixels spans at the rate (sign dropped).
  int32_t PixelsToFrames(int32_t dx, double rate) const;

 private:
  uint16_t mItemHeight = 40;
  uint16_t mHeaderHeight = 20;
  bool mShowHeader = true;
  double mScale = 30.0;
  CTimecode mOrigin;
};
