// HeapReserve: room on the heap for the objects of a layout run, backed
// by huge pages where the system gives them on request (transparent huge
// pages in madvise mode). A run makes about a kilobyte of small objects
// per listed file, all in memory the process has never touched; in 4 KiB
// pages every first touch is a page fault, and under virtualisation each
// costs tens of microseconds (a tree of 3 000 small files spent some 700
// of them, a tenth of the run). For the run's length the heap's top is
// kept (not trimmed); afterwards the allocator's thresholds are its
// defaults again and the room goes back to the system.
#pragma once

#include <cstddef>

class HeapReserve {
 public:
  // Nothing for less than a few huge pages.
  explicit HeapReserve(size_t bytes);
  HeapReserve(const HeapReserve&) = delete;
  HeapReserve& operator=(const HeapReserve&) = delete;
  ~HeapReserve();

 private:
  bool mActive = false;
};
