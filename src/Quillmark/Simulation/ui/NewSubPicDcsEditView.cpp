// The Advanced Effects aspect: see NewSubPicDcsEditView.h.
#include "NewSubPicDcsEditView.h"

#include <QToolButton>

#include "DcsTimeLine.h"
#include "NewDcsView.h"
#include "NewSubPicDcsView.h"
#include "PropertyListView.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"

namespace {

// Lets the user edit a sub-picture's display-control commands: a row panel at the top, tool
// buttons at its right and the selected command's properties below. The row owns the tool mode and
// the selection, and the page only mirrors them. A click sets the row's mode and the checks are
// then read back from it; the row's messages refresh the checks or the property list. Setting a
// sub-picture passes it to the panel first and then shows the command the row has selected. The
// panel and buttons exist only between OnCreate and RemoveChildWindows, so most methods test
// mPanel first.
struct DcsTool {
  int32_t id;
  const char* caption;
  int32_t mode;
  int32_t column, row;  // the button's place in the 30 x 25 grid
};

// Buttons are made in this order, so entry n describes mButtons[n] throughout. A sixth tool also
// needs a larger mButtons in the header.
constexpr std::array<DcsTool, 5> kDcsTools = {{
    {110, "Select", dcsrow::kModeSelect, 0, 0},
    {111, "Fade", dcsrow::kModeFade, 0, 1},
    {112, "Scroll", dcsrow::kModeScroll, 1, 1},
    {113, "Wipe", dcsrow::kModeWipe, 0, 2},
    {114, "Stop", dcsrow::kModeStop, 1, 2},
}};

constexpr int32_t kDcsButtonWidth = 30;
constexpr int32_t kDcsButtonHeight = 25;
constexpr int32_t kDcsPanelHeight = 100;
constexpr int32_t kDcsSubPicAssetChanged = 50404;

}  // namespace

CNewSubPicDcsEditView::CNewSubPicDcsEditView(QWidget* parent)
    : CNewPlainObjectEditView(parent, kDcsPageCommandClassId) {
  SetMessage(MString(u"No Sub-picture Present"));
}

CNewSubPicDcsEditView::~CNewSubPicDcsEditView() { RemoveChildWindows(); }

int32_t CNewSubPicDcsEditView::OnCreate() {
  if (CNewPlainObjectEditView::OnCreate() != 0) return -1;
  mPanel = new CNewSubPicDcsView(this);
  // This size lasts only until PlaceTools below, which sets the height to 100 and takes the width
  // from the page.
  mPanel->resize(770, 117);
  mPanel->AddListener(this);
  mPanel->hide();
  for (size_t n = 0; n < kDcsTools.size(); ++n) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(kDcsTools[n].caption));
    button->setToolTip(button->text());
    button->setCheckable(true);
    button->hide();
    const int32_t id = kDcsTools[n].id;
    // The id is captured by value because the loop variable is gone when the click comes. Qt emits
    // clicked for user clicks but not for setChecked, so UpdateToolButtons cannot lead back into
    // OnCommand.
    connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
    mButtons[n] = button;
  }
  if (CPropertyListView* list = GetPropertyList()) list->SetShowLevel(1);
  // This and PlaceTools take a non-null panel as the sign that all the buttons exist and use them
  // unchecked, so both must follow the loop.
  UpdateToolButtons();
  PlaceTools();
  // Nothing but the message until a sub-picture comes.
  Rebuild();
  return 0;
}

void CNewSubPicDcsEditView::RemoveChildWindows() {
  CNewPlainObjectEditView::RemoveChildWindows();
  for (QToolButton*& button : mButtons) {
    delete button;
    button = nullptr;
  }
  delete mPanel;
  mPanel = nullptr;
}

bool CNewSubPicDcsEditView::ShowsMessage() { return mSubPicture.Get() == nullptr; }

bool CNewSubPicDcsEditView::AcceptsClass(int32_t classId) {
  return classId == kDcsPageSubPictureClassId || CNewPlainObjectEditView::AcceptsClass(classId);
}

void CNewSubPicDcsEditView::SetObject(ooObj* object, int32_t classId) {
  if (classId != kDcsPageSubPictureClassId) {
    CNewPlainObjectEditView::SetObject(object, classId);
    return;
  }
  // An object that is not an OSubPic becomes null here, and the page then shows its message as if
  // it had been given nothing.
  mSubPicture = dynamic_cast<OSubPic*>(object);
  Rebuild();
  if (mPanel) mPanel->SetSubPicture(mSubPicture.Get());
  // Comes after the panel has the new sub-picture, so that the row is asked for its selection in
  // that one and not in the one before.
  ShowSelectedCommand();
}

