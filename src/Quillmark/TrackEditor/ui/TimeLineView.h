// CTimeLineView: the window of one row of the track editor's time view (a
// stream's plays, the scene row, the time header), a plain window that
// maps timecode to pixels at its scale and origin (CTimeLineGeometry) and
// draws its frame on a white background. The rows below derive from it.
#pragma once

#include <QRect>

#include <cstdint>

#include "DragWindow.h"
#include "MString.h"
#include "TimeLineGeometry.h"
#include "ViewColors.h"

class QPainter;

class CTimeLineView : public CPlainWindow {
 public:
  explicit CTimeLineView(QWidget* parent = nullptr);
  ~CTimeLineView() override;

  // The standard font, a transparent background, the frame, then the
  // contents.
  void OnDraw(QPainter* dc) override;

  virtual void SetItemHeight(uint16_t height);
  virtual uint16_t GetItemHeight();
  virtual void SetHeaderHeight(uint16_t height);
  virtual uint16_t GetHeaderHeight();
  virtual uint16_t GetTotalHeight();
  // Repaints all.
  virtual void SetScale(double pixelsPerSecond);
  virtual double GetScale();
  virtual int32_t TimeToX(const CTimecode& time);
  virtual int32_t TimeToX(const CTimecode& time, drop_nondrop_t dropType, const CTimecode& base);
  virtual QRect GetTimeRect(const CTimecode& start, const CTimecode& end, drop_nondrop_t dropType,
                            const CTimecode& base);
  virtual QRect GetTimeRect(const CTimecode& start, const CTimecode& end);
  virtual CTimecode XToTime(int32_t x, drop_nondrop_t dropType, const CTimecode& base);
  virtual CTimecode XToTime(int32_t x);
  // The client rectangle and the item band framed in colour 21.
  virtual void DrawFrame(QPainter* dc);
  virtual MString GetLabel();
  virtual void DrawContents(QPainter* dc);

  // Repaints all.
  void SetOrigin(const CTimecode& origin);
  const CTimecode& GetOrigin() const { return mGeometry.GetOrigin(); }
  CTimecode GetVisibleEndTime();
  void SetShowHeader(bool show) { mGeometry.SetShowHeader(show); }
  bool GetShowHeader() const { return mGeometry.GetShowHeader(); }
  void SetItemBrush(Color_Brush brush) { mItemBrush = brush; }
  Color_Brush GetItemBrush() const { return mItemBrush; }
  const CTimeLineGeometry& GetGeometry() const { return mGeometry; }
  // The width of the client area.
  int32_t GetRowWidth() const;

 protected:
  CTimeLineGeometry mGeometry;
  Color_Brush mItemBrush = Color_Brush(20);
};
