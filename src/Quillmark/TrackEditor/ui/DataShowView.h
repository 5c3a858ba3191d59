// CDataShowView: one row of the track editor, a label column on the left
// (120 pixels unless set otherwise) and a time line to its right. The row
// owns its time line, passes the origin and the scale on to it, and is as
// high as the time line's bands (40 pixels without one). The stream label
// rows derive from it.
#pragma once

#include <QRect>

#include <cstdint>

#include "DragWindow.h"
#include "MString.h"

class CTimeLineView;
class CTimecode;
class QPainter;

class CDataShowView : public CPlainWindow {
 public:
  static constexpr uint16_t kDefaultLabelWidth = 120;

  explicit CDataShowView(QWidget* parent = nullptr);
  ~CDataShowView() override;

  // A new hidden label row, a child of the parent at (0, 0, 320, 48).
  static CDataShowView* CreateDataShowView(QWidget* parent);

  // The row, then its time line.
  void RePaintAll() override;
  // The standard font, a transparent background, the label's background,
  // then the label.
  void OnDraw(QPainter* dc) override;
  // Deletes the time line.
  void RemoveChildWindows() override;

  // Takes the time line (owned) and places it right of the label column.
  virtual void SetTimeLine(CTimeLineView* timeLine);
  // The label column filled in colour 20 and framed in colour 24.
  virtual void DrawLabelBackground(QPainter* dc);
  // The label text 2 pixels inside the row, from its top left.
  virtual void DrawLabel(QPainter* dc);
  // The time line's label; empty without one.
  virtual MString GetLabelText();

  void SetOrigin(const CTimecode& origin);
  // Stored only: the row lays out again at its next resize.
  void SetLabelWidth(uint16_t width) { mLabelWidth = width; }
  uint16_t GetLabelWidth() const { return mLabelWidth; }
  void SetScale(double pixelsPerSecond);
  // The time line's bands; 40 without one.
  uint16_t GetRowHeight();
  CTimeLineView* GetTimeLine() const { return mTimeLine; }
  // The time line fills the row right of the label column.
  void OnSize(int32_t cx, int32_t cy);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CTimeLineView* mTimeLine = nullptr;
  uint16_t mLabelWidth = kDefaultLabelWidth;
};
