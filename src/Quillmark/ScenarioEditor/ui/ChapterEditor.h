// The "Chapters Editor": the navigation objects of the scenario on the
// left (title sets, languages, titles, program chains, programs as the
// leaves), the titles' chapters (their Part of Title lists, in chapter
// order) on the right, both rooted at the object the level combo above
// them selects. "Add >>" makes the program selected on the left a chapter
// of its title (before the chapter selected on the right, when that is one
// of the same title), "<< Remove" takes the chapter selected on the right
// out, and chapters are reordered by dragging them onto one another.
// Every change goes to the title at once; OK and Cancel only close.
// Double-clicking an item in either tree shows its title in both.
#pragma once

#include <QDialog>

#include <cstdint>

#include "Broadcaster.h"
#include "NavigationEditView.h"
#include "OScenario.h"
#include "ScenarioModuleView.h"
#include "ZuzSwizzler.h"

class CDrawButton;
class QPushButton;

// The editor's controls.
enum : int32_t {
  kChapterEditorOk = 1,
  kChapterEditorCancel = 2,
  kChapterNavigationTree = 2045,
  kChapterList = 2046,
  kChapterAdd = 2047,
  kChapterRemove = 2048,
  kChapterLevelCombo = 2049,
  kChapterUp = 2050,
};
// The editor's own message: the level combo selects the pending object.
inline constexpr int32_t kMessageChapterPending = 2024;

// The editor's two trees: they leave the application-wide selection
// alone, list each object's data list, and announce their selected object
// to the editor (AnnounceSelection), also on a double click on an item.
class CChapterTreeView : public CNavigationTreeView {
 public:
  CChapterTreeView(int32_t announcement, QWidget* parent);

  CObjectIterator* GetObjectIterator(CPropertyObject* object) override;
  // Broadcasts the tree's announcement with the selected object.
  virtual void AnnounceSelection();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int32_t mAnnouncement;
};

// The navigation tree of the editor (announcing 25487): programs are its
// leaves, and it takes no drags from elsewhere.
class CChaptersNavigationTreeView : public CChapterTreeView {
 public:
  explicit CChaptersNavigationTreeView(QWidget* parent = nullptr);

  // Programs, cells and menus have no list; every other navigation
  // object, the scenario and title sets too, its child list.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  ObjectOperation WillAcceptClass(int32_t classId) override;
  // A program onto its own chain (nothing changes) or onto a program of
  // its chain (moved before it).
  bool DropObject(ooObj* dropped, ooObj* target) override;
};

// The chapters list of the editor (announcing 25486), named "Chapters":
// under each title its chapters in chapter order.
class CPTTTreeView : public CChapterTreeView {
 public:
  explicit CPTTTreeView(QWidget* parent = nullptr);

  // A title's Part of Title list; none for program chains, programs,
  // cells and menus; other navigation objects their child list.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  // The chapter icon (12) for a program.
  int32_t GetObjectImage(CPropertyObject* object) override;
  // Programs are taken.
  ObjectOperation WillAcceptClass(int32_t classId) override;
  bool DropObject(ooObj* dropped, ooObj* target) override;
  // A chapter's number changed (0x20C05CD0): its title's items are put in
  // chapter order again.
  bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) override;
  void SortObject(ooObj* object) override;
  using CObjectTreeBase::SortObject;
  // A program of a title (or a title's Part of Title list): the title's
  // items in chapter order.
  void SortItemSelf(CPropertyObject* object) override;
};

class CChaptersActionCombo : public CActionCombo {
 public:
  using CActionCombo::CActionCombo;
};

class CChapterEditor : public QDialog, public LListener {
 public:
  explicit CChapterEditor(QWidget* parent = nullptr);
  ~CChapterEditor() override;

  void SetScenario(OScenario* scenario);
  // The object the editor opens at (see ChapterEditorTarget).
  void SetTarget(ooObj* object);
  // Once, when the dialog is first shown: the trees' pictures and colours,
  // the combo rooted at the scenario and the target selected.
  bool OnInitDialog();

  // 25476 re-roots both trees at the combo's action; 25487 and 25486 make
  // the announced object's title pending and post 2024.
  bool ListenToMessage(int32_t message, void* parameter) override;
  void OnAdd();
  void OnRemove();
  void OnUp();
  // 2024: the combo selects the pending object, which is forgotten. 0.
  int32_t OnPendingObject();

  CChaptersNavigationTreeView* GetNavigationTree() const { return mNavigationTree; }
  CPTTTreeView* GetChapterList() const { return mChapterList; }
  CChaptersActionCombo* GetLevelCombo() const { return mLevelCombo; }
  CDrawButton* GetUpButton() const { return mUpButton; }
  QPushButton* GetAddButton() const { return mAddButton; }
  QPushButton* GetRemoveButton() const { return mRemoveButton; }
  ooObj* GetPendingObject() const { return mPending.Get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void PostPending(ooObj* object);
  // Empties the trees' and the combo's object lists.
  void OnDestroy();

  TZuzSwizzler<OScenario> mScenario;
  TZuzSwizzler<ooObj> mPending;
  CDrawButton* mUpButton;
  CPTTTreeView* mChapterList;
  CChaptersNavigationTreeView* mNavigationTree;
  CChaptersActionCombo* mLevelCombo;
  QPushButton* mRemoveButton;
  QPushButton* mAddButton;
  bool mInitialised = false;
  bool mDestroyed = false;
};
