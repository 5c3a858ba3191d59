// The base of the scenario graph's node displays. CActionDisplay shows one
// navigation object (OAction) as an icon node: at the object's stored
// diagram position ("Left Point", "Top Point"), expanded while the object
// "Is Visible", with its class picture or a picture made from the media,
// a label over that picture, the node's context menu, drops passed to the
// object and the arrows of navigation commands. A display made without a
// parent node is its graph's root and draws, links and hits nothing of
// itself. CActionIconDisplay takes its picture from an icon object,
// CCellAbstractDisplay is the common part of cell and cell-block nodes,
// CActionLink one arrow, and CActionDisplayThread the task that makes a
// node's picture: on a worker thread exactly when the picture must first
// be made from the media, which it asks the engine thread to do; the
// worker reads objects only under the object layer's global lock.
#pragma once

#include <QFont>

#include <cstdint>

#include "CommandIds.h"
#include "ObjectIconNode.h"
#include "ScenarioNodeRules.h"
#include "ZuzSwizzler.h"

class CObjectMenu;
class OAction;
class OIcon;
class ooObj;

// Link kinds of the scenario graph.
inline constexpr int32_t kLinkNextPGC = 2;
inline constexpr int32_t kLinkPrevPGC = 4;
inline constexpr int32_t kLinkGoUpPGC = 8;
inline constexpr int32_t kLinkCommand = 16;
inline constexpr int32_t kLinkPostCommand = 32;
inline constexpr int32_t kLinkPreCommand = 64;
inline constexpr int32_t kLinkCellCommand = 128;
inline constexpr int32_t kLinkButton = 256;

class CActionDisplay : public CObjectIconNode {
 public:
  // A node under the parent; the root of its graph without one.
  explicit CActionDisplay(CObjectNode* parent);
  ~CActionDisplay() override;

  OAction* GetDataObject() const;
  bool IsRootDisplay() const { return mRootDisplay; }
  // Which display this is (its pictures, label, name colour, children).
  virtual ENodeDisplay GetNodeDisplay() const { return ENodeDisplay::kNone; }

