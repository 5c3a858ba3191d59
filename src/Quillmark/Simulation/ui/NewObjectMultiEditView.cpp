// The multi view's list, buttons and sub-pages. See
// NewObjectMultiEditView.h.
#include "NewObjectMultiEditView.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <vector>

#include "DrawButton.h"
#include "EditPageRules.h"
#include "Image.h"
#include "ObjectQt.h"
#include "QuillmarkProfile.h"
#include "ViewUtils.h"

namespace {

constexpr int32_t kButtonWidth = 16;
constexpr int32_t kButtonHeight = 21;
// The list's rectangle reaches 200 pixels down with its drop-down part; a
// Qt combo box is as high as its closed face and drops its list by itself.
constexpr int32_t kListBottom = 200;
constexpr int32_t kSubViewTop = 32;
constexpr char16_t kSelectionKey[] = u"Selection";

// The button's picture: a black arrow pointing left or right on the
// button face's grey.
CImage* ArrowPicture(bool left) {
  // Three bytes per pixel, all set to the same grey; the loops below blacken the arrow.
  std::vector<uint8_t> pixels(size_t(kButtonWidth) * kButtonHeight * 3, 0xC0);
  const int32_t middle = kButtonHeight / 2;
  // Column 0 is the tip, a single pixel in row 10, and each further column is two pixels taller,
  // up to rows 6 to 14 in column 4. The left arrow runs from x 5 to 9, the right one from x 10
  // back to 6.
  for (int32_t column = 0; column < 5; ++column) {
    const int32_t x = left ? 5 + column : 10 - column;
    for (int32_t y = middle - column; y <= middle + column; ++y)
      for (int32_t c = 0; c < 3; ++c) pixels[(size_t(y) * kButtonWidth + size_t(x)) * 3 + size_t(c)] = 0;
  }
  return new CImage(kButtonWidth, kButtonHeight, pixels.data(), ePixelColorOrderRGB, 3);
}

CDrawButton* MakeStepButton(QWidget* parent, int32_t id, bool left) {
  auto* button = new CDrawButton(parent);
  button->setProperty("controlId", id);
  button->SetBitmap(0, ArrowPicture(left));
  button->MakeDisabledBitmap();
  // A click on a step button leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  button->show();
  return button;
}

}  // namespace

CNewObjectMultiEditView::CNewObjectMultiEditView(QWidget* parent) : CNewObjectEditView(parent) {}

// Destroying the view also stores the chosen item, as RemoveChildWindows does that before it
// deletes the list.
CNewObjectMultiEditView::~CNewObjectMultiEditView() { RemoveChildWindows(); }

void CNewObjectMultiEditView::SetDesigner(CNewObjectDesigner* designer) {
  CNewObjectEditView::SetDesigner(designer);
  if (mSubView) mSubView->SetDesigner(designer);
}

// Without a sub-view each class is refused, so SetEditObject stops before it reaches SetObject.
bool CNewObjectMultiEditView::AcceptsClass(int32_t classId) {
  return mSubView != nullptr && mSubView->AcceptsClass(classId);
}

// The sub-view is rebuilt whatever rebuild flag the outer SetEditObject was given, and its option
// is set to 0.
void CNewObjectMultiEditView::SetObject(ooObj* object, int32_t classId) {
  if (mSubView) mSubView->SetEditObject(object, classId, 0, true);
}

