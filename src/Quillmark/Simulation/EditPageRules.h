// The object edit page's rules that need no window: the tab the page
// remembers for each kind of tabs (profile section "Edit Page"), the one
// rebuild that any number of requests before it cause, and how a multi
// view chooses and steps through its sub-pages.
//
// Threads: the user-interface thread.
#pragma once

#include "MString.h"

#include <cstdint>
#include <vector>

// The longest tab text the page reads or remembers.
inline constexpr int32_t kEditPageTabTextLimit = 63;

// The text cut to the page's limit.
MString LimitEditTabText(const MString& text);
// The remembered tab: key "Edit" for edit tabs, "Simulation" for parameter
// tabs; empty when none is remembered.
MString RecallEditPageTab(bool editTabs);
// Remembers the tab's text, cut to the limit.
void RememberEditPageTab(bool editTabs, const MString& text);

// The first item that begins with the prefix, compared without regard to
// case; -1 when none does.
int32_t FindItemByPrefix(const std::vector<MString>& items, const MString& prefix);
// The item before (after) the index, the last before the first (the first
// after the last); -1 for no items.
int32_t PreviousItem(int32_t index, int32_t count);
int32_t NextItem(int32_t index, int32_t count);

// Requests that one deferred run answers: only the first request since the
// last run asks the caller to schedule it.
class CCoalescedRequest {
 public:
  // True when the caller must schedule the run (none was pending).
  bool Request() {
    if (mPending) return false;
    mPending = true;
    return true;
  }
  // Called by the run itself.
  void Take() { mPending = false; }
  bool IsPending() const { return mPending; }

 private:
  bool mPending = false;
};
