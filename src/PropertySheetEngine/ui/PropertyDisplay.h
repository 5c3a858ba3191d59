// CPropertyDisplay: one row of a property sheet, showing one property entry
// (not owned) in a tag column and a value column. This holds the row's
// geometry and column widths, its entry, its height, the cached
// permissions of its entry, clicks on the row and its show level hook; the
// general row kind 'gnrl' is this class.
#pragma once

#include <cstdint>

#include "Broadcaster.h"

class CPropertyDisplayMetaClass;
class CPropertyEntry;
class CPropertyEntryView;
class CScrollWindow;
class MString;
class QPainter;
class QRect;

class CPropertyDisplay : public CMemoryCheck {
 public:
  CPropertyDisplay() = default;
  CPropertyDisplay(const CPropertyDisplay&) = delete;
  CPropertyDisplay& operator=(const CPropertyDisplay&) = delete;
  // Closes an open editor, writing its value back.
  virtual ~CPropertyDisplay();

  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;

  // How deep object rows expand; the general row ignores it.
  virtual void SetShowLevel(int32_t level);
  virtual void SetHeight(uint16_t height) { mHeight = height; }
  // The row's own height when it has an entry that may be shown, else 0.
  virtual uint16_t GetHeight();
  virtual void SetPropertyEntry(CPropertyEntry* entry) { mEntry = entry; }
  virtual CPropertyEntry* GetPropertyEntry() const { return mEntry; }
  // Itself when y (from the row's top) is not below its height, else null;
  // a row of height 0 (not shown) is never hit.
  virtual CPropertyDisplay* Click(int32_t x, int32_t y);
  virtual CPropertyDisplay* GetHitDisplay(int32_t x, int32_t y) { return Click(x, y); }
  // Rows below this one; the general row has none.
  virtual uint16_t GetChildDisplayHeight() { return 0; }
  virtual void Expand(bool, CScrollWindow*) {}
  virtual bool IsExpanded() { return false; }
  // Drawing in the host's coordinates, at the rectangle CalculateRect set.
  virtual void DrawChildDisplay(QPainter*, int32_t, int32_t, int32_t) {}
  // The tag and, unless an editor covers it, the value up to right; a row
  // without an entry or that may not be shown draws nothing.
  virtual void Draw(QPainter* dc, int32_t x, int32_t y, int32_t right);
  virtual void DrawTag(QPainter* dc);
  // Light grey cell from 0 to the tag width, mid grey bottom and right lines.
  virtual void DrawTagRect(QPainter* dc);
  virtual void DrawTagExpandBox(QPainter*, bool) {}
  // The entry's name from 24 pixels in.
  virtual void DrawTagText(QPainter* dc);
  // Black text, left and top aligned, 2 pixels inside the rectangle.
  virtual void DrawTextW(QPainter* dc, const QRect& rect, const MString& text);
  // The value cell from the tag width to right with the entry's value text.
  virtual void DrawValue(QPainter* dc, int32_t right);
  // Light grey, a mid grey line along the bottom, a lighter one on the left.
  virtual void DrawValueRect(QPainter* dc, const QRect& rect);
  virtual CPropertyDisplay* ClickExpandBox(int32_t, int32_t) { return nullptr; }
  virtual CPropertyDisplay* ClickExpandBoxChildDisplay(int32_t, int32_t) { return nullptr; }
  virtual CPropertyDisplay* ClickChildDisplay(int32_t, int32_t) { return nullptr; }
  // Static rows open their editor when set up, dynamic rows when clicked;
  // either only while the row may be shown and modified.
  virtual void StartStaticEdit(CScrollWindow* view);
  virtual void StopStaticEdit();
  virtual void StartDynamicEdit(CScrollWindow* view);
  virtual void StopDynamicEdit();
  // Opening an editor is the value rows' business; the general row has none.
  virtual void ActivateEdit(CScrollWindow*) {}
  // Writes an open editor's value back, then destroys it.
  virtual void DeactivateEdit();
  // Writes the editor's value into the entry; false when nothing was written.
  virtual bool GetDataSelf() { return false; }
  // Places the row at (left, top): its width is tag + value width, its
  // height its own; an open editor follows.
  virtual void CalculateRect(int32_t left, int32_t top);
  // Moves the column border, keeping the total width.
  virtual void SetTagWidth(int16_t width);
  // Sets the total width by the value column.
  virtual void SetWidth(int16_t width) { SetValueWidth(static_cast<int16_t>(width - mTagWidth)); }
  // An open editor takes the new width.
  virtual void SetValueWidth(int16_t width);
  // Property id changed: forgets the permissions; an open editor is
  // refreshed (not accepting meanwhile) and stays open only while the row
  // may be shown and modified; without one, an editor opens when the row
  // allows it, else the row is repainted.
  virtual void RefreshDisplay(CScrollWindow* view, uint32_t id);
  // The entry's answers, asked once until ResetShowProperties.
  virtual bool CanModify();
  virtual bool CanShow();

  void SetWidthValues(int16_t tagWidth, int16_t width) {
    mTagWidth = tagWidth;
    SetWidth(width);
  }
  int16_t GetWidth() const { return static_cast<int16_t>(mTagWidth + mValueWidth); }
  void GetPosition(int16_t& left, int16_t& top, int16_t& right, int16_t& bottom) const;
  int32_t GetIndent() const { return 0; }
  bool GetData() { return GetDataSelf(); }
  // Asks the entry's permissions now when they are not known.
  void TestShowProperties();
  // Forgets the permissions; the next question asks the entry again.
  void ResetShowProperties() { mPermissionsKnown = false; }

  int16_t GetLeft() const { return mLeft; }
  int16_t GetRight() const { return mRight; }
  int16_t GetTop() const { return mTop; }
  int16_t GetBottom() const { return mBottom; }
  int16_t GetTagWidth() const { return mTagWidth; }
  int16_t GetValueWidth() const { return mValueWidth; }
  bool IsStaticEditing() const { return mStaticEditing; }
  CPropertyEntryView* GetEditor() const { return mEditor; }

 protected:
  int16_t mLeft = 0;
  int16_t mRight = 220;
  int16_t mTop = 0;
  int16_t mBottom = 20;
  int16_t mTagWidth = 120;
  int16_t mValueWidth = 100;
  CPropertyEntry* mEntry = nullptr;
  CPropertyEntryView* mEditor = nullptr;
  uint16_t mHeight = 20;
  bool mStaticEditing = true;
  bool mCanShow = true;
  bool mCanModify = true;
  bool mPermissionsKnown = false;
};
