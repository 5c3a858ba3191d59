// The scenario graph's node displays of the navigation objects: scenario,
// video manager, title set, menu language, title, the program chains
// (ordinary, first-play and blocks), program, cell block, cell and menu,
// and the three list nodes that stand in for the title-set, title and
// language lists under the node holding them. Which children each display
// makes, its pictures, label, name colour and tags follow
// ScenarioNodeRules. Cells draw their cell-command arrow, menus their
// button arrows and program chains their chain and command arrows; link
// drags ended on a node make program-chain links and navigation commands
// through the data model.
#pragma once

#include <cstdint>
#include <vector>

#include "ActionDisplay.h"

class OMenu;

// A new display of the kind under the parent; null for kNone.
CObjectIconNode* NewNodeDisplay(ENodeDisplay kind, CObjectNode* parent);
bool IsListDisplay(ENodeDisplay kind);

class CScenarioDisplay : public CActionDisplay {
 public:
  explicit CScenarioDisplay(CObjectNode* parent) : CActionDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kScenario; }
  // Its members, not a child list: the video manager, the First PGC and
  // the title-set list.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  using CActionDisplay::GetDataList;
  CObjectIterator* GetObjectIterator(CPropertyObject* object) override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  // The First PGC made or removed: its item follows.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CVideoManagerDisplay : public CActionDisplay {
 public:
  explicit CVideoManagerDisplay(CObjectNode* parent) : CActionDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kVideoManager; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
};

class CVTSDisplay : public CActionDisplay {
 public:
  explicit CVTSDisplay(CObjectNode* parent) : CActionDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kVTS; }
  // Its members: the language list and the title list.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  using CActionDisplay::GetDataList;
  CObjectIterator* GetObjectIterator(CPropertyObject* object) override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
};

class CLanguageDisplay : public CActionDisplay {
 public:
  explicit CLanguageDisplay(CObjectNode* parent) : CActionDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kLanguage; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  // The "Language Name"; "Error" without an object.
  MString GetDrawText() override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CTitleDisplay : public CActionDisplay {
 public:
  explicit CTitleDisplay(CObjectNode* parent) : CActionDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kTitle; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CProgramDisplay : public CActionDisplay {
 public:
  // Shows its first cell's picture.
  explicit CProgramDisplay(CObjectNode* parent);
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kProgram; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  int32_t GetValidLocationFlag() override;
  int32_t GetSupportedDragLocation(int32_t flags) override;
  MString GetQuickDescription(int32_t flags) override;
  // The part-of-title number at the top left, when it is above 0.
  MString GetTagText(int32_t row, int32_t side) override;
  void DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override;
  void FillViewMenuItems(CObjectMenu* menu) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CCellBlockDisplay : public CCellAbstractDisplay {
 public:
  // Shows its first cell's picture.
  explicit CCellBlockDisplay(CObjectNode* parent);
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kCellBlock; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  // The block's first cell.
  ooObj* GetLeadObject() override;
  void FillViewMenuItems(CObjectMenu* menu) override;
};

class CCellDisplay : public CCellAbstractDisplay {
 public:
  explicit CCellDisplay(CObjectNode* parent) : CCellAbstractDisplay(parent) {}
  // Deletes its arrow.
  ~CCellDisplay() override;
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kCell; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  ooObj* GetLeadObject() override;
  // The linked scene's icon; made first while the scene has none.
  OIcon* GetIconObject() override;
  bool NeedsIconImage() override;

  int32_t GetValidLocationFlag() override;
  int32_t GetSupportedDragLocation(int32_t flags) override;
  MString GetQuickDescription(int32_t flags) override;
  // "SM" or "NSM" at the top left, "Cell" at the bottom right.
  MString GetTagText(int32_t row, int32_t side) override;
  void DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override;
  void DoubleClick(int32_t flags) override;
  void FillViewMenuItems(CObjectMenu* menu) override;
  // The menu's node among this node's children; null when none.
  CObjectIconNode* FindMenuNode(ooObj* menu);

  // -- the cell-command arrow ------------------------------------------------------------
  void RunLinks() override;
  bool AddLinkFrom(CObjectIconNodeLink* link, int32_t reference) override;
  bool RemoveLinkFrom(CObjectIconNodeLink* link, int32_t reference) override;
  // The icon's bottom-right corner.
  bool GetLinkFromPoint(QPoint& point, int32_t reference, bool force) override;
  Color_Brush GetLinkColor(int32_t) override { return Color_Brush(kNodeLinkColour); }
  void DrawCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                        const QPoint& printOrigin) override;
  // A cell-command link (128) to the target node's object.
  void Link(CObjectNode* target, int32_t kind) override;
  CObjectIconNodeLink* GetCellCommandLink() const { return mCellLink; }

  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 private:
  CObjectIconNodeLink* mCellLink = nullptr;  // owned
};

class CMenuDisplay : public CActionIconDisplay {
 public:
  explicit CMenuDisplay(CObjectNode* parent) : CActionIconDisplay(parent) {}
  // Deletes its arrows.
  ~CMenuDisplay() override;
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kMenu; }
  CObjectReference* CreateObjectReference(CPropertyObject*) override { return nullptr; }
  // The linked highlight's icon; made first while it is 0 x 0.
  OIcon* GetIconObject() override;
  bool NeedsIconImage() override;

  int32_t GetValidLocationFlag() override;
  int32_t GetSupportedDragLocation(int32_t flags) override;
  MString GetQuickDescription(int32_t flags) override;
  // "Btns" at the bottom right.
  MString GetTagText(int32_t row, int32_t side) override;
  void DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override;
  void DoubleClick(int32_t flags) override;
  // Only while the graph's root is the menu's cell.
  void MoveSelf(int32_t dx, int32_t dy) override;

  // -- the button arrows -----------------------------------------------------------------
  void RunLinks() override;
  bool AddLinkFrom(CObjectIconNodeLink* link, int32_t reference) override;
  bool RemoveLinkFrom(CObjectIconNodeLink* link, int32_t reference) override;
  // The "Btns" tag while the node is really visible, else the program
  // chain's node's point for reference 32; false without that node.
  bool GetLinkFromPoint(QPoint& point, int32_t reference, bool force) override;
  Color_Brush GetLinkColor(int32_t) override { return Color_Brush(kNodeLinkColour); }
  // The button number.
  bool GetLinkText(CObjectIconNodeLink* link, MString& text) override;
  void DrawCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                        const QPoint& printOrigin) override;
  // A button link (256): a trial command to the target must succeed and
  // the menu must have a button command; the chooser (the chooseMenuButton
  // service, ScenarioEditorUiServices.h) names the button.
  void Link(CObjectNode* target, int32_t kind) override;
  const std::vector<CObjectIconNodeLink*>& GetButtonLinks() const { return mLinks; }

  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 private:
  void DeleteLinks();

