// The nodes a drag in the icon graph acts on.
#include "ObjectNodeSelection.h"

#include <algorithm>

#include "ObjectAccess.h"
#include "ObjectNode.h"

// Gathers the selected nodes of a subtree, each once, with the union of their drag rectangles,
// then moves or links them together and empties the list.
void CObjectNodeSelection::CheckSelectNode(CObjectNode* node) {
  if (node) node->CheckSelection(this);
}

void CObjectNodeSelection::AddNode(CObjectNode* node) {
  if (!node || std::find(mNodes.begin(), mNodes.end(), node) != mNodes.end()) return;
  // Clear empties only the list, so the first node added must replace the rectangle left from the
  // previous selection instead of being joined to it.
  mDragRect = mNodes.empty() ? node->GetDragRect() : UnionGraphRect(mDragRect, node->GetDragRect());
  mNodes.push_back(node);
}

void CObjectNodeSelection::Trim() {
  if (!mAccess) return;
  std::vector<CObjectNode*> kept;
  for (CObjectNode* node : mNodes) {
    bool under = false;
    for (CObjectNode* other : mNodes) {
      if (other != node && mAccess->IsParent(node->GetObjectW(), other->GetObjectW())) {
        under = true;
        break;
      }
    }
    if (!under) kept.push_back(node);
  }
  mNodes = kept;
}

void CObjectNodeSelection::Move(int32_t dx, int32_t dy) {
  Trim();
  for (CObjectNode* node : mNodes) node->Move(dx, dy);
  Clear();
}

void CObjectNodeSelection::Link(CObjectNode* target, int32_t flag) {
  for (CObjectNode* node : mNodes) node->Link(target, flag);
  Clear();
}
