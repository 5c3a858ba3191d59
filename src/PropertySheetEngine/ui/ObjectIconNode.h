// CObjectIconNode: a node of the icon graph drawn as an icon with a name
// box beneath, six tag boxes beside the icon, four link points with hit
// squares and a picture extracted in the background (CObjectIconNodeThread).
// CObjectIconNodeLink is an arrow from one icon node to another (labelled
// only while sDrawLabel is on). The layout and the hit tests are plain
// geometry in graph coordinates; drawing goes through a QPainter.
#pragma once

#include <QFont>
#include <QPoint>

#include <atomic>
#include <cstdint>
#include <vector>

#include "ObjectNode.h"
#include "ViewColors.h"

class CImage;
class CObjectIconNodeLink;
class CObjectIconNodeThread;

// The task type of an icon node's picture extraction.
inline constexpr int32_t kObjectIconNodeTaskType = 9077;

class CObjectIconNode : public CObjectNode {
 public:
  explicit CObjectIconNode(CObjectNode* parent = nullptr);
  // Stops a picture task, deletes the picture and the children, and leaves
  // every incoming link without a target.
  ~CObjectIconNode() override;

  // -- the tree ------------------------------------------------------------------
  void SetObject(CPropertyObject* object) override;
  virtual void Expand(bool expand);
  bool IsExpanded() const { return mExpanded; }
  // A hook for derived nodes that make their links.
  virtual void RunLinks();
  bool MakeVisible() override;
  bool SetFlagSelf(int32_t flags) override;

  // -- layout (graph coordinates) -----------------------------------------------
  virtual void RefreshIconRect();
  virtual void RefreshTextRect();
  void GetSelfRefreshRect() override;
  virtual SViewRect GetIconRect(bool recalculate);
  virtual SViewRect GetTextRect(bool recalculate);
  // The icon widened by 32 on both sides.
  virtual SViewRect GetTagIconRect(bool recalculate);
  // Row 0 to 2, side 0 (left) or 1 (right); false for any other box.
  virtual bool GetTagRect(SViewRect& rect, int32_t row, int32_t side);
  // The 12 x 12 hit square of a link side (256, 512, 1024 or 2048).
  virtual bool GetLinkRect(SViewRect& rect, int32_t side);
  SViewRect GetLocationRect(int32_t flags) override;
  SViewRect GetDragRect() override;
  QPoint GetTopLinkPoint();
  QPoint GetBottomLinkPoint();
  QPoint GetLeftLinkPoint();
  QPoint GetRightLinkPoint();
  QPoint GetTopLeftLinkPoint();
  QPoint GetTopRightLinkPoint();
  QPoint GetBottomLeftLinkPoint();
  QPoint GetBottomRightLinkPoint();
  virtual void GetTopChildLinkPoint(QPoint& point) { point = GetTopLinkPoint(); }
  virtual void GetBottomChildLinkPoint(QPoint& point) { point = GetBottomLinkPoint(); }
  bool GetTagLinkPoint(int32_t row, int32_t side, QPoint& point);

  // -- hit testing ---------------------------------------------------------------
  CObjectNode* GetObjectFromViewPoint(const QPoint& point, int32_t& flags, bool order) override;
  // Leaves in flags exactly the requested, allowed parts that were hit.
  virtual bool ViewPointOnSelf(const QPoint& point, int32_t& flags);
  virtual CObjectNode* GetChildFromViewPoint(const QPoint& point, int32_t& flags, bool order);
  virtual int32_t GetValidLocationFlag() { return kLocationIcon; }

  // -- texts and tags --------------------------------------------------------------
  // The name, with "..." while collapsed with children.
  virtual MString GetDrawText();
  virtual MString GetTagText(int32_t row, int32_t side);
  MString GetTagTextByLocation(int32_t flag);
  virtual const QFont* GetDisplayFont();
  virtual const QFont* GetTagFont();
  virtual Color_Brush GetTextBackgroundColor() { return kColorWhite; }
  // The stored name box re-centred on the text's measured size.
  virtual SViewRect ReallyGetTextRect(const QFont* font, float scale);

  // -- pictures --------------------------------------------------------------------
  CImage* GetImage() override;
  virtual CImage* GetIconRunImage(bool useChild);
  virtual CImage* GetDynamicImage();
  virtual CImage* GetStaticImage() { return nullptr; }
  virtual bool UseChildImage() { return false; }
  // Starts a picture task unless there is a picture, the allowed attempts
  // are used up or a task is working already.
  virtual void RefreshImage();
  using CObjectNode::RefreshImage;
  virtual void ReallyRefreshImage();
  void ResetImage();
  void RunFromThread() override;
  void RefreshAfterImage() override;
  void SetAttemptsAllowed(uint8_t allowed) { mAllowed = allowed; }
  uint8_t GetAttempts() const { return mAttempts; }