  std::vector<CObjectIconNodeLink*> mLinks;  // owned
};

// -- program chains -----------------------------------------------------------------------

// The common part of the program-chain nodes: the chain's arrows (previous,
// next and go-up chain, the pre- and post-command targets), owned and
// rebuilt from the chain as it changes, their start points and colours,
// the parts a node offers and their tooltips.
class CPGCAbstractDisplay : public CActionDisplay {
 public:
  // Shows its first program's picture.
  explicit CPGCAbstractDisplay(CObjectNode* parent);
  // Deletes its arrows.
  ~CPGCAbstractDisplay() override;

  // The icon, the menu-kind, "Pre", "Post" and "Btns" tags and the top,
  // left and right circles.
  int32_t GetValidLocationFlag() override;
  MString GetQuickDescription(int32_t flags) override;
  // The menu-kind and "Btns" tags do nothing.
  void DoubleClick(int32_t flags) override;
  // The first playable object the node stands for.
  virtual ooObj* GetLeadObject() { return nullptr; }

  // -- the arrows --------------------------------------------------------------------
  void RunLinks() override;
  bool AddLinkFrom(CObjectIconNodeLink* link, int32_t reference) override;
  bool RemoveLinkFrom(CObjectIconNodeLink* link, int32_t reference) override;
  bool GetLinkFromPoint(QPoint& point, int32_t reference, bool force) override;
  Color_Brush GetLinkColor(int32_t reference) override;
  CObjectIconNodeLink* GetChainLink(int32_t reference) const;
  const std::vector<CObjectIconNodeLink*>& GetCommandLinks(bool post) const { return post ? mPost : mPre; }

  // The arrows follow the chain's links and command lists.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // Whether the graph draws the previous, next and go-up chain arrows.
  static bool sShowPrevLinks;
  static bool sShowNextLinks;
  static bool sShowGoUpLinks;

 protected:
  // Rebuilds the arrow of a chain link (1, 2 or 4) or the arrows of a
  // command list (8 or 16).
  void RunLinksOf(int32_t reference);
  void DeleteLinksOf(int32_t reference);
  void DeleteLinks();

 private:
  // Attaches an arrow with the reference to the target's node.
  void AddArrow(ooObj* target, int32_t reference);

  CObjectIconNodeLink* mPrev = nullptr;     // owned
  CObjectIconNodeLink* mNext = nullptr;     // owned
  CObjectIconNodeLink* mGoUp = nullptr;     // owned
  std::vector<CObjectIconNodeLink*> mPre;   // owned
  std::vector<CObjectIconNodeLink*> mPost;  // owned
};

