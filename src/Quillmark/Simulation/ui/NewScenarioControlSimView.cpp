// The simulation's remote control. See NewScenarioControlSimView.h.
#include "NewScenarioControlSimView.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QSpinBox>

#include "DrawButton.h"
#include "Image.h"
#include "NavController.h"
#include "NavigationPlayerSetting.h"
#include "NewObjectDesigner.h"
#include "ObjectQt.h"
#include "QuillmarkNavController.h"
#include "SimulationViewRules.h"
#include "ViewUtils.h"

namespace {

// The key's picture: an arrow for the arrow keys, a dot for Enter, the
// key's name for the others; black on the button face.
CImage* MakeKeyPicture(const SRemoteButton& key) {
  // Three bytes a pixel in red, green, blue order, as the CImage made at the end is told.
  QImage picture(key.width, key.height, QImage::Format_RGB888);
  picture.fill(QColor(192, 192, 192));
  {
    // The inner block ends the painter before the picture's bytes are read below.
    QPainter dc(&picture);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(Qt::NoPen);
    dc.setBrush(Qt::black);
    const QPoint c(key.width / 2, key.height / 2);
    // The shapes reach a quarter of the key's width from the centre. On a key 20 wide, a is 5 and
    // the centre is at x = 10, so the left arrow has its tip at x = 5 and its upright edge at x =
    // 15.
    const int a = key.width / 4;
    switch (key.key) {
      case ERemoteKey::Left:
        dc.drawPolygon(QPolygon({c + QPoint(-a, 0), c + QPoint(a, -a), c + QPoint(a, a)}));
        break;
      case ERemoteKey::Right:
        dc.drawPolygon(QPolygon({c + QPoint(a, 0), c + QPoint(-a, -a), c + QPoint(-a, a)}));
        break;
      case ERemoteKey::Up:
        dc.drawPolygon(QPolygon({c + QPoint(0, -a), c + QPoint(-a, a), c + QPoint(a, a)}));
        break;
      case ERemoteKey::Down:
        dc.drawPolygon(QPolygon({c + QPoint(0, a), c + QPoint(-a, -a), c + QPoint(a, -a)}));
        break;
      case ERemoteKey::Enter:
        dc.drawEllipse(c, a, a);
        break;
      // Text is drawn with the pen, which was switched off for the filled shapes, so it has to be
      // set again here.
      default: {
        QFont font = *UViewUtils::GetFont();
        font.setPixelSize(10);
        dc.setFont(font);
        dc.setPen(Qt::black);
        dc.drawText(picture.rect(), Qt::AlignCenter, ToQString(key.toolTip));
      }
    }
  }
  return new CImage(key.width, key.height, picture.constBits(), ePixelColorOrderRGB, 3);
}

}  // namespace

CNewScenarioControlSimView::CNewScenarioControlSimView(QWidget* parent) : CNewObjectEditView(parent) {}

// The removal writes the spin's number to the controller's setting, so a controller still held
// here must be alive when the view is destroyed.
CNewScenarioControlSimView::~CNewScenarioControlSimView() { RemoveChildWindows(); }

// The number appears whether the controls are made before or after the controller is given:
// OnCreate and SetController both end by showing it.
CNewScenarioControlSimView* CNewScenarioControlSimView::Create(QWidget* parent, CNavController* controller) {
  auto* view = MakeHidden<CNewScenarioControlSimView>(parent);
  view->SetController(controller);
  return view;
}

int32_t CNewScenarioControlSimView::OnCreate() {
  // The child windows take the interface font.
  setFont(*UViewUtils::GetFont());
  mLabel = new QLabel(QStringLiteral("Button Number"), this);
  mLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mLabel->setGeometry(ToQRect(SViewRect{10, 8, 100, 28}));
  mLabel->show();
  mSpin = new QSpinBox(this);
  mSpin->setProperty("controlId", kSpinId);
  // The range has to be set before a value is shown, since a spin box clamps to it: Qt's default
  // upper limit of 99 would cut a stored 200 down to 99. With this range a stored 0 shows as 1.
  mSpin->setRange(1, 255);
  mSpin->setGeometry(ToQRect(SViewRect{110, 5, 165, 25}));
  mSpin->show();
  mEnter = new QPushButton(QStringLiteral("Enter"), this);
  mEnter->setProperty("controlId", kEnterId);
  mEnter->setGeometry(ToQRect(SViewRect{175, 5, 220, 25}));
  mEnter->show();
  QObject::connect(mEnter, &QPushButton::clicked, this, [this] { EnterNumber(); });
  // The index ties a key's table entry to its place in mKeys, which has nine places, so
  // kRemoteButtonCount must not exceed nine.
  for (int32_t i = 0; i < kRemoteButtonCount; ++i) {
    const SRemoteButton& key = GetRemoteButtons()[i];
    auto* button = new CDrawButton(this);
    button->setProperty("controlId", key.id);
    button->setGeometry(key.x, key.y, key.width, key.height);
    button->SetBitmap(0, MakeKeyPicture(key));
    button->MakeDisabledBitmap();
    button->setToolTip(ToQString(key.toolTip));
    button->show();
    // The index is captured by value and is the table position that PressKey expects, not the
    // control id.
    QObject::connect(button, &QPushButton::clicked, this, [this, i] { PressKey(i); });
    mKeys[i] = button;
  }
  ShowButtonNumber();
  return 0;
}

