// The message ids that Groundel's broadcasters send, in one table so that
// listeners (the information window, the task page, the dispatcher) name
// them the same way. Every message carries one untyped pointer parameter;
// each line says what it points to.
#pragma once

#include <cstdint>

// Broadcaster being destroyed; parameter: the LBroadcaster.
inline constexpr int32_t kMessageBroadcasterDied = 202;
// A change notification of an LNotifier; parameter: an SNotification.
inline constexpr int32_t kMessageNotification = 99999;

// A CTimecode changed (a field, its rate, or an assignment); sent as an
// LNotifier notification with values 0 and 0.
inline constexpr int32_t kMessageTimecodeChanged = 7130;
// A CDuration changed its resolution, drop type, start or duration; sent as
// LNotifier notifications with values 0 and 0.
inline constexpr int32_t kMessageDurationResolution = 7200;
inline constexpr int32_t kMessageDurationDropType = 7201;
inline constexpr int32_t kMessageDurationStart = 7202;
inline constexpr int32_t kMessageDurationLength = 7203;

// User messages of CMessageAction; parameter: an SMessageActionInfo. The id
// is 26000 + 10 x (target - 1) + kind for targets 1 (General) to 5 (Build).
inline constexpr int32_t kMessageUserBase = 26000;
enum message_kind_t : int32_t {
  kMessageKindError = 0,
  kMessageKindWarning = 1,
  kMessageKindInform = 2,
  kMessageKindClear = 3,
  kMessageKindInformWithoutReturn = 4,
  kMessageKindSimpleOutput = 5,
  kMessageKindReturn = 6,
};
// The id for a target of 1..5 and a kind of 0..6, 0 for anything else.
constexpr int32_t UserMessageId(int32_t target, int32_t kind) {
  if (target < 1 || target > 5 || kind < 0 || kind > 6) return 0;
  return kMessageUserBase + 10 * (target - 1) + kind;
}

// Task registry (CThreadAction); parameter: the CQuillmarkThread.
inline constexpr int32_t kMessageTaskAdded = 29000;
inline constexpr int32_t kMessageTaskRemoved = 29001;
// Task status. From CThreadStatus the parameter is an SThreadStatusInfo;
// from a CQuillmarkThread being destroyed it is the task itself.
inline constexpr int32_t kMessageTaskStatus = 29002;
// Which fields of an SThreadStatusInfo are meant.
enum thread_status_flags_t : int32_t {
  kStatusText = 1,
  kStatusRange = 2,
  kStatusPosition = 4,
  kStatusAdvance = 8,  // the position field holds an amount to add
  kStatusDescription = 16,
};
// A task was cleaned up (after PostPlay, before it leaves the registry);
// parameter: the task.
inline constexpr int32_t kMessageTaskCleanedUp = 58900;
// A worker task that does not delete itself has finished on its worker
// thread; parameter: the task.
inline constexpr int32_t kMessageTaskFinished = 58901;
