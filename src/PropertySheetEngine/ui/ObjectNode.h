// CObjectNode: a node of the icon graph. A node is the item of its parent
// node and itself an object view whose items are its child nodes, so the
// tree fills itself from the data model and keeps itself current. It holds
// visibility, display flags and the lazily computed draw rectangle of its
// subtree (graph coordinates), and its root broadcasts what the graph's
// view must repaint (45236 to 45239). Graph points become device points
// with the root's origin, a scale and a print origin.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

#include "Broadcaster.h"
#include "ObjectInterface.h"
#include "ViewGeometry.h"

class CImage;
class CObjectNodeSelection;
class QPainter;

// What the root tells its view (the parameter in brackets).
inline constexpr int32_t kMessageNodeResize = 45236;        // the node whose rectangle changed
inline constexpr int32_t kMessageNodeRepaintRect = 45237;   // a graph rectangle (SViewRect*)
inline constexpr int32_t kMessageNodeRepaint = 45238;       // the node
inline constexpr int32_t kMessageNodeRedrawAtOnce = 45239;  // the node

// The parts of an icon node (location flags).
enum : int32_t {
  kLocationIcon = 1,
  kLocationTag0Left = 2,
  kLocationTag0Right = 4,
  kLocationTag1Left = 8,
  kLocationTag1Right = 16,
  kLocationTag2Left = 32,
  kLocationTag2Right = 64,
  kLocationName = 128,
  kLocationLinkTop = 256,
  kLocationLinkBottom = 512,
  kLocationLinkLeft = 1024,
  kLocationLinkRight = 2048,
};

// Display flags: bit 0 is the compact display.
inline constexpr int32_t kDisplayCompact = 1;

// Graph rectangles: right and bottom lie outside.
SViewRect UnionGraphRect(const SViewRect& a, const SViewRect& b);  // an empty side is ignored
bool GraphRectsMeet(const SViewRect& a, const SViewRect& b);
bool GraphRectContains(const SViewRect& rect, const QPoint& point);
bool GraphRectIsEmpty(const SViewRect& rect);

class CObjectNode : public CObjectInterface, public LBroadcaster {
 public:
  explicit CObjectNode(CObjectNode* parent = nullptr);
  // Deletes the child nodes.
  ~CObjectNode() override;

  // -- the tree ------------------------------------------------------------------
  CObjectNode* GetParentNode() const;
  // The first node up that has no parent or is its own parent.
  CObjectNode* GetRootNode();
  int32_t GetChildCount() const { return int32_t(mChildren.size()); }
  CObjectNode* GetChild(int32_t index) const;  // from 0; null for a cleared place
  // The handle that stands for the node as an item index (never 0).
  int32_t GetHandle() const { return mHandle; }

  // -- visibility and flags ------------------------------------------------------
  virtual void Show(bool show) { mVisible = show; }
  virtual bool MakeVisible();
  bool IsVisible() const { return mVisible; }
  bool IsReallyVisible();
  bool IsParentVisible();
  void ShowChildren(bool show, bool repaint);
  void SetFlag(int32_t flags);
  virtual bool SetFlagSelf(int32_t flags);
  int32_t GetFlag() const { return mFlags; }
  bool IsCompact() const { return (mFlags & kDisplayCompact) != 0; }

  // -- hit testing and finding ---------------------------------------------------
  virtual CObjectNode* GetObjectFromViewPoint(const QPoint& point, int32_t& flags, bool order);
  virtual MString GetQuickDescription(int32_t flags);
  virtual CImage* GetImage();
  virtual CObjectNode* FindNode(CPropertyObject* object);

  // -- drawing -------------------------------------------------------------------
  virtual bool Draw(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                    const QPoint& printOrigin);
  virtual bool ShouldDraw(const SViewRect& clip);
  virtual bool ShouldDrawChildren();
  virtual bool DrawSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                        const QPoint& printOrigin);
  virtual void DrawChildNodes(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                              const QPoint& printOrigin);
  virtual void DrawChildNode(QPainter* dc, const QPoint& origin, CObjectNode* child, const SViewRect& clip,
                             float scale, const QPoint& printOrigin);
  virtual void DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child, float scale,
                             const QPoint& printOrigin);
  virtual void DirectRefresh(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin);

  // -- rectangles ----------------------------------------------------------------
  virtual SViewRect GetLocationRect(int32_t flags);
  virtual SViewRect GetRefreshRect(bool recalculate);
  virtual SViewRect GetDragRect();
  virtual void RefreshDrawRect(bool force, bool notify);
  virtual void GetSelfRefreshRect();
  virtual void ExpandRefreshRect(const SViewRect& rect, bool notify);
  virtual int32_t GetSupportedDragLocation(int32_t flags) { return flags; }
  const SViewRect& GetDrawRect() const { return mDrawRect; }
  bool IsDrawRectValid() const { return mDrawRectValid; }
  void InvalidateDrawRect() { mDrawRectValid = false; }

  // Graph to device: truncate((x - O.x) x scale) - P.x, and alike for y.
  static int32_t GetDrawX(int32_t x, const QPoint& origin, float scale, const QPoint& printOrigin);
  static int32_t GetDrawY(int32_t y, const QPoint& origin, float scale, const QPoint& printOrigin);
  static QPoint GetDrawPoint(const QPoint& point, const QPoint& origin, float scale,
                             const QPoint& printOrigin);
  static QRect GetDrawRect(const SViewRect& rect, const QPoint& origin, float scale,
                           const QPoint& printOrigin);

  // -- repaint requests (the root broadcasts them) ------------------------------
  virtual void ChangeNodeState(CObjectNode* node);
  void RePaintNode(CObjectNode* node);
  void RePaintRect(SViewRect* rect);

  // -- selection, moving, linking ------------------------------------------------
  bool IsSelected();
  void CheckSelection(CObjectNodeSelection* selection);
  virtual void Move(int32_t dx, int32_t dy);
  virtual void MoveSelf(int32_t dx, int32_t dy);
  virtual void Link(CObjectNode* node, int32_t flags);
  virtual void DoubleClick(int32_t flags);

  // -- the object view -----------------------------------------------------------
  void SetObject(CPropertyObject* object) override;
  void ClearObjectListSelf() override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CObjectInterface::ClearObjectListItem;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  void InitObjectReference(CObjectReference* reference) override;
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override;
  CObjectReference* GetObjectReference(int32_t index) override;
  using CObjectInterface::GetObjectReference;
  int32_t GetObjectIndex(CPropertyObject* object) override;
  bool ValidIndex(int32_t index) override { return index != 0; }
  void SetItemValueSelf(int32_t, int32_t, MString&, int32_t, intptr_t) override {}
  void RefreshObjectReference(CObjectInterfaceReference* reference) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
  // The node's object menu shown at the screen point over the node view
  // (the window); the chosen command goes to the view's frame.
  void TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) override;

  // Is the node attached to a front reference (it then draws only its
  // children)?
  bool IsAttached() const { return GetFront() != nullptr; }

 protected:
  // A new node of the node's own class under this one.
  virtual CObjectNode* NewChildNode();
  // The node the handle stands for in this subtree, or null.
  CObjectNode* FindHandle(int32_t handle);

  std::vector<CObjectNode*> mChildren;  // owned; null for a cleared place
  SViewRect mDrawRect;
  int32_t mFlags = 0;
  bool mDrawRectValid = false;
  bool mVisible = true;

 private:
  int32_t mHandle;
};
