// CTimeHeaderView: the time scale at the top of the track editor ("Time
// Scale"), 40 pixels high: a line at y 20 with ticks above it and each
// tick's timecode below, from the whole minute at or before the left edge
// at an interval the zoom chooses (5 seconds at 24 pixels a second or
// more, then 30 seconds, 1, 2 and 5 minutes).
#pragma once

#include "TimeLineView.h"

class CTimeHeaderView : public CTimeLineView {
 public:
  explicit CTimeHeaderView(QWidget* parent = nullptr);
  ~CTimeHeaderView() override;

  // A new time scale, a child of the label row at (0, 0, 320, 48).
  static CTimeHeaderView* CreateTimeHeaderView(QWidget* parent);

  MString GetLabel() override;
  void DrawContents(QPainter* dc) override;
  virtual void DrawScale(QPainter* dc, const QRect& rect);

  // The interval between ticks at the scale, in seconds.
  static int32_t TickIntervalSeconds(double pixelsPerSecond);
  // The first tick: the whole minute at or before the origin.
  CTimecode FirstTick() const;
};
