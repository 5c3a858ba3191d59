// The task status view (see ThreadStatusView.h).
#include "ThreadStatusView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

#include "QuillmarkThread.h"
#include "ViewColors.h"
#include "ViewUtils.h"

namespace {

constexpr int kStatusScale = 1024;

QLabel* MakeLabel(QWidget* parent, const QRect& rect) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setWordWrap(false);
  label->setGeometry(rect);
  return label;
}

QString StatusText(const MString& text) { return QString::fromUtf16(text.c_str()); }

}  // namespace

CThreadStatusView::CThreadStatusView(QWidget* parent) : CPlainWindow(parent) {
  setGeometry(0, 0, 300, 600);
  SetBackground(kColorLightGrey, kDrawFill);
  mDescription = MakeLabel(this, QRect(4, 4, 196, 16));
  mDescription->hide();
  mStatus = MakeLabel(this, QRect(6, 4, 194, 13));
  mProgress = new QProgressBar(this);
  mProgress->setTextVisible(false);
  mProgress->setGeometry(6, 19, 194, 13);
  mDetail = MakeLabel(this, QRect(6, 34, 144, 13));
  mCancel = new QPushButton(QStringLiteral("Cancel"), this);
  mCancel->setGeometry(160, 34, 40, 21);
  mCancel->hide();
  connect(mCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  if (const QFont* font = UViewUtils::GetFont()) {
    for (QWidget* control :
         {static_cast<QWidget*>(mDescription), static_cast<QWidget*>(mStatus),
          static_cast<QWidget*>(mProgress), static_cast<QWidget*>(mDetail), static_cast<QWidget*>(mCancel)})
      control->setFont(*font);
  }
}

CThreadStatusView::~CThreadStatusView() = default;

CThreadStatusView* CThreadStatusView::CreateView(QWidget* parent) { return new CThreadStatusView(parent); }

void CThreadStatusView::SetThread(CQuillmarkThread* task) {
  mThread = task;
  RefreshStatus();
}

bool CThreadStatusView::CanStop() const { return mThread && mThread->CanKill(); }

void CThreadStatusView::PlaceBar() { mProgress->setGeometry(6, 19, width() - (mCanStop ? 84 : 14), 13); }

void CThreadStatusView::RefreshStatus() {
  mCanStop = CanStop();
  if (!mThread) {
    PlaceBar();
    mStatus->clear();
    mDescription->clear();
    mDetail->clear();
    mProgress->hide();
    mCancel->hide();
    return;
  }
  mStatus->setText(StatusText(mThread->GetStatus()));
  mDescription->setText(StatusText(mThread->GetDescription()));
  mDetail->setText(StatusText(mThread->GetDetail()));
  if (mThread->GetRange() != 0) {
    mProgress->setRange(0, kStatusScale);
    mProgress->setValue(mThread->GetStatusPosition());
    mProgress->show();
  } else {
    mProgress->hide();
  }
  PlaceBar();
  mCancel->setVisible(mCanStop);
  mStatus->update();
  mDescription->update();
  mDetail->update();
  mProgress->update();
}

void CThreadStatusView::OnCancel() {
  if (mCancelHandler)
    mCancelHandler();
  else if (CanStop())
    mThread->Kill();
}

void CThreadStatusView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  const int width = event->size().width();
  mStatus->setGeometry(6, 4, width - 8, 13);
  mDetail->setGeometry(6, 34, width - 18, 13);
  PlaceBar();
  mCancel->setGeometry(width - 59, 17, 45, 17);
}
