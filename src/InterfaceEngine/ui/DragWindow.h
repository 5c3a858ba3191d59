// CDragWindow: a scroll window with the mouse protocol of every editing
// view: presses, moves and releases split by the modifier keys of the press
// (Ctrl 8, Shift 4), a delayed drag start through the press-time test,
// DragSelf hooks that start drags and set the hover cursor, a drag
// indicator that follows the mouse, edge scrolling (7458), tool tips with
// one record shared by all drag windows, and printing of the whole client
// area over columns and rows of pages. CPlainWindow adds the drag space
// that carries out the drags.
#pragma once

#include <QCursor>
#include <QString>

#include <cstdint>

#include "DragSpace.h"
#include "ScrollWindow.h"

class CDragIndicator;
class QPrinter;

// Modifier-state bits of presses and moves.
enum : int32_t { kKeyShift = 4, kKeyControl = 8 };

// One print job.
struct SPrintInfo {
  int32_t minPage = 1;
  int32_t maxPage = 9999;
  int32_t currentPage = 1;
  bool continuePrinting = true;
  bool direct = false;   // printed without a dialog on the printer as set up
  bool preview = false;  // drawn for a preview
  QRect drawRect;        // the page's drawing rectangle, printer pixels
  QPrinter* printer = nullptr;
  QString pageDescription;
};

class CDragWindow : public CScrollWindow {
 public:
  // The page description of print previews (%1 the page, %2 the last).
  static const char16_t kPageDescription[];

  explicit CDragWindow(QWidget* parent = nullptr);
  ~CDragWindow() override;

  virtual CDragIndicator* CreateDragIndicator(int32_t type, const QRect& rect, QPoint point);

