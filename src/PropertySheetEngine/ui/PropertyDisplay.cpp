// CPropertyDisplay: the general property row (see PropertyDisplay.h).
#include "PropertyDisplay.h"

#include "PropertyEntry.h"
#include "PropertyEntryView.h"
#include "ScrollWindow.h"
#include "ViewUtils.h"

#include <QPainter>

// Lays out and paints one row, and decides when its value editor may be open. CalculateRect sets
// the rectangle that drawing and repainting use, so it has to run after a change of height or
// width. Permission answers are cached and shared by the height, hit, draw and edit methods until
// RefreshDisplay forgets them. While an editor is open it covers the value cell, and the geometry
// methods keep it in step with the row.
CPropertyDisplayMetaClass* CPropertyDisplay::sMeta = nullptr;

CPropertyDisplay* CPropertyDisplay::New() { return new CPropertyDisplay; }

CPropertyDisplay::~CPropertyDisplay() { DeactivateEdit(); }

void CPropertyDisplay::DeactivateEdit() {
  if (!mEditor) return;
  // The value is fetched while mEditor is still set, because a derived GetDataSelf may read it
  // from there.
  GetData();
  CPropertyEntryView* editor = mEditor;
  // Cleared before the delete, so a call that comes back here during destruction finds no editor
  // and returns.
  mEditor = nullptr;
  delete editor;
}

void CPropertyDisplay::SetValueWidth(int16_t width) {
  mValueWidth = width;
  if (mEditor) mEditor->resize(width, mEditor->height());
}

void CPropertyDisplay::RefreshDisplay(CScrollWindow* view, uint32_t) {
  // Must come first, or the two questions below would be answered from the old cache.
  ResetShowProperties();
  const bool editable = CanShow() && CanModify();
  if (mEditor) {
    // Refreshing changes what the editor shows; accepting is off meanwhile so that this does not
    // count as user input.
    mEditor->StopAccepting();
    mEditor->Refresh();
    mEditor->StartAccepting();
    if (!editable) DeactivateEdit();
  } else if (editable) {
    ActivateEdit(view);
  } else if (view) {
    view->update(QRect(mLeft, mTop, mRight - mLeft, mBottom - mTop));
  }
}

void CPropertyDisplay::SetShowLevel(int32_t) {}

// The entry is tested here too, because without one CanShow keeps its default of true.
uint16_t CPropertyDisplay::GetHeight() { return mEntry && CanShow() ? mHeight : 0; }

CPropertyDisplay* CPropertyDisplay::Click(int32_t, int32_t y) {
  // A row that is not shown takes no room, so nothing hits it.
  const uint16_t height = GetHeight();
  // Without the test for a positive height, y = 0 would hit a hidden row, as 0 <= 0 holds.
  return height > 0 && y <= height ? this : nullptr;
}

void CPropertyDisplay::CalculateRect(int32_t left, int32_t top) {
  mLeft = static_cast<int16_t>(left);
  // With the default widths and left = 0 this gives 0 + 120 + 100 = 220. A hidden row gets mBottom
  // equal to mTop.
  mRight = static_cast<int16_t>(left + mTagWidth + mValueWidth);
  mTop = static_cast<int16_t>(top);
  mBottom = static_cast<int16_t>(top + GetHeight());
  if (mEditor) {
    mEditor->move(mEditor->x(), mTop);
    mEditor->Refresh();
  }
}

void CPropertyDisplay::SetTagWidth(int16_t width) {
  // Uses the old mTagWidth, so it must run before the next line. From 120 and 100, a new tag width
  // of 150 leaves 100 + 120 - 150 = 70, and the total stays 220.
  mValueWidth = static_cast<int16_t>(mValueWidth + mTagWidth - width);
  mTagWidth = width;
  if (mEditor) mEditor->setGeometry(mTagWidth, mEditor->y(), mValueWidth, mEditor->height());
}

void CPropertyDisplay::TestShowProperties() {
  // Without an entry the answers stay unknown, so the entry is asked once it has been set.
  if (mPermissionsKnown || !mEntry) return;
  mCanShow = mEntry->CanShow();
  mCanModify = mEntry->CanModify();
  mPermissionsKnown = true;
}

