// CPropertyDisplay: the general property row (see PropertyDisplay.h).
#include "PropertyDisplay.h"

#include "PropertyEntry.h"
#include "PropertyEntryView.h"
#include "ScrollWindow.h"

CPropertyDisplayMetaClass* CPropertyDisplay::sMeta = nullptr;

CPropertyDisplay* CPropertyDisplay::New() { return new CPropertyDisplay; }

CPropertyDisplay::~CPropertyDisplay() { DeactivateEdit(); }

void CPropertyDisplay::DeactivateEdit() {
  if (!mEditor) return;
  GetData();
  CPropertyEntryView* editor = mEditor;
  mEditor = nullptr;
  delete editor;
}

void CPropertyDisplay::SetValueWidth(int16_t width) {
  mValueWidth = width;
  if (mEditor) mEditor->resize(width, mEditor->height());
}

void CPropertyDisplay::RefreshDisplay(CScrollWindow* view, uint32_t) {
  ResetShowProperties();
  const bool editable = CanShow() && CanModify();
  if (mEditor) {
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

uint16_t CPropertyDisplay::GetHeight() { return mEntry && CanShow() ? mHeight : 0; }

CPropertyDisplay* CPropertyDisplay::Click(int32_t, int32_t y) {
  // A row that is not shown takes no room, so nothing hits it.
  const uint16_t height = GetHeight();
  return height > 0 && y <= height ? this : nullptr;
}

void CPropertyDisplay::CalculateRect(int32_t left, int32_t top) {
  mLeft = static_cast<int16_t>(left);
  mRight = static_cast<int16_t>(left + mTagWidth + mValueWidth);
  mTop = static_cast<int16_t>(top);
  mBottom = static_cast<int16_t>(top + GetHeight());
  if (mEditor) {
    mEditor->move(mEditor->x(), mTop);
    mEditor->Refresh();
  }
}

void CPropertyDisplay::SetTagWidth(int16_t width) {
  mValueWidth = static_cast<int16_t>(mValueWidth + mTagWidth - width);
  mTagWidth = width;
  if (mEditor) mEditor->setGeometry(mTagWidth, mEditor->y(), mValueWidth, mEditor->height());
}

void CPropertyDisplay::TestShowProperties() {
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

void CPropertyDisplay::StartDynamicEdit(CScrollWindow* view) {
  if (CanModify() && CanShow() && !mStaticEditing) ActivateEdit(view);
}

void CPropertyDisplay::StopDynamicEdit() {
  if (CanModify() && CanShow() && !mStaticEditing) DeactivateEdit();
}
