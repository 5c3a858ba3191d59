// Helpers for the generator's owned singly linked lists of U_LinkNode
// classes kept as a head and a tail (each class gives Next()).
#pragma once

// Appends node after tail (or as the head of an empty list).
template <class T>
void AppendToChain(T*& head, T*& tail, T* node) {
  if (tail) {
    tail->SetNext(node);
  } else {
    head = node;
  }
  tail = node;
}

// Deletes every node from head on.
template <class T>
void DeleteChain(T* head) {
  while (head) {
    T* next = head->Next();
    delete head;
    head = next;
  }
}
