// PendingLists: see PendingLists.h.
#include "PendingLists.h"

#include "DiscInfoFiles.h"
#include "LayoutMessages.h"

PendingLists::PendingLists() = default;

PendingLists::~PendingLists() {
  for (Pending& pending : mPending) pending.file->Commit();
}

void PendingLists::Add(std::unique_ptr<discinfofiles::ReplacingFile> file, const MString& path,
                       const char16_t* failureText) {
  mPending.push_back({std::move(file), path, failureText});
}

int PendingLists::Commit() {
  int status = 0;
  for (Pending& pending : mPending) {
    if (pending.file->Commit() == 0) continue;
    MString text;
    text.Format(pending.failureText, pending.path);
    LayoutError(text);
    status = -1;
  }
  mPending.clear();
  return status;
}
