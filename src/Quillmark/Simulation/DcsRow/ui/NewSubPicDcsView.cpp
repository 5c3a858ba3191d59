// The Advanced Effects page's time line: see NewSubPicDcsView.h.
#include "NewSubPicDcsView.h"

#include <QScrollBar>

#include "DcsTimeLine.h"
#include "NewDcsView.h"
#include "TimeHeaderView.h"

#include "OSubPic.h"

namespace {

// Stacks a ruler, a row and a scroll bar, and starts the ruler and the row at the same frame. Bar
// movements are stored in CDcsScrollPosition, from which ScrollRow works out the common origin.
// The row's broadcasts pass through ListenToMessage to the panel's own listeners.
constexpr int32_t kDcsBand = 40;
constexpr int32_t kDcsLine = 1;
constexpr int32_t kDcsPage = 10;

}  // namespace

CNewSubPicDcsView::CNewSubPicDcsView(QWidget* parent) : QWidget(parent) {
  mRuler = CTimeHeaderView::CreateTimeHeaderView(this);
  mRuler->show();
  mRow = new CNewDcsView();
  mRow->Create(QRect(0, kDcsBand, std::max(width(), 1), kDcsBand), this);
  mRow->AddListener(this);
  mScrollBar = new QScrollBar(Qt::Horizontal, this);
  mScrollBar->setRange(0, 100);
  mScrollBar->setSingleStep(kDcsLine);
  mScrollBar->setPageStep(kDcsPage);
  // The thumb counts where its drag ends.
  mScrollBar->setTracking(false);
  // Set before the handlers are connected, so a new panel takes over the shared position without
  // running ScrollTo.
  mScrollBar->setValue(dcsrow::CDcsScrollPosition::Get());
  // Lines and pages through the shared position (the first message of the
  // program starting at the thumb); the bar then shows what it kept.
  connect(mScrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
    using Code = dcsrow::CDcsScrollPosition::Code;
    Code code = Code::kOther;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        code = Code::kLineLeft;
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        code = Code::kLineRight;
        break;
      case QAbstractSlider::SliderPageStepSub:
        code = Code::kPageLeft;
        break;
      case QAbstractSlider::SliderPageStepAdd:
        code = Code::kPageRight;
        break;
      default:
        return;  // the thumb counts where its drag ends
    }
    // Qt emits actionTriggered before it changes the value, so value() is still the old position.
    // Setting the slider position replaces Qt's own step, and the value then follows it.
    mScrollBar->setSliderPosition(dcsrow::CDcsScrollPosition::Scroll(code, mScrollBar->value()));
  });
  connect(mScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    // A line or page is already stored by the handler above, so this passes on other changes, such
    // as the end of a thumb drag.
    if (value != dcsrow::CDcsScrollPosition::Get())
      dcsrow::CDcsScrollPosition::Scroll(dcsrow::CDcsScrollPosition::Code::kThumbPosition, value);
    ScrollTo(value);
  });
  Layout();
}

CNewSubPicDcsView::~CNewSubPicDcsView() = default;

void CNewSubPicDcsView::SetSubPicture(OSubPic* subPicture) {
  mRow->SetSubPicture(subPicture);
  // The origin depends on the sub-picture's end, so the same position can mean another frame now.
  ScrollRow();
}

void CNewSubPicDcsView::ScrollTo(int32_t position) {
  const int32_t kept = dcsrow::CDcsScrollPosition::Set(position);
  // setValue emits valueChanged, which calls ScrollTo again; the comparison leaves a bar already
  // at the kept position alone.
  if (mScrollBar->value() != kept) mScrollBar->setValue(kept);
  ScrollRow();
}

void CNewSubPicDcsView::ScrollRow() {
  OSubPic* subPicture = mRow->GetSubPicture();
  const CTimecode end = subPicture ? subPicture->GetEndTime() : CTimecode();
  CTimecode origin;
  origin.SetTotalFrame(
      dcsrow::CDcsScrollPosition::FirstFrame(end.GetTotalFrame(), dcsrow::CDcsScrollPosition::Get()),
      end.GetFrameType());
  mRow->SetOrigin(origin);
  mRuler->SetOrigin(origin);
}

bool CNewSubPicDcsView::ListenToMessage(int32_t message, void* /*parameter*/) {
  if (message != dcsrow::kMessageDcsModeChanged && message != dcsrow::kMessageDcsSelectionChanged)
    return false;
  // The parameter travels as void*, so a listener must cast it back to CNewSubPicDcsView and not
  // to a base, whose address may differ.
  BroadcastMessage(message, static_cast<CNewSubPicDcsView*>(this));
  return true;
}

void CNewSubPicDcsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CNewSubPicDcsView::Layout() {
  const int32_t cx = std::max(width(), 1);
  mRuler->setGeometry(0, 0, cx, kDcsBand);
  mRow->setGeometry(0, kDcsBand, cx, kDcsBand);
  const int32_t bar = mScrollBar->sizeHint().height();
  // The bar never rises above 80, where the row ends, so a low panel cuts off the bar and not the
  // row.
  mScrollBar->setGeometry(0, std::max(height() - bar, 2 * kDcsBand), cx, bar);
}
