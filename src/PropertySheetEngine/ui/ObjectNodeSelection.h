// CObjectNodeSelection: the nodes a drag in the icon graph acts on, in the
// order added, with the union of their drag rectangles. Trim drops nodes
// whose objects lie under another listed node's object, so those move only
// through it.
#pragma once

#include <cstdint>
#include <vector>

#include "ViewGeometry.h"

class CObjectAccess;
class CObjectNode;

class CObjectNodeSelection {
 public:
  void SetObjectAccess(CObjectAccess* access) { mAccess = access; }
  // The node and its subtree add themselves when their objects are selected.
  void CheckSelectNode(CObjectNode* node);
  CObjectNode* GetFirstNode() const { return mNodes.empty() ? nullptr : mNodes.front(); }
  bool ContainsSelection() const { return !mNodes.empty(); }
  // A node listed already is ignored.
  void AddNode(CObjectNode* node);
  void Trim();
  void Clear() { mNodes.clear(); }
  const SViewRect& GetDragRect() const { return mDragRect; }
  const std::vector<CObjectNode*>& GetNodes() const { return mNodes; }
  // Trims, moves every node, then clears.
  void Move(int32_t dx, int32_t dy);
  // Links every node to the target, then clears.
  void Link(CObjectNode* target, int32_t flag);

 private:
  std::vector<CObjectNode*> mNodes;  // not owned
  CObjectAccess* mAccess = nullptr;  // not owned
  SViewRect mDragRect;
};
