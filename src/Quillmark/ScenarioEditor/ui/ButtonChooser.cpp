// The button chooser and its stand-in designer.
#include "ButtonChooser.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "Image.h"
#include "MRect.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPoint.h"
#include "ObjectDisplay.h"
#include "ScenarioEditorUiServices.h"
#include "ScenarioNodeRules.h"
#include "ViewUtils.h"
#include "dmListReads.h"
#include "ooObj.h"

namespace {

// Used for each dimension on its own when the highlight has no screen size or a value of zero or
// less. This keeps the frame size positive, which the divisions in paintEvent() rely on.
constexpr int32_t kDefaultFrameWidth = 720;
constexpr int32_t kDefaultFrameHeight = 480;

// The stand-in designer's view: the highlight's picture scaled into the
// view, each button's area framed with its number; clicks go to the
// designer.
class CMenuPictureView : public QWidget {
 public:
  // The picture is read once, here, while the button areas are read again at each paint.
  // ShowObject() must therefore come before the view is made, or the picture stays empty.
  CMenuPictureView(CMenuPictureDesigner* designer, QWidget* parent) : QWidget(parent), mDesigner(designer) {
    OHighlightPlay* highlight = designer->GetHighlight();
    mPicture.reset(highlight ? NewImageFromIcon(highlight->GetStoredIcon()) : nullptr);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), *UViewUtils::PickBrush(kColorMiddleGrey));
    if (mPicture) mPicture->Draw(&painter, 0, 0, width(), height(), false);
    OHighlightPlay* highlight = mDesigner->GetHighlight();
    ooOrderedList* buttons = highlight ? highlight->GetButtonList() : nullptr;
    // Factors from frame to view, the reverse of the scaling in ClickAt(). A 360 x 240 view of a
    // 720 x 480 frame gives 0.5, so an area from 100 to 200 is drawn from 50 to 100.
    const double sx = double(width()) / double(mDesigner->GetFrameWidth());
    const double sy = double(height()) / double(mDesigner->GetFrameHeight());
    for (int32_t i = 0, count = dmCount(buttons); i < count; ++i) {
      auto* button = dmAt<OButton>(buttons, i);
      MRect area;
      if (!button || !button->GetHighlightAreaRect(0, area)) continue;
      // The two-point QRect constructor includes both corners, which fits the inclusive bounds
      // that ButtonAt() tests.
      const QRect box(QPoint(int(area.GetLeft() * sx), int(area.GetTop() * sy)),
                      QPoint(int(area.GetRight() * sx), int(area.GetBottom() * sy)));
      UViewUtils::FrameRect(&painter, box, Color_Brush(kNodeTagCommand));
      painter.setPen(*UViewUtils::PickPen(Color_Brush(kNodeTagCommand)));
      // Button numbers count from 0 but are shown from 1, so button 0 is labelled 1.
      painter.drawText(box, Qt::AlignCenter, QString::number(button->GetButtonNumber() + 1));
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The view passes its current size along, because the designer does not keep it and needs it
    // to scale the point. Whether the click counts depends on the designer's tool mode.
    if (event->button() == Qt::LeftButton) mDesigner->ClickAt(event->position().toPoint(), size());
  }

 private:
  // Not owned. The designer must outlive the view, which asks it for the highlight and frame size
  // at each paint.
  CMenuPictureDesigner* mDesigner;
  std::unique_ptr<CImage> mPicture;
};

}  // namespace

CButtonChooserDesigner::~CButtonChooserDesigner() = default;

// -- CMenuPictureDesigner ---------------------------------------------------------

CMenuPictureDesigner::CMenuPictureDesigner() = default;
CMenuPictureDesigner::~CMenuPictureDesigner() = default;

// A null menu clears the highlight. The frame then falls back to the default size and there are no
// buttons to hit.
void CMenuPictureDesigner::ShowObject(OMenu* menu) {
  mHighlight = menu ? menu->GetLinkedHighlight() : nullptr;
}

OHighlightPlay* CMenuPictureDesigner::GetHighlight() {
  // An object of another class gives null, which the callers treat like a missing highlight.
  return dynamic_cast<OHighlightPlay*>(mHighlight.Get());
}

int32_t CMenuPictureDesigner::GetFrameWidth() {
  OHighlightPlay* highlight = GetHighlight();
  OSize* size = highlight ? highlight->GetScreenSize() : nullptr;
  // Width and height fall back separately: a stored size of 0 x 576 gives a frame of 720 x 576.
  return size && size->GetWidth() > 0 ? size->GetWidth() : kDefaultFrameWidth;
}

int32_t CMenuPictureDesigner::GetFrameHeight() {
  OHighlightPlay* highlight = GetHighlight();
  OSize* size = highlight ? highlight->GetScreenSize() : nullptr;
  return size && size->GetHeight() > 0 ? size->GetHeight() : kDefaultFrameHeight;
}