int32_t CNewObjectMultiEditView::OnCreate() {
  mList = new QComboBox(this);
  mList->setEditable(false);
  mList->setProperty("controlId", kSelectionListId);
  mList->setGeometry(4, 4, 300 - 4, mList->sizeHint().height());
  // The 200 pixels are turned into rows: with a face 25 pixels high the open list shows at most 8
  // items.
  mList->setMaxVisibleItems(kListBottom / mList->sizeHint().height());
  if (const QFont* font = UViewUtils::GetFont(false)) mList->setFont(*font);
  FillSelections();
  mList->setCurrentIndex(mList->count() > 0 ? 0 : -1);
  mList->show();
  mPrev = MakeStepButton(this, kPrevButtonId, true);
  mNext = MakeStepButton(this, kNextButtonId, false);
  QObject::connect(mPrev, &QPushButton::clicked, this, [this] { SelectPrevious(); });
  QObject::connect(mNext, &QPushButton::clicked, this, [this] { SelectNext(); });

  std::vector<MString> items;
  // The names are read back from the list, so an index found in this array is also the index in
  // the list.
  for (int i = 0; i < mList->count(); ++i) items.push_back(FromQString(mList->itemText(i)));
  const MString first = items.empty() ? MString() : items.front();
  const MString remembered =
      CQuillmarkProfile::GetProfileStringW(mProfileSection.c_str(), kSelectionKey, first.c_str());
  // The first item is the default when nothing is remembered. A remembered name that matches no
  // item gives a negative index and the first item stays chosen.
  if (const int32_t found = FindItemByPrefix(items, remembered); found >= 0) mList->setCurrentIndex(found);
  // Connected after the remembered item is chosen, since that choice would otherwise build a
  // sub-page and the call below would build it again.
  QObject::connect(mList, &QComboBox::currentIndexChanged, this, [this] { ShowSelectedSubPage(); });
  ShowSelectedSubPage();
  // ShowSelectedSubPage returns before its own Layout when there is no item or no sub-view; the
  // list and buttons still need their places.
  Layout();
  return 0;
}

// The text is stored rather than the index because OnCreate looks the item up by name. This has to
// happen while the list still exists; a second call finds no list and writes nothing.
void CNewObjectMultiEditView::RemoveChildWindows() {
  if (mList && mList->currentIndex() >= 0)
    CQuillmarkProfile::WriteProfileStringW(mProfileSection.c_str(), kSelectionKey,
                                           FromQString(mList->currentText()).c_str());
  delete mPrev;
  mPrev = nullptr;
  delete mNext;
  mNext = nullptr;
  if (mList) {
    // Blocked for good: a blocker would outlive the list it blocks.
    mList->blockSignals(true);
    delete mList;
    mList = nullptr;
  }
  DeleteSubView();
  CNewObjectEditView::RemoveChildWindows();
}

void CNewObjectMultiEditView::DeleteSubView() {
  delete mSubView;
  mSubView = nullptr;
}

// The old sub-view goes first, so at most one exists. When nothing is chosen or CreateSubView
// returns null, the view stays without one. A new sub-view arrives hidden and is shown here.
void CNewObjectMultiEditView::ShowSelectedSubPage() {
  DeleteSubView();
  if (!mList || mList->currentIndex() < 0) return;
  mSubView = CreateSubView(FromQString(mList->currentText()));
  if (!mSubView) return;
  mSubView->show();
  Layout();
}

void CNewObjectMultiEditView::SelectPrevious() {
  if (!mList) return;
  const int32_t index = PreviousItem(mList->currentIndex(), mList->count());
  if (index < 0) return;
  {
    // The change signal would build the sub-page through the connection made in OnCreate. It is
    // held back so that the direct call below does this exactly once, also when wrapping around in
    // a list of one item leaves the index as it was and Qt would send no signal.
    const QSignalBlocker quiet(mList);
    mList->setCurrentIndex(index);
  }
  ShowSelectedSubPage();
}

void CNewObjectMultiEditView::SelectNext() {
  if (!mList) return;
  const int32_t index = NextItem(mList->currentIndex(), mList->count());
  if (index < 0) return;
  {
    // Held back for the same reason as in SelectPrevious; the block ends with the braces, before
    // the sub-page is built.
    const QSignalBlocker quiet(mList);
    mList->setCurrentIndex(index);
  }
  ShowSelectedSubPage();
}

void CNewObjectMultiEditView::AddSelection(const MString& name) {
  if (mList) mList->addItem(ToQString(name));
}

void CNewObjectMultiEditView::resizeEvent(QResizeEvent* event) {
  CNewObjectEditView::resizeEvent(event);
  Layout();
}

// At 770 x 137 the list is 734 wide, the buttons start at x 738 and 754, and the sub-view gets 770
// x 105 from y 32 down. Each control is tested because a resize can come before OnCreate or after
// the clean-up.
void CNewObjectMultiEditView::Layout() {
  const int32_t w = width();
  const int32_t h = height();
  if (mList) mList->setGeometry(0, 0, w - 36, mList->sizeHint().height());
  if (mPrev) mPrev->setGeometry(w - 32, 0, kButtonWidth, kButtonHeight);
  if (mNext) mNext->setGeometry(w - 16, 0, kButtonWidth, kButtonHeight);
  if (mSubView) mSubView->setGeometry(0, kSubViewTop, w, h - kSubViewTop);
}
