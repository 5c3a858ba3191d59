// CPropertySheetAbstract and CPropertyList: the model of a property sheet
// view. The list holds the root entry of one object and the tree of rows
// that show it, rebuilds both when the object changes, passes clicks from
// its view to the rows and relays the object's and the rows' notifications
// to its own listeners (the view).
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "MString.h"

class CPropertyDisplay;
class CPropertyEntry;
class CScrollWindow;
class CPropertyObject;

class CPropertySheetAbstract : public CMemoryCheck {
 public:
  CPropertySheetAbstract() = default;
  CPropertySheetAbstract(const CPropertySheetAbstract&) = default;
  CPropertySheetAbstract& operator=(const CPropertySheetAbstract&) = default;
  virtual ~CPropertySheetAbstract() = default;

  virtual void AddProperty(CPropertyObject*, MString, MString, bool) {}
  virtual void SetObject(CPropertyObject*, uint32_t, bool) {}
};

class CPropertyList : public CPropertySheetAbstract, public LResponder, public virtual LNotifier {
 public:
  // A row was expanded / collapsed; the data is the row.
  static constexpr int32_t kRowExpanded = 80200;
  static constexpr int32_t kRowCollapsed = 80201;

  CPropertyList() = default;
  CPropertyList(const CPropertyList&) = delete;
  CPropertyList& operator=(const CPropertyList&) = delete;
  ~CPropertyList() override;

  // Shows the object from the entry with the id (from the root, collapsed,
  // when no entry below the root has it). The same object and id again
  // change nothing unless force is set; a rebuild keeps the tag width.
  void SetObject(CPropertyObject* object, uint32_t id, bool force) override;

  // Owned; replacing one destroys the one held before.
  virtual void SetProperty(CPropertyEntry* entry);
  virtual CPropertyEntry* GetPropertyEntry() { return mEntry; }
  virtual void SetPropertyDisplay(CPropertyDisplay* display);
  virtual CPropertyDisplay* GetPropertyDisplay() { return mDisplay; }
  // y in list coordinates; the row whose expand box was hit, or null.
  virtual CPropertyDisplay* ClickExpandBox(CScrollWindow* view, int32_t x, int32_t y);
  // y from the top of the first row below the root; the hit row, whose
  // dynamic editor opens (closing the one a previous click opened).
  virtual CPropertyDisplay* Click(CScrollWindow* view, int32_t x, int32_t y);
  virtual void StartStaticEdit(CScrollWindow* view);
  virtual void StopStaticEdit();
  virtual void SetWidth(int16_t width);

  bool ListenToMessage(int32_t message, void* parameter) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // How deep object rows expand; set before SetObject.
  void SetShowLevel(int32_t level) { mShowLevel = level; }
  CPropertyObject* GetObjectW() const { return mObject; }
  uint32_t GetTag() const { return mStartId; }
  // The height of all shown rows.
  uint16_t GetHeight();

 private:
  void StopClickedEdit();
  void DropTree();

  CPropertyEntry* mEntry = nullptr;
  CPropertyDisplay* mDisplay = nullptr;
  CPropertyDisplay* mClickedDisplay = nullptr;
  uint32_t mStartId = 0;
  CPropertyObject* mObject = nullptr;
  int32_t mShowLevel = 1;
};
