// PendingLists: see PendingLists.h.
#include "PendingLists.h"

#include <system_error>

#include "DiscInfoFiles.h"
#include "LayoutMessages.h"

PendingLists::~PendingLists() {
  for (Pending& pending : mPending) {
    if (pending.result.valid()) pending.result.wait();
  }
}

void PendingLists::Add(std::unique_ptr<discinfofiles::ReplacingFile> file, const MString& path,
                       const char16_t* failureText) {
  Pending pending{std::move(file), {}, path, failureText};
  discinfofiles::ReplacingFile* committing = pending.file.get();
  try {
    pending.result = std::async(std::launch::async, [committing] { return committing->Commit(); });
  } catch (const std::system_error&) {
    std::promise<int> done;
    done.set_value(committing->Commit());
    pending.result = done.get_future();
  }
  mPending.push_back(std::move(pending));
}

int PendingLists::Wait() {
  int status = 0;
  for (Pending& pending : mPending) {
    if (pending.result.get() == 0) continue;
    MString text;
    text.Format(pending.failureText, pending.path);
    LayoutError(text);
    status = -1;
  }
  mPending.clear();
  return status;
}