bool CPropertyDisplay::CanModify() {
  TestShowProperties();
  return mCanModify;
}

bool CPropertyDisplay::CanShow() {
  TestShowProperties();
  return mCanShow;
}

void CPropertyDisplay::GetPosition(int16_t& left, int16_t& top, int16_t& right, int16_t& bottom) const {
  left = mLeft;
  top = mTop;
  right = mRight;
  bottom = mBottom;
}

void CPropertyDisplay::StartStaticEdit(CScrollWindow* view) {
  if (CanModify() && CanShow() && mStaticEditing) ActivateEdit(view);
}

void CPropertyDisplay::StopStaticEdit() {
  if (CanModify() && CanShow() && mStaticEditing) DeactivateEdit();
}

// Does nothing while mStaticEditing has its default of true; a dynamic row has to clear it.
void CPropertyDisplay::StartDynamicEdit(CScrollWindow* view) {
  if (CanModify() && CanShow() && !mStaticEditing) ActivateEdit(view);
}

void CPropertyDisplay::StopDynamicEdit() {
  if (CanModify() && CanShow() && !mStaticEditing) DeactivateEdit();
}

void CPropertyDisplay::Draw(QPainter* dc, int32_t, int32_t, int32_t right) {
  if (!dc || !mEntry || !CanShow()) return;
  DrawTag(dc);
  if (!mEditor) DrawValue(dc, right);
}

void CPropertyDisplay::DrawTag(QPainter* dc) {
  DrawTagRect(dc);
  DrawTagExpandBox(dc, false);
  DrawTagText(dc);
}

void CPropertyDisplay::DrawTagRect(QPainter* dc) {
  const QRect rect(0, mTop, mTagWidth, mBottom - mTop);
  UViewUtils::FillRect(dc, rect, kDrawFill, kColorLightGrey, kColorBlack);
  UViewUtils::Line(dc, QPoint(0, mBottom - 1), QPoint(mTagWidth, mBottom - 1), kColorMiddleGrey);
  UViewUtils::Line(dc, QPoint(mTagWidth - 1, mTop), QPoint(mTagWidth - 1, mBottom - 1), kColorMiddleGrey);
}

void CPropertyDisplay::DrawTagText(QPainter* dc) {
  // For the default tag width of 120 the name gets 120 - 24 = 96 pixels, less the 2 pixel margins.
  const int32_t left = GetIndent() + 24;
  DrawTextW(dc, QRect(left, mTop, mTagWidth - left, mHeight), mEntry->GetName());
}

void CPropertyDisplay::DrawTextW(QPainter* dc, const QRect& rect, const MString& text) {
  // The painter is shared with other drawing, so its pen is put back afterwards.
  const QPen previous = dc->pen();
  dc->setPen(*UViewUtils::PickPen(kColorBlack));
  dc->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf16(text.c_str()));
  dc->setPen(previous);
}

void CPropertyDisplay::DrawValue(QPainter* dc, int32_t right) {
  const QRect rect(mTagWidth, mTop, right - mTagWidth, mHeight);
  DrawValueRect(dc, rect);
  DrawTextW(dc, rect, mEntry->GetValueString());
}

void CPropertyDisplay::DrawValueRect(QPainter* dc, const QRect& rect) {
  UViewUtils::FillRect(dc, rect, kDrawFill, kColorLightGrey, kColorBlack);
  // QRect::right() would give left + width - 1, so the edge is computed here. A cell at 120 that
  // is 100 wide has its edge at 220, and the bottom line ends at 219.
  const int32_t right = rect.left() + rect.width();
  const int32_t bottom = rect.top() + rect.height();
  UViewUtils::Line(dc, QPoint(rect.left(), bottom - 1), QPoint(right - 1, bottom - 1), kColorMiddleGrey);
  UViewUtils::Line(dc, QPoint(rect.left(), rect.top()), QPoint(rect.left(), bottom - 1), Color_Brush(20));
}
