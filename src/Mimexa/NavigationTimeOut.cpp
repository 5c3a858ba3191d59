// Time-out records and their list.
#include "NavigationTimeOut.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "NavShortText.h"
#include "NavigationSimAbstract.h"

// Flushed at once, so the text appears even when standard output is buffered.
void NVPutStdout(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

CNavigationTimeOut::CNavigationTimeOut(int32_t start, int32_t relative, nvaction_t action,
                                       nvact_condition_t condition, const char16_t* text)
    : mStart(start), mRelative(relative), mAction(action), mCondition(condition) {
  SetArg(text);
}

MString CNavigationTimeOut::GetArg() const {
  // Written out afresh at each call; the record keeps only the format and numbers.
  if (mDeferred) return MString(navtext::ShortText(mText.format, mText.numbers, std::size(mText.numbers)));
  return MString(std::u16string_view(mArgument));
}

// The action's value is the index, so the order must follow nvaction_t. The empty strings hold the
// places of 0 and 6 to 9; negative values and those from 21 up also give an empty name.
const char* CNavigationTimeOut::GetActionName(int32_t action) {
  static const char* const kNames[] = {"",
                                       "PLAY        ",
                                       "PAUSE       ",
                                       "STOP        ",
                                       "DONE        ",
                                       "HALT        ",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "PLAY_PGC    ",
                                       "PLAY_VTS_PGC",
                                       "PLAY_PG     ",
                                       "PLAY_CELL   ",
                                       "PLAY_PTT    ",
                                       "PLAY_TT     ",
                                       "PLAY_VTS_TT ",
                                       "PLAY_VTS_PTT",
                                       "PLAY_SS     ",
                                       "PLAY_CALL   ",
                                       "PLAY_RSM    "};
  if (action < 0 || action >= static_cast<int32_t>(std::size(kNames))) return "";
  return kNames[action];
}

const char* CNavigationTimeOut::GetConditionName(int32_t condition) {
  static const char* const kNames[] = {"NONE        ", "PRE-COMMAND ", "POST-COMMAND",
                                       "SKIP        ", "PROGRAM-END ", "TAIL        "};
  if (condition < 0 || condition >= static_cast<int32_t>(std::size(kNames))) return "";
  return kNames[condition];
}

void CNavigationTimeOut::Show() const {
  // One byte a character in the ANSI code page.
  const MString text = GetArg();
  // One byte more than the length, for the terminator.
  std::vector<char> argument(static_cast<size_t>(text.GetLength()) + 1, 0);
  if (text.ExportASCII(argument.data(), static_cast<int>(argument.size()), kWindowsCharacterSet) <= 0)
    argument[0] = 0;
  char line[512];
  std::snprintf(line, sizeof(line), "%5d:  %s  %s  %s\n", mRelative, GetActionName(mAction),
                GetConditionName(mCondition), argument.data());
  mPrint(line);
}

// The base list deals in void pointers, so the entries are deleted here as their own type.
CNavigationTimeOutList::~CNavigationTimeOutList() { Clear(); }

// Needs a live simulator; PresentSecond tests for one before calling.
int32_t CNavigationTimeOutList::LiveSecond() { return gNavSimAbstract->GetTimer().GetElapsedSecond(); }

void CNavigationTimeOutList::Add(int32_t delayMs, nvaction_t action, nvact_condition_t condition,
                                 const char16_t* text) {
  // 2500 ms becomes 2 seconds, so an entry queued at second 10 falls due at 12; anything under
  // 1000 ms is due at once.
  const int32_t seconds = delayMs / 1000;
  const int32_t start = PresentSecond();
  auto* timeOut = new CNavigationTimeOut(start, seconds, action, condition, text);
  timeOut->SetPutMsgf(mPrint);
  // Summed in 64 bits so that a long delay cannot overflow and sort ahead of the others.
  const int64_t due = static_cast<int64_t>(start) + seconds;
  // Before the first entry that falls due later.
  for (void* item = GetHead(); item; item = GetNext()) {
    const auto* other = static_cast<CNavigationTimeOut*>(item);
    // Strictly later, so equal entries keep their order: with 10, 12 and 15 in the list, a new 12
    // goes in just before 15.
    if (static_cast<int64_t>(other->GetStartTime()) + other->GetRelativeTimeOut() > due) {
      AddListBeforeCurrent(timeOut);
      return;
    }
  }
  AddListToTail(timeOut);
}

void CNavigationTimeOutList::Clear() {
  while (GetCount() > 0) RemoveHead();
}

CNavigationTimeOut* CNavigationTimeOutList::StartAnew(int32_t delayMs, nvaction_t action,
                                                      nvact_condition_t condition) {
  Clear();
  Add(delayMs, action, condition, nullptr);
  // The list was emptied first, so its head is the entry just added.
  return ViewHeadTimeOut();
}

void CNavigationTimeOutList::Replace(int32_t delayMs, nvaction_t action, nvact_condition_t condition,
                                     const char16_t* text) {
  CNavigationTimeOut* head = ViewHeadTimeOut();
  // Reuse in place is possible only for a single entry, where no order has to be kept; an empty or
  // longer list is rebuilt.
  if (GetCount() != 1 || !head) {
    Clear();
    Add(delayMs, action, condition, text);
    return;
  }
  head->Reset(PresentSecond(), delayMs / 1000, action, condition, text);
  head->SetPutMsgf(mPrint);
}

bool CNavigationTimeOutList::IsHeadDue(int32_t second) const {
  const CNavigationTimeOut* head = ViewHeadTimeOut();
  // The list is sorted, so if the head is not due nothing is. Start 10 with 2 seconds is due at
  // 12, not at 11; an empty list is never due.
  return head && static_cast<int64_t>(head->GetStartTime()) + head->GetRelativeTimeOut() <= second;
}

int32_t CNavigationTimeOutList::FireHead() {
  CNavigationTimeOut* head = ViewHeadTimeOut();
  if (!head) return 0;
  // The values are copied out because RemoveHead deletes the record.
  const nvaction_t action = head->GetAct();
  const nvact_condition_t condition = head->GetCondition();
  const MString text = head->GetArg();
  // Removed before the action runs, since the action may itself clear this list or add to it, as
  // DoPlayTT does when it clears the navigation timer's list.
  RemoveHead();
  if (gNavSimAbstract) gNavSimAbstract->DoTimeoutCallback(action, condition, text);
  return 0;
}

void CNavigationTimeOutList::RemoveHead() {
  auto* head = static_cast<CNavigationTimeOut*>(ViewHead());
  if (!head) return;
  // Unlinked first, so the list never holds a pointer to a deleted entry.
  DeleteList(head);
  delete head;
}
