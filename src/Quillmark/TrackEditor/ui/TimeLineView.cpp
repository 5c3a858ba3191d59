// The track editor's time-line rows: see TimeLineView.h.
#include "TimeLineView.h"

#include <QPainter>

#include "ViewUtils.h"

namespace {

// Gives a row its painting sequence and its mapping between time and pixels. OnDraw sets up the
// painter, then calls the virtual DrawFrame and DrawContents, which derived rows override to show
// their own material. Heights, scale, origin and conversions are all kept in mGeometry, and the
// methods here forward to it. Changing the scale or origin also repaints, while changing a height
// does not.
constexpr Color_Brush kTimeLineFrameColor = kColorLightGrey;

}  // namespace

CTimeLineView::CTimeLineView(QWidget* parent) : CPlainWindow(parent) {
  SetBackground(kColorWhite, kDrawFill);
  setFont(*UViewUtils::GetFont());
}

CTimeLineView::~CTimeLineView() = default;

void CTimeLineView::OnDraw(QPainter* dc) {
  // The save is paired with the restore below, so the font and background mode set here do not
  // leak to the painter's later users.
  dc->save();
  dc->setFont(*UViewUtils::GetFont());
  dc->setBackgroundMode(Qt::TransparentMode);
  // The frame goes first, so contents that overlap it are painted on top.
  DrawFrame(dc);
  DrawContents(dc);
  dc->restore();
}

void CTimeLineView::SetItemHeight(uint16_t height) { mGeometry.SetItemHeight(height); }
uint16_t CTimeLineView::GetItemHeight() { return mGeometry.GetItemHeight(); }
void CTimeLineView::SetHeaderHeight(uint16_t height) { mGeometry.SetHeaderHeight(height); }
uint16_t CTimeLineView::GetHeaderHeight() { return mGeometry.GetHeaderHeight(); }
uint16_t CTimeLineView::GetTotalHeight() { return mGeometry.GetTotalHeight(); }

void CTimeLineView::SetScale(double pixelsPerSecond) {
  mGeometry.SetScale(pixelsPerSecond);
  RePaintAll();
}

double CTimeLineView::GetScale() { return mGeometry.GetScale(); }

int32_t CTimeLineView::TimeToX(const CTimecode& time) { return mGeometry.TimeToX(time); }

int32_t CTimeLineView::TimeToX(const CTimecode& time, drop_nondrop_t dropType, const CTimecode& base) {
  return mGeometry.TimeToX(time, dropType, base);
}

QRect CTimeLineView::GetTimeRect(const CTimecode& start, const CTimecode& end, drop_nondrop_t dropType,
                                 const CTimecode& base) {
  return ToQRect(mGeometry.GetTimeRect(start, end, dropType, base));
}

QRect CTimeLineView::GetTimeRect(const CTimecode& start, const CTimecode& end) {
  return ToQRect(mGeometry.GetTimeRect(start, end));
}

CTimecode CTimeLineView::XToTime(int32_t x, drop_nondrop_t dropType, const CTimecode& base) {
  return mGeometry.XToTime(x, dropType, base);
}

CTimecode CTimeLineView::XToTime(int32_t x) { return mGeometry.XToTime(x); }

void CTimeLineView::DrawFrame(QPainter* dc) {
  const QRect client = GetViewRect();
  UViewUtils::FrameRect(dc, client, kTimeLineFrameColor);
  // The second frame covers only the top GetItemHeight() pixels, marking off the item band within
  // the whole row.
  UViewUtils::FrameRect(dc, QRect(client.left(), client.top(), client.width(), GetItemHeight()),
                        kTimeLineFrameColor);
}

// A fallback text: a derived row overrides this to give its own label, as the time header does.
MString CTimeLineView::GetLabel() { return MString(u"Error"); }

void CTimeLineView::DrawContents(QPainter* /*dc*/) {}

void CTimeLineView::SetOrigin(const CTimecode& origin) {
  mGeometry.SetOrigin(origin);
  RePaintAll();
}

// The end depends on the current width as well as on origin and scale, so it is worked out on each
// call and changes when the row is resized.
CTimecode CTimeLineView::GetVisibleEndTime() { return mGeometry.GetVisibleEndTime(GetRowWidth()); }

int32_t CTimeLineView::GetRowWidth() const { return GetViewRect().width(); }