void CNewScenarioControlSimView::RemoveChildWindows() {
  // Must come before the spin is deleted. When this runs again from the destructor mSpin is null,
  // and nothing is saved.
  SaveButtonNumber();
  for (CDrawButton*& key : mKeys) {
    delete key;
    key = nullptr;
  }
  delete mEnter;
  mEnter = nullptr;
  delete mSpin;
  mSpin = nullptr;
  delete mLabel;
  mLabel = nullptr;
  CNewObjectEditView::RemoveChildWindows();
}

// The number on screen is not saved to the old controller; the new setting's number replaces it.
// With no controller or no setting, the spin keeps what it shows.
void CNewScenarioControlSimView::SetController(CNavController* controller) {
  mController = controller;
  ShowButtonNumber();
}

// The controller is read from the designer, not from the message's parameter. Without a designer
// the view drops the one it had, so that it does not go on using a replaced controller.
bool CNewScenarioControlSimView::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageDesignerControllerReplaced) {
    CNewObjectDesigner* designer = GetDesigner();
    SetController(designer ? designer->GetController() : nullptr);
    return true;
  }
  return CNewObjectEditView::ListenToMessage(message, parameter);
}

// Before creation a known id gives null too, as mKeys starts out empty.
CDrawButton* CNewScenarioControlSimView::GetKeyButton(int32_t id) const {
  for (int32_t i = 0; i < kRemoteButtonCount; ++i)
    if (GetRemoteButtons()[i].id == id) return mKeys[i];
  return nullptr;
}

// Does nothing until the spin, a controller and its setting are all there, so it can be called at
// any stage of the view's life.
void CNewScenarioControlSimView::ShowButtonNumber() {
  CNavigationPlayerSetting* setting = mController ? mController->GetPlayerSetting() : nullptr;
  if (mSpin && setting) mSpin->setValue(setting->GetNumericalButtonNumber());
}

void CNewScenarioControlSimView::SaveButtonNumber() {
  CNavigationPlayerSetting* setting = mController ? mController->GetPlayerSetting() : nullptr;
  if (mSpin && setting) setting->SetNumericalButtonNumber(mSpin->value());
}

// The spin needs no null test: only a click on "Enter" leads here, and that button is made after
// the spin and deleted before it. The number is stored first, then pressed; without a player
// setting it is still pressed.
void CNewScenarioControlSimView::EnterNumber() {
  if (!mController) return;
  const int32_t number = mSpin->value();
  if (CNavigationPlayerSetting* setting = mController->GetPlayerSetting())
    setting->SetNumericalButtonNumber(number);
  mController->NumericalButton(number);
}

// The index counts from 0 in the table's order and is not checked, so it must be below
// kRemoteButtonCount. A key added to ERemoteKey needs a case here, or its button would do nothing.
void CNewScenarioControlSimView::PressKey(int32_t index) {
  if (!mController) return;
  switch (GetRemoteButtons()[index].key) {
    case ERemoteKey::Left:
      mController->Left();
      break;
    case ERemoteKey::Enter:
      mController->Enter();
      break;
    case ERemoteKey::Right:
      mController->Right();
      break;
    case ERemoteKey::Up:
      mController->Up();
      break;
    case ERemoteKey::Down:
      mController->Down();
      break;
    case ERemoteKey::Title:
      mController->Title();
      break;
    case ERemoteKey::Menu:
      mController->Menu();
      break;
    case ERemoteKey::Return:
      mController->Return();
      break;
    case ERemoteKey::Jump:
      mController->Jump();
      break;
  }
}