  // -- the icon node -------------------------------------------------------------------
  // Ignores the held object and anything but an OAction; else shows it,
  // expanded as it "Is Visible", the children shown or hidden with it.
  void SetObject(CPropertyObject* object) override;
  // An OAction's child list; otherwise the base answer.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  using CObjectIconNode::GetDataList;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  // "Bring to Top", the edit items, "Use Movie Image for PGC/Program", the
  // wizards, "Rearrange Chapters..." and "Audio Application Mode (VTS)...".
  void FillViewMenuItems(CObjectMenu* menu) override;
  bool DrawSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                const QPoint& printOrigin) override;
  void DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child, float scale,
                     const QPoint& printOrigin) override;
  // A node using its child's picture redraws when that child changes.
  void ChangeNodeState(CObjectNode* node) override;
  void DirectRefresh(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override;
  // Adds the move to the shown position (doubled at half scale) and
  // stores it.
  void MoveSelf(int32_t dx, int32_t dy) override;
  // The place the node shows at, in stored units: the object's stored
  // position; for an object never placed (still at 0, 0, below another
  // node) a place of its own, one row below its parent node and right of
  // the columns its parent's earlier unplaced children take.
  QPoint ShownPlace();
  // The icon toggles the expanded state.
  void DoubleClick(int32_t flags) override;
  // Stores the state in "Is Visible"; the node follows the notification.
  void Expand(bool expand) override;
  void DrawIconText(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                    const QPoint& printOrigin, CImage* picture) override;
  void DrawLinksSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                     const QPoint& printOrigin) override;
  const QFont* GetDisplayFont() override;
  const QFont* GetTagFont() override;
  void RefreshIconRect() override;
  // Recalculated, the rectangles are made again once the nodes around
  // have changed: the place of a node without a stored place follows them.
  SViewRect GetRefreshRect(bool recalculate) override;
  // A node shown or hidden changes the places around it.
  void Show(bool show) override;
  bool ViewPointOnSelf(const QPoint& point, int32_t& flags) override;
  void RefreshImage() override;
  using CObjectIconNode::RefreshImage;
  bool UseChildImage() override;
  // Starts the picture task when one may run (and the first child's, whose
  // picture this node may show), then as the base.
  CImage* GetImage() override;
  // A picture made by a worker redraws the node; one made inline was made
  // while the node was asked for it, so it is drawn already.
  void RefreshAfterImage() override;
  CImage* GetStaticImage() override;
  Color_Brush GetTextBackgroundColor() override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // -- added, in this order ------------------------------------------------------------
  virtual bool NeedsIconImage() { return false; }
  virtual bool AcceptsDropClass(int32_t classId);
  virtual bool DropObjectById(int32_t classId, int32_t objectId);
  virtual MString GetIconLabel();
  virtual void DrawCommandLinks(QPainter*, const QPoint&, const SViewRect&, float, const QPoint&) {}
  virtual void DrawCommandLink(QPainter* dc, const QPoint& origin, ooObj* command, float scale,
                               const QPoint& printOrigin, bool fromRight);
  virtual void DrawLinkToObject(QPainter* dc, const QPoint& origin, ooObj* target, float scale,
                                const QPoint& printOrigin, bool fromRight);
  virtual void DrawLinkToObjectInColor(QPainter* dc, const QPoint& origin, ooObj* target, float scale,
                                       const QPoint& printOrigin, Color_Brush colour, bool fromRight);
  // Arrows of commands leading here whose owners' nodes lie outside the
  // clip (those nodes do not draw them themselves).
  virtual void DrawIncomingCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip,
                                        float scale, const QPoint& printOrigin, bool fromRight);

  // -- the family's options ------------------------------------------------------------
  static bool sShowCommandLinks;
  static bool sUseMovieImage;
  // The graph's fonts while it prints (not owned; null: the interface's).
  static void SetOverrideFonts(const QFont* display, const QFont* small);
  // A class picture by resource id, loaded on first use and kept until
  // FreeClassImages or the end of the program; null when it cannot be read.
  static CImage* GetClassImage(uint32_t resourceId);
  static void FreeClassImages();

  // The node of the graph that shows the object: the engine's search up
  // the tree, else the graph searched from its root (an object whose
  // parent is a list is found only so); null when none.
  CObjectNode* FindNode(CPropertyObject* object) override;
  // The ancestor node (or this one) that shows the object; null when none.
  CObjectIconNode* FindAncestorShowing(CPropertyObject* object);

 protected:
  CObjectIconNodeThread* NewPictureTask() override;
  // A child display of the kind NodeChildDisplay gives, shown as this node
  // is expanded; none for other objects.
  CObjectReference* CreateNavigationChild(CPropertyObject* object);
  void SetUseChildImage(bool use) { mUseChildImage = use; }
  // The columns the node's branch takes: its unplaced shown children's,
  // at least one.
  int32_t BranchColumns();
  // The tooltip index of a part, from a table of (part, index) pairs.
  MString QuickDescriptionByPart(int32_t flags, const int32_t (*table)[2], int32_t count);
  // The "Edit Track" item after the common menu.
  static void AppendEditTrack(CObjectMenu* menu);

 private:
  bool mRootDisplay;
  uint64_t mLaidOut = 0;  // the layout stamp of the rectangles
  bool mUseChildImage = false;
};

class CActionIconDisplay : public CActionDisplay {
 public:
  // At most two picture attempts.
  explicit CActionIconDisplay(CObjectNode* parent);

  // The icon whose picture the node shows: none here.
  virtual OIcon* GetIconObject() { return nullptr; }
  // Copies an icon of non-zero size as 24-bit RGB into a new picture, read
  // under the global lock.
  void ReallyRefreshImage() override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CCellAbstractDisplay : public CActionIconDisplay {
 public:
  explicit CCellAbstractDisplay(CObjectNode* parent) : CActionIconDisplay(parent) {}

  // The first playable object the node stands for: none here.
  virtual ooObj* GetLeadObject() { return nullptr; }
  // The menus below the cell changed: the items are made again.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CActionLink : public CObjectIconNodeLink {};

class CActionDisplayThread : public CObjectIconNodeThread {
 public:
  // A worker exactly when the node's picture must first be made.
  explicit CActionDisplayThread(CActionDisplay* node);

  // On a worker: the icon is made on the engine thread (without the task's
  // lock, which the engine thread may wait for), then the node copies it.
  void RunSelf() override;

 private:
  TZuzSwizzler<ooObj> mToMake;
};