class CPGCDisplay : public CPGCAbstractDisplay {
 public:
  explicit CPGCDisplay(CObjectNode* parent) : CPGCAbstractDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kPGC; }
  // Programs, shown as the node is expanded.
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  ooObj* GetLeadObject() override;
  // The menu kind at the top left, "Pre" and "Post" in the middle row,
  // "Btns" at the bottom right while collapsed with a menu.
  void DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override;
  MString GetTagText(int32_t row, int32_t side) override;
  // The top, left and right circles.
  bool ValidLink(int32_t side, bool& active) override;
  int32_t GetSupportedDragLocation(int32_t flags) override;
  // The command arrows, then each chain arrow while its option is on.
  void DrawLinksSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                     const QPoint& printOrigin) override;
  // The pre- and post-command arrows and the only menu's button arrows.
  void DrawCommandLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                        const QPoint& printOrigin) override;
  // A link drag ended on the target node (null: on nothing): a chain link
  // (2 next, 4 previous, 8 go-up), a command link (16, 32 post, 64 pre) or
  // a button link (256); nothing for other kinds.
  void Link(CObjectNode* target, int32_t kind) override;

  // -- added, in this order ------------------------------------------------------------
  virtual void DrawPrevLink(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                            const QPoint& printOrigin);
  virtual void DrawNextLink(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                            const QPoint& printOrigin);
  virtual void DrawGoUpLink(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                            const QPoint& printOrigin);
  virtual void LinkNextPGC(CObjectNode* target);
  virtual void LinkPrevPGC(CObjectNode* target);
  virtual void LinkGoUpPGC(CObjectNode* target);
  virtual void LinkCommand(CObjectNode* target);
  virtual void LinkPostCommand(CObjectNode* target);
  virtual void LinkPreCommand(CObjectNode* target);
  virtual void LinkButton(CObjectNode* target);

 private:
  // Asks which of the kind's placements to use and stores the command.
  void LinkCommandOfKind(CObjectNode* target, int32_t kind);
  // The node of the chain's only menu; null with none or several.
  CMenuDisplay* FindOnlyMenuNode();
};

class CFirstPGCDisplay : public CPGCDisplay {
 public:
  explicit CFirstPGCDisplay(CObjectNode* parent) : CPGCDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kFirstPGC; }
  // Only the icon, "Pre" and "Post"; no circle.
  int32_t GetSupportedDragLocation(int32_t flags) override;
  bool ValidLink(int32_t, bool& active) override {
    active = false;
    return false;
  }
  // Nothing while it stands behind a front reference.
  void DrawLinksSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                     const QPoint& printOrigin) override;
};

// A block of program chains: a node for each chain it holds; the icon only,
// no tags and no arrows drawn of its own.
class CPGCBlockDisplay : public CPGCAbstractDisplay {
 public:
  explicit CPGCBlockDisplay(CObjectNode* parent) : CPGCAbstractDisplay(parent) {}
  ENodeDisplay GetNodeDisplay() const override { return ENodeDisplay::kPGCBlock; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  int32_t GetSupportedDragLocation(int32_t flags) override { return flags & kLocationIcon; }
  // The block's first program chain.
  ooObj* GetLeadObject() override;
};

// -- list nodes ---------------------------------------------------------------------------

// A node for a list inside an object: attached to the node holding the
// list, which stands for it, so that the list's items hang from that node.
class CNavigationListDisplay : public CObjectIconNode {
 public:
  CNavigationListDisplay(CObjectNode* parent, ENodeDisplay kind) : CObjectIconNode(parent), mKind(kind) {}
  ENodeDisplay GetNodeDisplay() const { return mKind; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  Color_Brush GetTextBackgroundColor() override { return kColorWhite; }
  // The lines to the items start at the holding node (none from a root).
  void DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child, float scale,
                     const QPoint& printOrigin) override;

 private:
  ENodeDisplay mKind;
};

class CVTSListDisplay : public CNavigationListDisplay {
 public:
  explicit CVTSListDisplay(CObjectNode* parent) : CNavigationListDisplay(parent, ENodeDisplay::kVTSList) {}
};

class CTitleListDisplay : public CNavigationListDisplay {
 public:
  explicit CTitleListDisplay(CObjectNode* parent)
      : CNavigationListDisplay(parent, ENodeDisplay::kTitleList) {}
};

class CLanguageListDisplay : public CNavigationListDisplay {
 public:
  explicit CLanguageListDisplay(CObjectNode* parent)
      : CNavigationListDisplay(parent, ENodeDisplay::kLanguageList) {}
};
