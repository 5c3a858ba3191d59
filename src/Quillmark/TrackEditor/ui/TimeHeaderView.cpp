// The track editor's time scale: see TimeHeaderView.h.
#include "TimeHeaderView.h"

#include <QPainter>

#include "ObjectQt.h"

namespace {

// Draws a ruler of timecode ticks across the row. DrawContents hands the view rectangle to
// DrawScale, which starts at FirstTick and steps by the interval that TickIntervalSeconds picks
// for the current scale. Positions come from the base class's TimeToX, so ticks follow its origin
// and scale.
constexpr int32_t kScaleLineY = 20;
constexpr int32_t kTickTopY = 12;
constexpr int32_t kTickTextY = 22;

}  // namespace

CTimeHeaderView::CTimeHeaderView(QWidget* parent) : CTimeLineView(parent) {
  SetShowHeader(false);
  SetItemHeight(40);
}

CTimeHeaderView::~CTimeHeaderView() = default;

CTimeHeaderView* CTimeHeaderView::CreateTimeHeaderView(QWidget* parent) {
  auto* header = new CTimeHeaderView();
  header->Create(QRect(0, 0, 320, 48), parent, 0);
  header->hide();
  return header;
}

MString CTimeHeaderView::GetLabel() { return MString(u"Time Scale"); }

void CTimeHeaderView::DrawContents(QPainter* dc) { DrawScale(dc, GetViewRect()); }

int32_t CTimeHeaderView::TickIntervalSeconds(double pixelsPerSecond) {
  // Each threshold down to 1.0 keeps ticks at least 120 pixels apart: 5 s at 24, 30 s at 4, 60 s
  // at 2.
  if (pixelsPerSecond >= 24.0) return 5;
  if (pixelsPerSecond >= 4.0) return 30;
  if (pixelsPerSecond >= 2.0) return 60;
  if (pixelsPerSecond >= 1.0) return 120;
  return 300;
}

CTimecode CTimeHeaderView::FirstTick() const {
  const CTimecode& origin = GetOrigin();
  return CTimecode(origin.GetHour(), origin.GetMinute(), 0, 0, origin.GetFrameType());
}

void CTimeHeaderView::DrawScale(QPainter* dc, const QRect& rect) {
  dc->drawLine(QPoint(0, kScaleLineY), QPoint(rect.right(), kScaleLineY));
  CTimecode tick = FirstTick();
  const int32_t seconds = TickIntervalSeconds(GetScale());
  const CTimecode interval(0, seconds / 60, seconds % 60, 0, tick.GetFrameType());
  CTimecodeParser parser;
  parser.SetFrameType(tick.GetFrameType());
  const int32_t ascent = dc->fontMetrics().ascent();
  // x is worked out afresh from the tick's time, so rounding does not add up. The loop ends only
  // if x grows with each tick.
  for (int32_t x = TimeToX(tick); x < rect.right(); x = TimeToX(tick)) {
    dc->drawLine(QPoint(x, kTickTopY), QPoint(x, kScaleLineY));
    parser.SetTime(tick);
    // drawText takes the baseline, so adding the ascent puts the text's top at kTickTextY.
    dc->drawText(QPoint(x, kTickTextY + ascent), ToQString(parser.GetString()));
    tick = tick + interval;
  }
}