QWidget* CMenuPictureDesigner::CreateDesignView(QWidget* parent) {
  return new CMenuPictureView(this, parent);
}

// The list is searched in order, so where areas overlap or share an edge the earlier button wins.
// Buttons without an area in group 0 are passed over, just as they are in painting.
int32_t CMenuPictureDesigner::ButtonAt(int32_t x, int32_t y) {
  OHighlightPlay* highlight = GetHighlight();
  ooOrderedList* buttons = highlight ? highlight->GetButtonList() : nullptr;
  for (int32_t i = 0, count = dmCount(buttons); i < count; ++i) {
    auto* button = dmAt<OButton>(buttons, i);
    MRect area;
    if (!button || !button->GetHighlightAreaRect(0, area)) continue;
    if (x >= area.GetLeft() && x <= area.GetRight() && y >= area.GetTop() && y <= area.GetBottom())
      return button->GetButtonNumber();
  }
  return -1;
}

void CMenuPictureDesigner::ClickAt(const QPoint& point, const QSize& viewSize) {
  // The size check also prevents a division by zero below.
  if (mToolMode != kToolModeChooseButton || viewSize.isEmpty()) return;
  // The product is formed in 64 bits so that it cannot overflow, and the division drops the
  // fraction. In a 360 x 240 view of a 720 x 480 frame, a click at 75, 60 becomes 150, 120.
  const int32_t x = int32_t(int64_t(point.x()) * GetFrameWidth() / viewSize.width());
  const int32_t y = int32_t(int64_t(point.y()) * GetFrameHeight() / viewSize.height());
  const int32_t number = ButtonAt(x, y);
  // The number itself travels in the pointer. Button 0 arrives as a null pointer, so a listener
  // must not read null as "no button".
  if (number >= 0) BroadcastMessage(kMessageButtonChosen, reinterpret_cast<void*>(intptr_t(number)));
}

// -- CChooseButtonDialog ----------------------------------------------------------

CChooseButtonDialog::CChooseButtonDialog(OMenu* menu, QWidget* parent) : QDialog(parent), mMenu(menu) {
  if (const auto& make = ScenarioEditorUiServices().makeButtonChooserDesigner) mDesigner = make();
  setWindowTitle(QStringLiteral("Choose Command Button"));
  // Covers both an empty service and one that returned no designer.
  if (!mDesigner) mDesigner = std::make_unique<CMenuPictureDesigner>();
  mDesigner->AddListener(this);
  // Must come before the frame size is read and the view is made, since both can depend on the
  // menu shown.
  mDesigner->ShowObject(menu);
  const int32_t w = mDesigner->GetFrameWidth() / 2;
  const int32_t h = mDesigner->GetFrameHeight() / 2;
  // A 720 x 480 frame gives a 360 x 240 view at 20, 30 in a 400 x 300 dialog. The buttons start at
  // 274 and, being 23 high, end at 297, just inside it.
  resize(w + 40, h + 60);
  UViewUtils::CenterWindow(this);
  mView = mDesigner->CreateDesignView(this);
  if (mView) mView->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
  mDesigner->SetHalfSize(true);
  mDesigner->SetToolMode(kToolModeChooseButton);
  if (mView) mView->show();
  // OK and Cancel below the picture, at the right.
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  const int32_t top = (height() - h) / 2 + h + 4;
  cancel->setGeometry(width() - 80, top, 75, 23);
  ok->setGeometry(width() - 160, top, 75, 23);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CChooseButtonDialog::~CChooseButtonDialog() {
  // Leaving the designer first means no message can reach the dialog while it is taken apart. The
  // view goes before the designer because it may point to it; Qt's own child cleanup would come
  // too late, after the mDesigner member is gone.
  LeaveAllBroadcasters();
  delete mView;
  mView = nullptr;
  mDesigner.reset();
}

bool CChooseButtonDialog::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessageButtonChosen || !IsListening()) return false;
  // The first click decides; the dialog hears no other.
  StopListening();
  // The parameter is the number, not an address. It is cut to 16 bits to fit mChosen.
  mChosen = uint16_t(reinterpret_cast<intptr_t>(parameter));
  accept();
  return true;
}

// buttonNumber is written only when the dialog ends with OK; a null menu or a cancel leaves the
// caller's value as it was.
bool ChooseMenuButton(OMenu* menu, int32_t& buttonNumber) {
  if (!menu) return false;
  CChooseButtonDialog dialog(menu, QApplication::activeWindow());
  if (dialog.DoModal() != QDialog::Accepted) return false;
  buttonNumber = dialog.GetChosenButton();
  return true;
}
