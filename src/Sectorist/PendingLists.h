// PendingLists: the lists a layout run has written in full and not yet
// made durable. Each list's writeback was started when it was finished;
// its sync and its rename over the target wait until the image is
// written, so that the image's writing does not wait for the disk's
// answer about the lists, and the sync then finds their bytes on the
// disk already. No thread of its own: in a process of several threads
// every unmapping interrupts the other processors, which under
// virtualisation costs more than the waits it would save.
#pragma once

#include <memory>
#include <vector>

#include "MString.h"

namespace discinfofiles {
class ReplacingFile;
}

class PendingLists {
 public:
  PendingLists();
  PendingLists(const PendingLists&) = delete;
  PendingLists& operator=(const PendingLists&) = delete;
  // Commits what is still pending (the results unreported).
  ~PendingLists();

  // Keeps the finished file to commit; failureText (with one %s for the
  // path) reports its commit failing.
  void Add(std::unique_ptr<discinfofiles::ReplacingFile> file, const MString& path,
           const char16_t* failureText);
  // Commits every list: 0, or -1 after an Error for each that failed.
  int Commit();

 private:
  struct Pending {
    std::unique_ptr<discinfofiles::ReplacingFile> file;
    MString path;
    const char16_t* failureText;
  };
  std::vector<Pending> mPending;
};
