// The track editor rows' conversions: see TimeLineGeometry.h.
#include "TimeLineGeometry.h"

#include <cmath>
#include <cstdlib>

// A new field must be added here and in operator=, or copies would keep its default or old value.
CTimeLineGeometry::CTimeLineGeometry(const CTimeLineGeometry& other)
    : mItemHeight(other.mItemHeight),
      mHeaderHeight(other.mHeaderHeight),
      mShowHeader(other.mShowHeader),
      mScale(other.mScale),
      mOrigin(other.mOrigin) {}

CTimeLineGeometry& CTimeLineGeometry::operator=(const CTimeLineGeometry& other) {
  mItemHeight = other.mItemHeight;
  mHeaderHeight = other.mHeaderHeight;
  mShowHeader = other.mShowHeader;
  mScale = other.mScale;
  mOrigin = other.mOrigin;
  return *this;
}

uint16_t CTimeLineGeometry::GetTotalHeight() const {
  return static_cast<uint16_t>(mShowHeader ? mItemHeight + mHeaderHeight : mItemHeight);
}

int32_t CTimeLineGeometry::TimeToX(const CTimecode& time) const {
  // Total frames count from 1, so a difference of n frames holds n + 1.
  if (time >= mOrigin) {
    const CTimecode span = time - mOrigin;
    return static_cast<int32_t>((span.GetTotalFrame() - 1) * mScale / span.GetFrameRate());
  }
  // The subtraction is turned round so that the span is not negative, and the sign comes back
  // through 1 - total. At 25 frames and 30 pixels a second, a time 50 frames before the origin
  // holds 51, giving -50 * 30 / 25 = -60.
  const CTimecode span = mOrigin - time;
  return static_cast<int32_t>((1 - span.GetTotalFrame()) * mScale / span.GetFrameRate());
}

int32_t CTimeLineGeometry::TimeToX(const CTimecode& time, drop_nondrop_t dropType,
                                   const CTimecode& base) const {
  if (dropType != kDropFrame) return TimeToX(time);
  CTimecode label(time);
  label.Nondrop2Drop(base);
  return TimeToX(label);
}

CTimecode CTimeLineGeometry::XToTime(int32_t x) const {
  if (mScale <= 0.0) return mOrigin;
  // Truncation makes the round trip lossy: at 25 frames and 30 pixels a second, x = 10 gives 8
  // frames, and TimeToX puts those at 9.
  return mOrigin + static_cast<int32_t>(x * mOrigin.GetFrameRate() / mScale);
}

CTimecode CTimeLineGeometry::XToTime(int32_t x, drop_nondrop_t dropType, const CTimecode& base) const {
  CTimecode time = XToTime(x);
  if (dropType == kDropFrame) time.Drop2Nondrop(base);
  return time;
}

SViewRect CTimeLineGeometry::GetTimeRect(const CTimecode& start, const CTimecode& end) const {
  return {TimeToX(start), 0, TimeToX(end), mItemHeight};
}

SViewRect CTimeLineGeometry::GetTimeRect(const CTimecode& start, const CTimecode& end,
                                         drop_nondrop_t dropType, const CTimecode& base) const {
  return {TimeToX(start, dropType, base), 0, TimeToX(end, dropType, base), mItemHeight};
}

CTimecode CTimeLineGeometry::GetVisibleEndTime(int32_t width) const {
  if (mScale <= 0.0) return mOrigin;
  // At 30 pixels a second a width of 100 gives 4.33, cut to 4 seconds, so the end lies past the
  // right edge rather than short of it.
  const auto seconds = static_cast<int32_t>(width / mScale + 1.0);
  return mOrigin + static_cast<int32_t>(mOrigin.GetFrameRate() * seconds);
}

int32_t CTimeLineGeometry::PixelsToFrames(int32_t dx, double rate) const {
  if (mScale <= 0.0) return 0;
  // The caller has to apply the direction itself. One pixel at rate 25 and scale 30 is 0.83, which
  // counts as 0 frames.
  return static_cast<int32_t>(std::abs(dx) * rate / mScale);
}
