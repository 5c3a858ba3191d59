// Test nodes for the icon graph's tests: icon nodes placed at positions a
// test gives per object, logging what they are asked to draw and hit,
// with tags, link glyphs, labels and pictures on request.
#pragma once

#include <QPainter>
#include <QPoint>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "Image.h"
#include "ObjectIconNode.h"

// Positions by object; a node logs what it is asked to draw and hit.
struct GraphLog {
  // Keyed by object rather than node, so a test can place objects before their nodes exist.
  std::map<CPropertyObject*, QPoint> positions;
  std::vector<std::string> events;
};

// Nodes of one tree share a single GraphLog, which must outlive them. The drawing and hit
// overrides log first and then mostly hand on to CObjectIconNode, while others return fixed
// answers.
class TestNode : public CObjectIconNode {
 public:
  TestNode(CObjectNode* parent, GraphLog* log) : CObjectIconNode(parent), mLog(log) {}
  // An object without a position lies at (0, 0). One at (100, 100) gets the rectangle 100, 100,
  // 162, 142.
  void RefreshIconRect() override {
    auto it = mLog->positions.find(GetObjectW());
    const QPoint at = it == mLog->positions.end() ? QPoint() : it->second;
    mIconRect = {at.x(), at.y(), at.x() + 62, at.y() + 42};
  }
  // Only the stored position changes here; mIconRect follows at the next RefreshIconRect.
  void MoveSelf(int32_t dx, int32_t dy) override { mLog->positions[GetObjectW()] += QPoint(dx, dy); }
  void Link(CObjectNode* target, int32_t flag) override {
    auto* to = dynamic_cast<TestNode*>(target);
    mLog->events.push_back("link " + Name() + " " + (to ? to->Name() : "none") + " " + std::to_string(flag));
  }
  void DoubleClick(int32_t flags) override {
    mLog->events.push_back("double " + Name() + " " + std::to_string(flags));
  }
  std::string Name() { return GetObjectW() ? GetObjectW()->GetObjectName().ToUtf8() : "?"; }
  bool DrawSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                const QPoint& printOrigin) override {
    mLog->events.push_back("draw " + Name());
    return CObjectIconNode::DrawSelf(dc, origin, clip, scale, printOrigin);
  }
  void DrawTags(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override {
    mLog->events.push_back("tags " + Name());
    // row % 2 puts rows 0 and 2 on side 0 and row 1 on side 1.
    for (int32_t row = 0; row < 3; ++row)
      DrawTag(dc, origin, row, row % 2, scale, printOrigin, Color_Brush(50));
  }
  MString GetTagText(int32_t row, int32_t) override { return MString(row == 0 ? u"T" : u""); }
  // Each side is a valid link place, but only the right one is active.
  bool ValidLink(int32_t side, bool& active) override {
    active = side == kLocationLinkRight;
    return true;
  }
  void DrawLinkCircles(QPainter* dc, const QPoint& origin, float scale, const QPoint& printOrigin) override {
    mLog->events.push_back("glyphs " + Name());
    CObjectIconNode::DrawLinkCircles(dc, origin, scale, printOrigin);
  }
  CObjectNode* GetChildFromViewPoint(const QPoint& point, int32_t& flags, bool order) override {
    // This entry shows that a hit test went on to the node's children.
    mLog->events.push_back("children of " + Name());
    return CObjectIconNode::GetChildFromViewPoint(point, flags, order);
  }
  CImage* GetStaticImage() override { return picture; }
  int32_t GetValidLocationFlag() override { return allowed; }
  bool AddLinkFrom(CObjectIconNodeLink*, int32_t) override { return true; }
  bool GetLinkText(CObjectIconNodeLink*, MString& text) override {
    mLog->events.push_back("label " + Name());
    text = MString(u"L");
    return true;
  }
  void DrawLinksSelf(QPainter* dc, const QPoint& origin, const SViewRect& clip, float scale,
                     const QPoint& printOrigin) override {
    // The last two arguments are false, so a link with a hidden end is not forced to draw.
    for (CObjectIconNodeLink* link : links) link->Draw(dc, origin, clip, scale, printOrigin, false, false);
  }
  // Counts the attempt even when makePicture is false and no picture results.
  void ReallyRefreshImage() override {
    ++extractions;
    if (makePicture) SetDynamicImage(new CImage(8, 8, 24));
  }

  // Neither the picture nor the links are deleted here; the test owns them.
  CImage* picture = nullptr;
  std::vector<CObjectIconNodeLink*> links;
  // Atomic because the worker task counts while the test's thread reads.
  std::atomic<int> extractions{0};
  bool makePicture = false;
  int32_t allowed = kLocationIcon;

 protected:
  CObjectNode* NewChildNode() override {
    // A child takes the allowed parts its parent has at this moment; a later change to the parent
    // does not reach it.
    auto* child = new TestNode(this, mLog);
    child->allowed = allowed;
    return child;
  }

 private:
  GraphLog* mLog;
};
