// The Advanced Effects page: see NewSubPicDcsEditView.h.
#include "NewSubPicDcsEditView.h"

#include <QLabel>
#include <QToolButton>

#include "DcsTimeLine.h"
#include "NewDcsView.h"
#include "NewSubPicDcsView.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"

namespace {

// Builds the page from a title, the time line panel and a grid of tool buttons, and keeps the
// buttons in step with the row's mode. A clicked button goes through OnCommand to the row's
// SetAddMode. A broadcast of the row comes back through the panel to ListenToMessage, which
// updates the buttons or fetches the selected command. The mode lives in the row, so the page
// keeps just the sub-picture and the command it shows. The panel must exist before the buttons are
// updated, the view is refreshed or the layout runs.
struct DcsTool {
  int32_t id;
  const char* caption;
  int32_t mode;
  int32_t column, row;  // the button's place in the 30 x 25 grid
};

constexpr std::array<DcsTool, 5> kDcsTools = {{
    {110, "Select", dcsrow::kModeSelect, 0, 0},
    {111, "Fade", dcsrow::kModeFade, 0, 1},
    {112, "Scroll", dcsrow::kModeScroll, 1, 1},
    {113, "Wipe", dcsrow::kModeWipe, 0, 2},
    {114, "Stop", dcsrow::kModeStop, 1, 2},
}};

constexpr int32_t kDcsButtonWidth = 30;
constexpr int32_t kDcsButtonHeight = 25;

}  // namespace

CNewSubPicDcsEditView::CNewSubPicDcsEditView(QWidget* parent) : QWidget(parent) {
  resize(770, 137);
  mTitle = new QLabel(QStringLiteral("No Sub-picture Present"), this);
  mTitle->setAlignment(Qt::AlignCenter);
  mPanel = new CNewSubPicDcsView(this);
  mPanel->resize(770, 117);
  mPanel->AddListener(this);
  for (size_t n = 0; n < kDcsTools.size(); ++n) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(kDcsTools[n].caption));
    button->setToolTip(button->text());
    button->setCheckable(true);
    // The lambda takes a copy of the id, so it does not depend on the loop index after the loop
    // ends.
    const int32_t id = kDcsTools[n].id;
    connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
    mButtons[n] = button;
  }
  // These calls use the panel and the buttons, so they come after both are made.
  UpdateToolButtons();
  RefreshView();
  Layout();
}

CNewSubPicDcsEditView::~CNewSubPicDcsEditView() = default;

bool CNewSubPicDcsEditView::IsEmpty() const { return mSubPicture.Get() == nullptr; }

bool CNewSubPicDcsEditView::AcceptsClass(int32_t classId) const {
  return classId == kDcsPageSubPictureClassId || classId == kDcsPageCommandClassId;
}

void CNewSubPicDcsEditView::SetEditObject(ooObj* object, int32_t classId) {
  if (classId == kDcsPageCommandClassId) {
    mCommand = object;
    return;
  }
  if (classId != kDcsPageSubPictureClassId) return;
  // An object of another type casts to null and leaves the page empty, just as null does.
  mSubPicture = dynamic_cast<OSubPic*>(object);
  RefreshView();
  // The panel comes first: the row drops its old selection there, and the next line then gets a
  // command of the new sub-picture, or null without one.
  mPanel->SetSubPicture(mSubPicture.Get());
  mCommand = mPanel->GetRow()->GetSelectedCommand();
}

ooObj* CNewSubPicDcsEditView::GetEditObject(int32_t classId) const {
  if (classId == kDcsPageSubPictureClassId) return mSubPicture.Get();
  if (classId == kDcsPageCommandClassId) return mCommand.Get();
  return nullptr;
}

void CNewSubPicDcsEditView::SetDesigner(CNewObjectDesigner* designer) {
  mPanel->GetRow()->SetDesigner(designer);
  // The row returns to select without a broadcast here, so ListenToMessage is not called and the
  // buttons must be updated directly.
  UpdateToolButtons();
}

void CNewSubPicDcsEditView::RefreshView() {
  const bool shown = !IsEmpty();
  mTitle->setVisible(!shown);
  mPanel->setVisible(shown);
  for (QToolButton* button : mButtons) button->setVisible(shown);
}

QToolButton* CNewSubPicDcsEditView::GetButton(int32_t id) const {
  for (size_t n = 0; n < kDcsTools.size(); ++n)
    if (kDcsTools[n].id == id) return mButtons[n];
  return nullptr;
}

void CNewSubPicDcsEditView::UpdateToolButtons() {
  const int32_t mode = mPanel->GetRow()->GetAddMode();
  // setChecked does not emit clicked, so this update does not come back through OnCommand.
  for (size_t n = 0; n < kDcsTools.size(); ++n) mButtons[n]->setChecked(kDcsTools[n].mode == mode);
}

void CNewSubPicDcsEditView::OnCommand(int32_t id) {
  for (const DcsTool& tool : kDcsTools)
    if (tool.id == id) mPanel->GetRow()->SetAddMode(tool.mode);
  // A click on the checked button leaves it checked.
  UpdateToolButtons();
}

bool CNewSubPicDcsEditView::ListenToMessage(int32_t message, void* /*parameter*/) {
  switch (message) {
    case dcsrow::kMessageDcsModeChanged:
      UpdateToolButtons();
      return true;
    case dcsrow::kMessageDcsSelectionChanged:
      // The message carries the panel and not the command, so the command is fetched from the row.
      mCommand = mPanel->GetRow()->GetSelectedCommand();
      return true;
    default:
      return false;
  }
}

void CNewSubPicDcsEditView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CNewSubPicDcsEditView::Layout() {
  const int32_t cx = width();
  mTitle->setGeometry(0, 0, cx, height());
  // The 64 pixels are the 60 of the button grid and a gap of 4; at a width of 770 the panel gets
  // 706.
  mPanel->setGeometry(0, 0, std::max(cx - 64, 1), 100);
  // Two columns of 30 fill the last 60 pixels. At a width of 770, Wipe sits at (710, 50) and Stop
  // at (740, 50).
  for (size_t n = 0; n < kDcsTools.size(); ++n)
    mButtons[n]->setGeometry(cx - 60 + kDcsButtonWidth * kDcsTools[n].column,
                             kDcsButtonHeight * kDcsTools[n].row, kDcsButtonWidth, kDcsButtonHeight);
}