  // -- drawing ---------------------------------------------------------------------
  bool ShouldDrawChildren() override { return IsExpanded(); }
  bool DrawSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                const QPoint& printOrigin) override;
  void DrawChildLink(QPainter* dc, const QPoint& origin, CObjectNode* child, float scale,
                     const QPoint& printOrigin) override;
  void DirectRefresh(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override;
  virtual void DrawIcon(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                        const QPoint& printOrigin, bool highlight);
  virtual void DrawIconText(QPainter*, const QPoint&, const SViewRect&, float, const QPoint&, CImage*) {}
  // A text centred on one line over the picture (device rectangle), in
  // the colour that stands out from the picture as a whole.
  void DrawTextWithInvertColor(QPainter* dc, const QRect& rect, const MString& text, const CImage* picture,
                               const QFont* font);
  virtual void DrawTextW(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                         const QPoint& printOrigin);
  virtual void DrawTags(QPainter*, const QPoint&, float, const QPoint&) {}
  virtual void DrawTag(QPainter* dc, const QPoint& origin, int32_t row, int32_t side, float scale,
                       const QPoint& printOrigin, Color_Brush colour);
  virtual void DrawLinkCircles(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin);
  virtual bool ValidLink(int32_t, bool& active) {
    active = false;
    return false;
  }
  virtual void DrawLinkCircle(QPainter* dc, const QPoint& origin, const QPoint& point, float scale,
                              const QPoint& printOrigin, Color_Brush colour);
  virtual void DrawBracketLinkCircle(QPainter* dc, const QPoint& origin, const QPoint& point, int32_t side,
                                     float scale, const QPoint& printOrigin);
  // The link arrows of every visible node of the subtree.
  virtual void DrawLinks(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                         const QPoint& printOrigin);
  virtual void DrawLinksSelf(QPainter*, const QPoint&, const SViewRect&, float, const QPoint&) {}
  virtual void DrawLinkTo(QPainter* dc, const QPoint& origin, CObjectIconNode* target, float scale,
                          const QPoint& printOrigin, Color_Brush colour, bool fromRight);
  virtual bool ShouldDrawChildLink(CObjectNode*) { return true; }
  virtual void DrawChildLinkLine(QPainter* dc, const QPoint& from, const QPoint& to);
  // Arrow heads: 5 pixels in the compact display, else 10.
  int32_t GetArrowSize() const { return IsCompact() ? 5 : 10; }

  // -- links -------------------------------------------------------------------------
  virtual bool AddLinkFrom(CObjectIconNodeLink*, int32_t) { return false; }
  virtual bool RemoveLinkFrom(CObjectIconNodeLink*, int32_t) { return false; }
  virtual bool GetLinkFromPoint(QPoint& point, int32_t location, bool force);
  virtual Color_Brush GetLinkColor(int32_t) { return kColorBlack; }
  virtual bool GetLinkText(CObjectIconNodeLink*, MString&) { return false; }
  void AddLinkTo(CObjectIconNodeLink* link);
  void RemoveLinkTo(CObjectIconNodeLink* link);
  bool GetLinkToPoint(QPoint& point, bool force);
  void ResetLinkToList();
  int32_t GetLinkToCount() const { return int32_t(mLinksTo.size()); }

  // -- selection and moving ----------------------------------------------------------
  void SelectRect(const SViewRect& rect);
  void Move(int32_t dx, int32_t dy) override;

 protected:
  CObjectNode* NewChildNode() override;
  CObjectIconNode* GetFrontNode() const;
  // The task RefreshImage starts (a worker task here).
  virtual CObjectIconNodeThread* NewPictureTask();
  // Takes ownership; a derived node stores its extracted picture here.
  void SetDynamicImage(CImage* image);

  SViewRect mIconRect;
  SViewRect mNameRect;

 private:
  std::vector<CObjectIconNodeLink*> mLinksTo;  // not owned
  // Stored by the extraction task's thread, read by the drawing one.
  std::atomic<CImage*> mDynamicImage{nullptr};
  uint8_t mAttempts = 0;
  uint8_t mAllowed = 0;
  bool mExpanded = true;
};

class CObjectIconNodeLink {
 public:
  CObjectIconNodeLink() = default;
  CObjectIconNodeLink(const CObjectIconNodeLink&) = delete;
  CObjectIconNodeLink& operator=(const CObjectIconNodeLink&) = delete;
  // Leaves its source and its target.
  virtual ~CObjectIconNodeLink();

  virtual bool GetLabelText(MString& text);

  void SetLinkToObject(CPropertyObject* object) { mToObject = object; }
  CPropertyObject* GetLinkToObject() const { return mToObject; }
  // False when there is no source or it refuses the link.
  bool Link(CObjectIconNode* from, CObjectIconNode* to, int32_t location);
  void SetToNode(CObjectIconNode* node);
  CObjectIconNode* GetFromNode() const { return mFrom; }
  CObjectIconNode* GetToNode() const { return mTo; }
  void SetReference(int32_t reference) { mReference = reference; }
  int32_t GetReference() const { return mReference; }
  void FindToNode();
  bool GetDrawPoints(QPoint& from, QPoint& to, bool forceFrom, bool forceTo);
  // True when it drew.
  bool Draw(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale, const QPoint& printOrigin,
            bool forceFrom, bool forceTo);
  static bool ShouldDraw(const SViewRect& clip, const QPoint& first, const QPoint& second);
  static bool ShouldDrawOrderedPoints(const SViewRect& clip, const QPoint& left, const QPoint& right);
  // True when it drew a label.
  bool DrawLabel(QPainter* dc, const QPoint& first, const QPoint& second, const MString& text,
                 Color_Brush colour);
  static QRect GetLabelRect(const QPoint& first, const QPoint& second);

  static bool sDrawLabel;

 private:
  CObjectIconNode* mFrom = nullptr;
  CObjectIconNode* mTo = nullptr;
  int32_t mLocation = 0;
  int32_t mReference = 0;
  CPropertyObjectHolder mToObject;
};

class CObjectIconNodeThread : public CObjectInterfaceReferenceThread {
 public:
  explicit CObjectIconNodeThread(CObjectIconNode* node);
};
