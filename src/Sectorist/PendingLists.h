// PendingLists: the lists a layout run has written in full and not yet
// made durable. Each is synced and renamed over its target on a thread of
// its own while the run goes on to the image, so that the image's writing
// does not wait for the disk's answer about the lists.
#pragma once

#include <future>
#include <memory>
#include <vector>

#include "MString.h"

namespace discinfofiles {
class ReplacingFile;
}

class PendingLists {
 public:
  PendingLists() = default;
  PendingLists(const PendingLists&) = delete;
  PendingLists& operator=(const PendingLists&) = delete;
  // Waits for every commit still running.
  ~PendingLists();

  // Commits the finished file on a thread of its own (at once, on the
  // caller's thread, when no thread can be started); failureText (with
  // one %s for the path) reports it failing.
  void Add(std::unique_ptr<discinfofiles::ReplacingFile> file, const MString& path,
           const char16_t* failureText);
  // Waits for every commit: 0, or -1 after an Error for each that failed.
  int Wait();

 private:
  struct Pending {
    std::unique_ptr<discinfofiles::ReplacingFile> file;
    std::future<int> result;
    MString path;
    const char16_t* failureText;
  };
  std::vector<Pending> mPending;
};