ooObj* CNewSubPicDcsEditView::GetObject(int32_t classId) {
  if (classId == kDcsPageSubPictureClassId) return mSubPicture.Get();
  return CNewPlainObjectEditView::GetObject(classId);
}

void CNewSubPicDcsEditView::SetDesigner(CNewObjectDesigner* designer) {
  CNewPlainObjectEditView::SetDesigner(designer);
  if (mPanel) {
    // The row's mode may differ after this call, so the checks are read from it again straight
    // away.
    mPanel->GetRow()->SetDesigner(designer);
    UpdateToolButtons();
  }
}

void CNewSubPicDcsEditView::Rebuild() {
  CNewPlainObjectEditView::Rebuild();
  // Visibility follows the sub-picture alone. The null tests below let this run while the panel or
  // buttons are not there.
  const bool shown = mSubPicture.Get() != nullptr;
  if (mPanel) mPanel->setVisible(shown);
  for (QToolButton* button : mButtons)
    if (button) button->setVisible(shown);
}

void CNewSubPicDcsEditView::GetTitle(MString& text) { text = GetMessage(); }

int32_t CNewSubPicDcsEditView::LayoutTop(int32_t y) { return y + kDcsPanelHeight; }

// Takes off what LayoutTop adds, so the list keeps its bottom edge: y 0 and height 300 become 100
// and 200. A height of 80 gives 0, not -20.
int32_t CNewSubPicDcsEditView::LayoutHeight(int32_t h) { return std::max(h - kDcsPanelHeight, 0); }

QToolButton* CNewSubPicDcsEditView::GetButton(int32_t id) const {
  for (size_t n = 0; n < kDcsTools.size(); ++n)
    if (kDcsTools[n].id == id) return mButtons[n];
  return nullptr;
}

void CNewSubPicDcsEditView::UpdateToolButtons() {
  if (!mPanel) return;
  const int32_t mode = mPanel->GetRow()->GetAddMode();
  // The modes in the table differ, so at most one button ends up checked, and none if the row's
  // mode is not in the table.
  for (size_t n = 0; n < kDcsTools.size(); ++n) mButtons[n]->setChecked(kDcsTools[n].mode == mode);
}

void CNewSubPicDcsEditView::OnCommand(int32_t id) {
  if (!mPanel) return;
  // Id 111 finds the "Fade" entry and sets kModeFade. An id outside the table sets no mode, and
  // the checks are still refreshed.
  for (const DcsTool& tool : kDcsTools)
    if (tool.id == id) mPanel->GetRow()->SetAddMode(tool.mode);
  // A click on the checked button leaves it checked.
  UpdateToolButtons();
}

void CNewSubPicDcsEditView::ShowSelectedCommand() {
  // Without a panel, or when the row has nothing selected, null is passed, which clears the
  // command instead of keeping an old one.
  SetEditObject(mPanel ? mPanel->GetRow()->GetSelectedCommand() : nullptr, kDcsPageCommandClassId, 0, true);
}

bool CNewSubPicDcsEditView::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case dcsrow::kMessageDcsModeChanged:
      UpdateToolButtons();
      return true;
    case dcsrow::kMessageDcsSelectionChanged:
      // Without the test, a message heard while there is no panel would set the command to null.
      if (mPanel) ShowSelectedCommand();
      return true;
    case kDcsSubPicAssetChanged:
    default:
      return CNewPlainObjectEditView::ListenToMessage(message, parameter);
  }
}

void CNewSubPicDcsEditView::resizeEvent(QResizeEvent* event) {
  CNewPlainObjectEditView::resizeEvent(event);
  PlaceTools();
}

void CNewSubPicDcsEditView::PlaceTools() {
  if (!mPanel) return;
  const int32_t cx = width();
  // Leaves 64 pixels at the right: a gap of 4 and two button columns of 30. At a page width of 400
  // the panel is 336 wide and "Scroll" (column 1, row 1) goes to x 370, y 25. Below 65 the panel
  // stays 1 pixel wide.
  mPanel->setGeometry(0, 0, std::max(cx - 64, 1), kDcsPanelHeight);
  for (size_t n = 0; n < kDcsTools.size(); ++n)
    mButtons[n]->setGeometry(cx - 60 + kDcsButtonWidth * kDcsTools[n].column,
                             kDcsButtonHeight * kDcsTools[n].row, kDcsButtonWidth, kDcsButtonHeight);
}
