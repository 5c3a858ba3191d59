// CWndScroller: a scroll area that shows one larger child window (the
// content, not owned) and moves it when the author scrolls: line steps of
// its own per bar, the scroll codes of the bars, whole wheel notches of
// the vertical line step, and the keyboard focus taken on a click in a
// child so that the wheel scrolls it. When the content changes size each
// bar keeps its position in proportion to its range.
//
// The bars are Qt's: a range runs from 0 to the content's extent less the
// view's, with the view's extent as the page, and is empty when the
// content fits.
//
// Threads: the user-interface thread.
#pragma once

#include <QScrollArea>

#include <cstdint>

class QScrollBar;

class CWndScroller : public QScrollArea {
 public:
  enum EScrollCode {
    kLineUp,
    kLineDown,
    kPageUp,
    kPageDown,
    kThumbPosition,
    kThumbTrack,
    kTop,
    kBottom,
    kEndScroll,
  };

  explicit CWndScroller(QWidget* parent = nullptr);
  // The content is handed back, not deleted.
  ~CWndScroller() override;

  // Only while no content is set (false otherwise); with update the bars
  // are recomputed at once and that answer returned, else true.
  bool SetContent(QWidget* content, bool update);
  bool HasContent() const;
  QWidget* GetContent() const { return widget(); }
  // 0 is taken as 1.
  void SetLineSteps(int32_t x, int32_t y);
  int32_t GetLineStepX() const { return mLineStep[0]; }
  int32_t GetLineStepY() const { return mLineStep[1]; }
  // Both bars from the view's and the content's sizes; true when a bar
  // has a range to scroll.
  bool UpdateBars();
  // A scroll code on a bar (the thumb's position for kThumbTrack); the
  // result held inside the bar's range.
  void Scroll(Qt::Orientation bar, EScrollCode code, int32_t thumb = 0);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  static int Index(Qt::Orientation bar) { return bar == Qt::Horizontal ? 0 : 1; }
  QScrollBar* Bar(int index) const;
  void Remember(int index);
  void WatchChildren(QWidget* widget);

  bool mUpdating = false;
  int32_t mLineStep[2] = {1, 1};
  // Each bar's place in its range (0 to 1) and the range it was taken in.
  double mRelative[2] = {0, 0};
  int mKnownMaximum[2] = {0, 0};
};
