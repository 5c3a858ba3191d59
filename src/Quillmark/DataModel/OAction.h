// OAction (230): the base of the navigation objects (scenario, video
// spaces, domains, program chains, programs, cells, menus, commands): an
// element with a node in the scenario diagram, shown expanded or not, and
// the navigation interface every navigation class overrides as far as it
// needs. Whatever changes objects (setters, drops, layout, commands) runs
// on the engine thread.
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"

#include "MString.h"

#include <cstdint>
#include <vector>

inline constexpr int32_t kOActionClassId = 230;
// The diagram grid: the distance between neighbouring columns of a laid-out
// subtree and between a parent's row and its children's.
inline constexpr int32_t kDiagramColumnWidth = 120;
inline constexpr int32_t kDiagramRowHeight = 80;

inline constexpr uint32_t kOActionIsVisibleId = 0x52C059D8;
inline constexpr uint32_t kOActionLeftPointId = 0x5AC059D9;
inline constexpr uint32_t kOActionTopPointId = 0x5AC059DA;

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

// The story each scene of a dropped video track plays, in scene order (0:
// the scene itself, n: its story scene on story stream n).
using dmStorySelection = std::vector<uint16_t>;
// The story number chosen for the i-th scene: 0 (the main video) without a
// selection or beyond its end.
inline int32_t dmStoryAt(const dmStorySelection* stories, size_t i) {
  return stories && i < stories->size() ? int32_t((*stories)[i]) : 0;
}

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
  // The display name of a domain kind; empty for any other value.
  static MString GetDomainName(int32_t kind);

  // ---- the navigation interface, in slot order ------------------------------
  // Whether an object of the class may be dropped here: false.
  virtual bool AcceptsClass(int32_t classId);
  // Makes children from a dropped track or scene and lays them out right
  // of this object's subtree; false when nothing was made (a null object,
  // a kind nothing is made from, a story selection cancelled).
  virtual bool DropObject(ooObj* object);
  // DropObject of the object of this database with the class (or a
  // subclass) and id; false when there is none.
  virtual bool DropObjectById(int32_t classId, int32_t objectId);
  // The list of the navigation children; null without children.
  virtual ooList* GetChildList();
  // The child made from a track (with the story of each scene, or null)
  // or a scene, or named (Windows-1252 text); null here.
  virtual OAction* CreateChildFromTrack(ooObj* track, const dmStorySelection* stories);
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
  // Removes a navigation child (deleting it when asked): false here. The
  // object layer's one-argument RemoveChild keeps its own meaning.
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
  // Lays the subtree out below this object, its leaves in consecutive
  // columns from the left edge; the column counter runs through the walk.
  virtual void ArrangeChildrenFrom(int32_t& column, int32_t left);
  // ArrangeChildrenFrom with this object's Left Point as the edge.
  virtual void ArrangeChildren(int32_t& column);
  // Whether the child list holds any child.
  virtual bool HasChildren();
  // The largest Left Point of this object and its children, recursively.
  virtual int32_t GetRightmostLeft();
  // The sum over the children.
  virtual int16_t CountMenus();
  // The first menu of the children, in child order.
  virtual ooObj* GetFirstMenu();
  // Over the children; null here. The caller deletes it.
  virtual ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start);
  // Links this object to the target by a navigation command: nothing here.
  virtual void ConnectTo(OAction* target, int32_t placement);
  virtual bool MoveBefore(OAction* sibling);
  // Sets the child list unsorted and moves the child to the index.
  virtual void MoveChild(OAction* child, int32_t index);

  // ---- position, order and relations -----------------------------------------
  static constexpr int32_t kDiagramColumnWidth = ::kDiagramColumnWidth;
  static constexpr int32_t kDiagramRowHeight = ::kDiagramRowHeight;
  bool GetVisible() const { return GetIsVisible(); }
  int32_t GetLeftPoint() const { return mLeft; }
  int32_t GetTopPoint() const { return mTop; }
  // Each answers whether the value changed; an unchanged value sends and
  // marks nothing.
  bool SetVisible(bool visible);
  bool SetLeftPoint(int32_t left);
  bool SetTopPoint(int32_t top);
  void SetPosition(int32_t x, int32_t y);
  // Marks and stores without notifications (the older script's placing).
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
  // Right of the rightmost node of the subtree, or the own Left Point
  // without children.
  int32_t GetNextFreeLeft();
  // Makes every ancestor visible, the topmost first.
  void ExpandAncestors();
  // A navigation command leading from here to the target.
  bool MakeCommandTo(OAction* target, C_NVCommand& command);
  bool IsInSameDomain(OAction* other);
  bool IsInSameVideoSpace(OAction* other);
  bool IsInSameDomainKind(OAction* other);
  bool IsInSamePGC(OAction* other);
  // Removes and deletes the child; answers what RemoveChild answers.
  virtual bool DeleteChild(ooObj* child);

  // ---- object layer and property overrides -------------------------------------
  int32_t GetKind() override { return kOActionClassId; }
  // Expands the ancestors before the selection is announced.
  void OnSelect() override;
  // Through the navigation parent's DeleteChild; false without one.
  bool RemoveThisSelf() override;
  // A pasted (not imported) object moves right of its own subtree and
  // lays the subtree out below.
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  void AddCommands(ooObjectCommands* commands) override;
  // "Align": the subtree laid out from column 0.
  bool DoCommand(MString& text, int32_t number) override;

 protected:
  // The child-list answers of containers over one list.
  static int32_t CountIn(ooList* list);
  static OAction* ChildIn(ooList* list, int32_t index);
  static int32_t IndexIn(ooList* list, ooObj* child);

 private:
  // The first child made from a dropped object; null when none.
  OAction* CreateDroppedChild(ooObj* object);

  int8_t mIsVisible = 1;
  int32_t mLeft = 0;
  int32_t mTop = 0;
};
