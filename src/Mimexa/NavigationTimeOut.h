// Delayed navigation actions: a time-out record (an action, its play
// condition and text, due a whole number of simulator seconds after it was
// queued) and the list the simulator's tick fires them from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MString.h"
#include "NavigationTypes.h"
#include "VoidList.h"

class CNavigationSimAbstract;
// The live simulator, whose clock gives the time-outs their start.
extern CNavigationSimAbstract* gNavSimAbstract;

// Writes the text to standard output: where Show writes unless told.
void NVPutStdout(const char* text);

// A queued action's text kept as its format and numbers and written out
// only when it is read (the action carried out or shown): the interpreter
// queues one for every link and jump it takes, and most are replaced or
// fired before anybody reads their text. The format's "%d"s (four at most)
// take the numbers in turn; the format must outlive the record (a literal).
struct SNavActionText {
  static constexpr int kMostNumbers = 4;
  const char16_t* format = u"";
  int32_t numbers[kMostNumbers] = {};
};

class CNavigationTimeOut {
 public:
  CNavigationTimeOut(int32_t start, int32_t relative, nvaction_t action, nvact_condition_t condition,
                     const char16_t* text);
  CNavigationTimeOut(const CNavigationTimeOut& other) = default;
  CNavigationTimeOut& operator=(const CNavigationTimeOut& other) = default;
  CNavigationTimeOut(CNavigationTimeOut&& other) noexcept = default;
  CNavigationTimeOut& operator=(CNavigationTimeOut&& other) noexcept = default;

  void SetArg(const char16_t* text) {
    mArgument.assign(text ? text : u"");
    mDeferred = false;
  }
  // The text as a format and its numbers (see SNavActionText).
  void SetDeferredArg(const char16_t* format, int32_t first, int32_t second, int32_t third, int32_t fourth) {
    mText.format = format;
    mText.numbers[0] = first;
    mText.numbers[1] = second;
    mText.numbers[2] = third;
    mText.numbers[3] = fourth;
    mDeferred = true;
  }
  MString GetArg() const;
  // Gives the record new values in place (its text keeps its room).
  void Reset(int32_t start, int32_t relative, nvaction_t action, nvact_condition_t condition,
             const char16_t* text) {
    SetTimes(start, relative, action, condition);
    SetArg(text);
  }
  void SetTimes(int32_t start, int32_t relative, nvaction_t action, nvact_condition_t condition) {
    mStart = start;
    mRelative = relative;
    mAction = action;
    mCondition = condition;
  }
  void SetAct(nvaction_t action) { mAction = action; }
  nvaction_t GetAct() const { return mAction; }
  void SetCondition(nvact_condition_t condition) { mCondition = condition; }
  nvact_condition_t GetCondition() const { return mCondition; }
  int32_t GetStartTime() const { return mStart; }
  int32_t GetRelativeTimeOut() const { return mRelative; }
  void SetTimeoutTime(int32_t seconds) { mRelative = seconds; }
  int32_t DecreaseTime(int32_t n) { return mRelative -= n; }
  int32_t DecrementTime() { return --mRelative; }
  void SetPutMsgf(NVPutMsgFunc function) { mPrint = function ? function : NVPutStdout; }

  // "%5d:  %s  %s  %s\n": relative time-out, action and condition names
  // (12 characters each), the argument; at most 511 characters.
  void Show() const;

  // The names Show prints (12 characters; empty for an unnamed value).
  static const char* GetActionName(int32_t action);
  static const char* GetConditionName(int32_t condition);

 private:
  int32_t mStart;
  int32_t mRelative;
  nvaction_t mAction;
  nvact_condition_t mCondition;
  // The queued action's text, kept with its room: a pending link is
  // replaced in place by each new one. While mDeferred, the text is mText
  // not yet written out.
  std::u16string mArgument;
  SNavActionText mText;
  bool mDeferred = false;
  NVPutMsgFunc mPrint = NVPutStdout;
};

// A list of owned time-outs, kept in the order they fall due (the head
// falls due first; equal ones keep the order they were added).
class CNavigationTimeOutList : public CVoidList {
 public:
  CNavigationTimeOutList() = default;
  ~CNavigationTimeOutList();

  // Queues an action delay milliseconds (whole seconds, rounded toward 0)
  // from the live simulator's present second.
  void Add(int32_t delayMs, nvaction_t action, nvact_condition_t condition, const char16_t* text);
  void Clear();
  // Clear and then Add, reusing the entry when the list holds just one
  // (the interpreter replaces the one pending link with each new one).
  void Replace(int32_t delayMs, nvaction_t action, nvact_condition_t condition, const char16_t* text);
  // The same with the text as a format and its numbers: every link and
  // jump the interpreter takes comes here.
  void ReplaceDeferred(int32_t delayMs, nvaction_t action, nvact_condition_t condition,
                       const char16_t* format, int32_t first = 0, int32_t second = 0, int32_t third = 0,
                       int32_t fourth = 0) {
    CNavigationTimeOut* head = GetCount() == 1 ? ViewHeadTimeOut() : nullptr;
    if (head) {
      head->SetTimes(PresentSecond(), delayMs / 1000, action, condition);
      head->SetPutMsgf(mPrint);
    } else {
      head = StartAnew(delayMs, action, condition);
    }
    head->SetDeferredArg(format, first, second, third, fourth);
  }
  // True when the head's start + relative time-out <= second.
  bool IsHeadDue(int32_t second) const;
  // Takes the head off the list and has the live simulator carry it out;
  // answers 0.
  int32_t FireHead();
  void RemoveHead();
  CNavigationTimeOut* ViewHeadTimeOut() const { return static_cast<CNavigationTimeOut*>(ViewHead()); }

  void SetPutMsgf(NVPutMsgFunc function) { mPrint = function ? function : NVPutStdout; }
  int32_t GetInterval() const { return mInterval; }
  void ClearDataTime() { mDataTime = 0; }
  int32_t GetDataTime() const { return mDataTime; }

 private:
  // Clear and then Add without a text: the entry added.
  [[gnu::noinline]] CNavigationTimeOut* StartAnew(int32_t delayMs, nvaction_t action,
                                                  nvact_condition_t condition);
  // The live simulator's present second (0 without one).
  static int32_t PresentSecond() { return gNavSimAbstract ? LiveSecond() : 0; }
  static int32_t LiveSecond();

  int32_t mInterval = 500;
  int32_t mDataTime = 0;
  NVPutMsgFunc mPrint = NVPutStdout;
};
