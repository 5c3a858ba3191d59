// OAction (230): the base of the navigation objects (scenario, video
// spaces, domains): an element with a node in the scenario diagram, shown
// expanded or not.
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOActionClassId = 230;
inline constexpr int32_t kDiagramColumnWidth = 120;
inline constexpr int32_t kDiagramRowHeight = 80;

// Domain kinds (single bits).
inline constexpr int32_t kDomainNone = 0;
inline constexpr int32_t kDomainVMGMenu = 1;
inline constexpr int32_t kDomainVTSMenu = 2;
inline constexpr int32_t kDomainTitle = 4;
inline constexpr int32_t kDomainFirstPlay = 8;

// The "Expand PGC" preference of the program's profile: the initial "Is
// Visible" of every new program chain. True until the shell sets it; read
// and set on the engine thread.
inline bool sExpandPGC = true;

class C_NVCommand;
class OIcon;
class ooObjectCommands;
class ooIterator;
class ooKey;
class ooList;

class OAction : public OElement {
  DM_PERSISTENT_CLASS(OAction);
  DM_PROPERTY_INTERFACE();

 public:
  bool GetIsVisible() const { return mIsVisible != 0; }
  int32_t GetLeft() const { return mLeft; }
  int32_t GetTop() const { return mTop; }
  // The display name of a domain kind; empty for a value that is none.
  static MString GetDomainName(int32_t kind);

  // ---- the navigation interface, in slot order ------------------------------
  // Whether an object of the class may be dropped here: false.
  virtual bool AcceptsClass(int32_t classId);
  // PENDING: Navigation I (children from a dropped track or scene).
  virtual bool DropObject(ooObj* object);
  // PENDING: Navigation I (the object looked up by class and id).
  virtual bool DropObjectById(int32_t classId, int32_t objectId);
  // The list of the navigation children; null without children.
  virtual ooList* GetChildList();
  virtual OAction* CreateChildFromTrack(ooObj* track, ooObj* storySelection);
  virtual OAction* CreateChildFromScene(ooObj* scene);
  virtual OAction* CreateNamedChild(const char* name);
  // The nearest ancestor of 230, 232, 235, 240, 250, 251 (null when none).
  virtual OAction* GetParentAction();
  virtual OAction* GetVideoSpace();
  virtual OAction* GetDomain();
  virtual OAction* GetPGCAbstract();
  // The program chain (cell) that GetPGCAbstract (GetCellAbstract) names;
  // null when none or this object.
  virtual OAction* GetPGC();
  virtual OAction* GetProgram();
  virtual OAction* GetCellAbstract();
  virtual OAction* GetCell();
  // Removes a navigation child: false.
  virtual bool RemoveChild(ooObj* child, bool deleteIt);
  using ooObj::RemoveChild;
  // This object when it is the object's nearest navigation ancestor.
  virtual OAction* OwnsChild(ooObj* object);
  // The domain this object is in: 0.
  virtual int32_t GetDomainKind();
  virtual int32_t GetChildCount();
  virtual OAction* GetChildAt(int32_t index);
  virtual int32_t IndexOfChild(ooObj* child);
  virtual OIcon* GetIcon();
  // PENDING: Navigation I (the diagram layout).
  virtual void ArrangeChildrenFrom(int32_t& column, int32_t left);
  // PENDING: Navigation I.
  virtual void ArrangeChildren(int32_t& column);
  // Whether the child list holds any child.
  virtual bool HasChildren();
  // The largest Left Point of this object and its children, recursively.
  virtual int32_t GetRightmostLeft();
  // The sum over the children.
  virtual int16_t CountMenus();
  // The first menu of the children, in child order.
  virtual ooObj* GetFirstMenu();
  virtual ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start);
  // PENDING: Navigation I (a navigation command to the target).
  virtual void ConnectTo(OAction* target, int32_t placement);
  virtual bool MoveBefore(OAction* sibling);
  // Sets the child list unsorted and moves the child to the index.
  virtual void MoveChild(OAction* child, int32_t index);

  // ---- position, order and relations -----------------------------------------
  // The layout of a diagram: the distance between columns and rows.
  static constexpr int32_t kDiagramColumnWidth = 120;
  static constexpr int32_t kDiagramRowHeight = 80;
  bool GetVisible() const { return GetIsVisible(); }
  int32_t GetLeftPoint() const { return mLeft; }
  int32_t GetTopPoint() const { return mTop; }
  // Each answers whether the value changed.
  bool SetVisible(bool visible);
  bool SetLeftPoint(int32_t left);
  bool SetTopPoint(int32_t top);
  void SetPosition(int32_t x, int32_t y);
  // Without notifications.
  void SetPositionQuietly(int32_t x, int32_t y);
  // 0 without a navigation parent.
  int32_t GetIndexInParent();
  bool MoveToIndex(int32_t index);
  bool MoveChildToIndex(OAction* child, int32_t index);
  // The index when it is within the children (a negative one is not),
  // else the child's own index.
  int32_t ClampChildIndex(OAction* child, int32_t index);
  void MoveChildToPlaceOf(OAction* reference, OAction* moved);
  // Null for the last child and without a parent.
  OAction* GetNextSibling();
  // Right of the rightmost child, or the own Left Point without children.
  int32_t GetNextFreeLeft();
  void ExpandAncestors();
  // A navigation command leading from here to the target.
  bool MakeCommandTo(OAction* target, C_NVCommand& command);
  bool IsInSameDomain(OAction* other);
  bool IsInSameVideoSpace(OAction* other);
  bool IsInSameDomainKind(OAction* other);
  bool IsInSamePGC(OAction* other);
  // Removes the child and answers true.
  virtual bool DeleteChild(ooObj* child);

  // ---- object layer and property overrides -------------------------------------
  int32_t GetKind() override { return kOActionClassId; }
  void OnSelect() override;
  bool RemoveThisSelf() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 protected:
  // The child-list answers of containers over one list.
  static int32_t CountIn(ooList* list);
  static OAction* ChildIn(ooList* list, int32_t index);
  static int32_t IndexIn(ooList* list, ooObj* child);

 private:
  int8_t mIsVisible = 1;
  int32_t mLeft = 0;
  int32_t mTop = 0;
};
