// CNewSubPicDcsView: the time line of the Advanced Effects page: the
// track module's time ruler (0, 0, width, 40), the display-control row
// CNewDcsView (0, 40, width, 40) and a horizontal scroll bar of 0 to 100
// at the bottom. The scroll position is one for every panel for the
// program's life (dcsrow::CDcsScrollPosition): a line moves it by 1, a
// page by 10, the thumb where a drag ends. The row and the ruler start at
// the first frame the position gives of the sub-picture's end. The row's mode and
// selection broadcasts (35223, 35224) are passed on with the panel as the
// parameter.
#pragma once

#include <QWidget>

#include "Broadcaster.h"

#include <cstdint>

class CNewDcsView;
class CTimeHeaderView;
class OSubPic;
class QScrollBar;

class CNewSubPicDcsView : public QWidget, public LBroadcaster, public LListener {
 public:
  explicit CNewSubPicDcsView(QWidget* parent = nullptr);
  ~CNewSubPicDcsView() override;

  void SetSubPicture(OSubPic* subPicture);
  CNewDcsView* GetRow() const { return mRow; }
  CTimeHeaderView* GetRuler() const { return mRuler; }
  QScrollBar* GetScrollBar() const { return mScrollBar; }
  // Keeps the position (clamped) for every panel and scrolls the row.
  void ScrollTo(int32_t position);

  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  // The row's and the ruler's origin at the shared position.
  void ScrollRow();

  CTimeHeaderView* mRuler = nullptr;
  CNewDcsView* mRow = nullptr;
  QScrollBar* mScrollBar = nullptr;
};