  // The protocol's hooks (points in logical coordinates). The DragSelf
  // hooks answer a drag type (0: none) and fill the indicator's starting
  // rectangle; with start false they only set up the hover cursor.
  virtual void MouseDown(QPoint point);
  virtual int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start);
  virtual void MouseDownSelf(QPoint point);
  virtual void MouseDownWithControl(QPoint point);
  virtual int32_t MouseDownWithControlDragSelf(QPoint point, QRect& rect, bool start);
  virtual void MouseDownWithControlSelf(QPoint point);
  virtual void MouseDownWithShift(QPoint point);
  virtual int32_t MouseDownWithShiftDragSelf(QPoint point, QRect& rect, bool start);
  virtual void MouseDownWithShiftSelf(QPoint point);
  virtual void MouseDownWithAlt(QPoint point);
  virtual void MouseUp(QPoint point);
  virtual void MouseUpDragSelf(QPoint point, const QRect& rect);
  virtual void MouseUpSelf(QPoint point);
  virtual void MouseUpWithControl(QPoint point);
  virtual bool MouseUpWithControlDrag(QPoint point);
  virtual void MouseUpWithControlDragSelf(QPoint point, const QRect& rect);
  virtual void MouseUpWithControlSelf(QPoint point);
  virtual void MouseUpWithShift(QPoint point);
  virtual bool MouseUpWithShiftDrag(QPoint point);
  virtual void MouseUpWithShiftDragSelf(QPoint point, const QRect& rect);
  virtual void MouseUpWithShiftSelf(QPoint point);
  virtual void MouseUpWithAlt(QPoint point);
  virtual void MouseMove(QPoint point);
  virtual void MouseMoveSelf(QPoint point);
  virtual void MouseMoveWithControl(QPoint point);
  virtual void MouseMoveWithControlSelf(QPoint point);
  virtual void MouseMoveWithShift(QPoint point);
  virtual void MouseMoveWithShiftSelf(QPoint point);
  virtual void MouseMoveWithAlt(QPoint point);
  virtual void MouseDoubleClick(QPoint point);
  // Starts a drag of the rectangle at the point; the drag window has no
  // drag space and answers GetDragType().
  virtual int32_t BeginDragging(QPoint point, const QRect& rect, int32_t mask);
  virtual QCursor GetDragCursor(QPoint point);
  virtual QCursor GetNoneCursor(QPoint point);
  // DragPoint, then the current rectangle.
  virtual QRect DragRect(QPoint point);
  // Routed to the drag space by CPlainWindow; nothing here.
  virtual void StopDrag();
  virtual SViewRect GetCurrentRect() const;
  virtual void DragPoint(SViewPoint point);
  virtual bool IsDragging() const;
  virtual int32_t GetDragType() const;
  // Subclasses delete their child windows here.
  virtual void RemoveChildWindows();

  // Printing (see PrintPages for the order of the calls).
  virtual bool OnPreparePrinting(SPrintInfo* info);
  virtual void OnBeginPrinting(QPainter* dc, SPrintInfo* info);
  virtual void OnEndPrinting(QPainter* dc, SPrintInfo* info);
  virtual void OnPrint(QPainter* dc, SPrintInfo* info);
  virtual void OnPrepareDC(QPainter* dc, SPrintInfo* info);
  virtual int32_t GetPrintCol(const SPrintInfo* info) const;
  virtual int32_t GetPrintRow(const SPrintInfo* info) const;
  // Pages 1 to columns x rows; row = (page - 1) / columns.
  virtual bool GetPagePosition(int32_t page, int32_t& column, int32_t& row, const SPrintInfo* info) const;
  virtual bool GetDcOrigin(int32_t column, int32_t row, QPoint& point, const SPrintInfo* info) const;
  virtual bool GetDcOrigin(int32_t page, QPoint& point, const SPrintInfo* info) const;
  // The tip of a point (logical) and the rectangle it applies to.
  virtual bool GetToolTipText(QPoint point, QString& text, QRect& rect);

  int32_t GetPageWidth(const SPrintInfo* info) const;
  int32_t GetPageHeight(const SPrintInfo* info) const;
  // Prints every page on the printer (direct: without a dialog); the
  // number of pages printed, -1 when the job did not start.
  int32_t PrintPages(QPrinter* printer, bool direct);
  // The print preview dialog over this window.
  void PrintPreview();
  bool DoPreparePrinting(SPrintInfo* info);
  float GetPrintScale() const { return mPrintScale; }
  QPoint GetPrintOrigin() const { return mPrintOrigin; }

  // The press-time drag starters, the release-time finishers and one drag
  // step (see the protocol).
  int32_t MouseDownDrag(QPoint point, bool start);
  int32_t MouseDownWithControlDrag(QPoint point, bool start);
  int32_t MouseDownWithShiftDrag(QPoint point, bool start);
  bool MouseUpDrag(QPoint point);
  bool DragMove(QPoint point);
  bool StopDragging();

  // The part of the client area the parent's bars leave free, in this
  // window's coordinates; false without a parent or when empty.
  bool GetInsideRect(QRect& rect) const;
  // The tool-tip test at a physical point: 1 with the text and the tip
  // rectangle (physical, shrunk by 1), -1 for no tip.
  int32_t OnToolHitTest(QPoint point, QString& text, QRect& rect);

  CDragIndicator* GetDragIndicator() const { return mIndicator; }
  int32_t GetModifierState() const { return mModifierState; }
  // The modifier state the release of the press in progress goes by.
  void SetModifierState(int32_t state) { mModifierState = state; }
  bool IsMouseDown() const { return mMouseDown; }
  bool IsDragStarted() const { return mDragStarted; }
  void SetDelayedDragStart(bool delayed) { mDelayedDragStart = delayed; }
  void SetCursorDuringDrag(bool on) { mCursorDuringDrag = on; }
  void SetToolTips(bool on) { mToolTips = on; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  using DragHook = int32_t (CDragWindow::*)(QPoint, QRect&, bool);
  int32_t StartDragWith(DragHook hook, QPoint point, bool start, bool plain);
  bool FinishDrag(QPoint point, void (CDragWindow::*hook)(QPoint, const QRect&));
  void ReleaseCapture();

  CDragIndicator* mIndicator = nullptr;
  float mPrintScale = 1.0f;
  QPoint mPrintOrigin;
  bool mToolTips = true;
  bool mDelayedDragStart = true;
  bool mCursorDuringDrag = false;
  int32_t mModifierState = 0;
  bool mMouseDown = false;
  bool mDragStarted = false;
  QPoint mPressPoint;
};

// A drag window that owns a drag space: the base of most views.
class CPlainWindow : public CDragWindow, public CDragSpace {
 public:
  explicit CPlainWindow(QWidget* parent = nullptr);
  ~CPlainWindow() override;

  void StopDrag() override { CDragSpace::StopDrag(); }
  SViewRect GetCurrentRect() const override { return CDragSpace::GetCurrentRect(); }
  void DragPoint(SViewPoint point) override { CDragSpace::DragPoint(point); }
  bool IsDragging() const override { return CDragSpace::IsDragging(); }
  int32_t GetDragType() const override { return CDragSpace::GetDragType(); }
  // Sets the space's start rectangle, point and mask and starts the drag.
  int32_t BeginDragging(QPoint point, const QRect& rect, int32_t mask) override;
  QRect DragRect(QPoint point) override;
};

// Conversions between Qt's rectangles and edge rectangles.
inline SViewRect ToViewRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QRect ToQRect(const SViewRect& r) {
  return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}
