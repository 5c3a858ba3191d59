// U_LinkNode: see LinkNode.h.
#include "LinkNode.h"

// Links list nodes; destroying one leaves the node after it alone.
U_LinkNode::~U_LinkNode() = default;

U_LinkNode* U_LinkNode::SetNext(U_LinkNode* node) {
  next = node;
  return node;
}
