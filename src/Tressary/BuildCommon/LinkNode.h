// U_LinkNode: the node of a singly linked list whose owner walks it from
// its head (the message manager's units). The next node is never owned.
#pragma once

class U_LinkNode {
 public:
  U_LinkNode() = default;
  U_LinkNode(const U_LinkNode&) = delete;
  U_LinkNode& operator=(const U_LinkNode&) = delete;
  virtual ~U_LinkNode();

  // Stores the following node (null ends the list) and returns it, so
  // that links can be chained.
  U_LinkNode* SetNext(U_LinkNode* node);
  U_LinkNode* GetNext() const { return next; }

 private:
  U_LinkNode* next = nullptr;
};
