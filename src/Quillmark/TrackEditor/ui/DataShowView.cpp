// The track editor's label rows: see DataShowView.h.
#include "DataShowView.h"

#include <QPainter>
#include <QResizeEvent>

#include "ObjectQt.h"
#include "TimeLineView.h"
#include "ViewUtils.h"

namespace {

constexpr Color_Brush kLabelFillColor = Color_Brush(20);
constexpr Color_Brush kLabelFrameColor = Color_Brush(24);
constexpr int32_t kLabelInset = 2;
constexpr uint16_t kRowHeightWithoutTimeLine = 40;

}  // namespace

CDataShowView::CDataShowView(QWidget* parent) : CPlainWindow(parent) {}

// Inside a destructor the virtual call resolves to this class's own version, so the time line is
// deleted here while the row itself is still whole.
CDataShowView::~CDataShowView() { RemoveChildWindows(); }

CDataShowView* CDataShowView::CreateDataShowView(QWidget* parent) {
  auto* row = new CDataShowView();
  row->Create(QRect(0, 0, 320, 48), parent, 0);
  row->hide();
  return row;
}

void CDataShowView::RePaintAll() {
  CPlainWindow::RePaintAll();
  if (mTimeLine) mTimeLine->RePaintAll();
}

void CDataShowView::OnDraw(QPainter* dc) {
  // The save and restore pair keeps the font and background mode set here from staying on the
  // caller's painter.
  dc->save();
  dc->setFont(*UViewUtils::GetFont());
  dc->setBackgroundMode(Qt::TransparentMode);
  DrawLabelBackground(dc);
  DrawLabel(dc);
  dc->restore();
}

void CDataShowView::RemoveChildWindows() {
  CPlainWindow::RemoveChildWindows();
  delete mTimeLine;
  // Cleared so that a second call deletes nothing and the methods that test the pointer take their
  // branch for a row without a time line.
  mTimeLine = nullptr;
}

void CDataShowView::SetTimeLine(CTimeLineView* timeLine) {
  mTimeLine = timeLine;
  if (!mTimeLine) return;
  const QRect client = GetViewRect();
  // The label width is also the time line's left edge: a view 500 wide with the default 120 gives
  // x 120 and width 380.
  mTimeLine->setGeometry(mLabelWidth, client.top(), client.width() - mLabelWidth, client.height());
  mTimeLine->RePaintAll();
}

void CDataShowView::DrawLabelBackground(QPainter* dc) {
  QRect label = GetViewRect();
  label.setWidth(mLabelWidth);
  UViewUtils::FillRect(dc, label, kDrawFramed, kLabelFillColor, kLabelFrameColor);
}

void CDataShowView::DrawLabel(QPainter* dc) {
  const QRect inside = GetViewRect().adjusted(kLabelInset, kLabelInset, -kLabelInset, -kLabelInset);
  dc->drawText(inside, Qt::AlignLeft | Qt::AlignTop, ToQString(GetLabelText()));
}

MString CDataShowView::GetLabelText() { return mTimeLine ? mTimeLine->GetLabel() : MString(); }

// The row keeps no copy of the origin or the scale: a value passed in before SetTimeLine is lost,
// so the time line has to be set first.
void CDataShowView::SetOrigin(const CTimecode& origin) {
  if (mTimeLine) mTimeLine->SetOrigin(origin);
}

void CDataShowView::SetScale(double pixelsPerSecond) {
  if (mTimeLine) mTimeLine->SetScale(pixelsPerSecond);
}

// Asked of the time line on each call, so the answer follows its bands as they change.
uint16_t CDataShowView::GetRowHeight() {
  return mTimeLine ? mTimeLine->GetTotalHeight() : kRowHeightWithoutTimeLine;
}

void CDataShowView::OnSize(int32_t cx, int32_t cy) {
  if (!mTimeLine) return;
  const QRect client = GetViewRect();
  mTimeLine->setGeometry(mLabelWidth, client.top(), cx - mLabelWidth, cy - client.top());
  mTimeLine->RePaintAll();
}

void CDataShowView::resizeEvent(QResizeEvent* event) {
  // The base class handles the resize first, then the time line is laid out from the event's new
  // size.
  CPlainWindow::resizeEvent(event);
  OnSize(event->size().width(), event->size().height());
}
