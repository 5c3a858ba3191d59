// The rows that hold rows: CGroupPropertyDisplay shows a group entry and,
// while expanded, one child row per child entry under it (heights, places,
// clicks, widths and static editors pass down; expanding and collapsing
// broadcast 80200 / 80201 with the row). CObjectPropertyDisplay shows a
// sub-object, making child rows by show level and depth;
// CReferencePropertyDisplay is an object row with the reference image.
#pragma once

#include <vector>

#include "Broadcaster.h"
#include "PropertyDisplay.h"

class CGroupPropertyDisplay : public CPropertyDisplay, public LResponder, public virtual LNotifier {
 public:
  static constexpr int32_t kRowExpanded = 80200;
  static constexpr int32_t kRowCollapsed = 80201;

  CGroupPropertyDisplay() = default;
  ~CGroupPropertyDisplay() override;

  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;

  uint16_t GetChildDisplayHeight() override;
  // Its own height plus, when expanded, its children's; 0 when not shown.
  uint16_t GetHeight() override;
  // Listens to the entry; an expanded entry gets its child rows.
  void SetPropertyEntry(CPropertyEntry* entry) override;
  void Expand(bool expand, CScrollWindow* view) override;
  bool IsExpanded() override;
  // Each child row one under another from y.
  void DrawChildDisplay(QPainter* dc, int32_t x, int32_t y, int32_t right) override;
  // The row, then, when expanded, its children below its own line.
  void Draw(QPainter* dc, int32_t x, int32_t y, int32_t right) override;
  // The bitmap GetBitmapImage() names, centred in the 16 by 16 cell at
  // (indent + 4, top + 3); the same image expanded or collapsed.
  void DrawTagExpandBox(QPainter* dc, bool expanded) override;
  CPropertyDisplay* ClickExpandBox(int32_t x, int32_t y) override;
  CPropertyDisplay* ClickExpandBoxChildDisplay(int32_t x, int32_t y) override;
  CPropertyDisplay* Click(int32_t x, int32_t y) override;
  CPropertyDisplay* ClickChildDisplay(int32_t x, int32_t y) override;
  CPropertyDisplay* GetHitDisplay(int32_t x, int32_t y) override;
  void StartStaticEdit(CScrollWindow* view) override;
  void StopStaticEdit() override;
  virtual void CalculateChildDisplayRect(int32_t left, int32_t top);
  void CalculateRect(int32_t left, int32_t top) override;
  // Ignores 10 and 11 (selected, deselected); passes any other id to the
  // first direct child row whose entry has it.
  void RefreshDisplay(CScrollWindow* view, uint32_t id) override;
  void SetTagWidth(int16_t width) override;
  void SetValueWidth(int16_t width) override;

  virtual CPropertyDisplay* CreateChildPropertyDisplay(CPropertyEntry* entry);
  // Collapses, closes and destroys every child row.
  virtual void CollapsSelf();
  virtual void ExpandSelf(CScrollWindow* view);
  virtual void InitiateChildDisplay(CPropertyDisplay* row, CScrollWindow* view);
  virtual uint32_t GetBitmapImage();

  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  const std::vector<CPropertyDisplay*>& GetChildren() const { return mChildren; }

 protected:
  std::vector<CPropertyDisplay*> mChildren;  // owned
};

class CObjectPropertyDisplay : public CGroupPropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;

  void SetShowLevel(int32_t level) override { mShowLevel = level; }
  int32_t GetShowLevel() const { return mShowLevel; }
  void SetLevel(int32_t level) { mLevel = level; }
  int32_t GetLevel() const { return mLevel; }
  // Group entries get rows only while the show level reaches this row's
  // depth; a child object row is one deeper, with the same show level.
  CPropertyDisplay* CreateChildPropertyDisplay(CPropertyEntry* entry) override;
  // A child object row above the show level starts expanded.
  void InitiateChildDisplay(CPropertyDisplay* row, CScrollWindow* view) override;
  // Passes its child rows' 80200 / 80201 on.
  bool ListenToMessage(int32_t message, void* parameter) override;

 private:
  int32_t mShowLevel = 1;
  int32_t mLevel = 0;
};

class CReferencePropertyDisplay : public CObjectPropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;
  uint32_t GetBitmapImage() override;
};
