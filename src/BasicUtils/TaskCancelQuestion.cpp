// The cancel question: see TaskCancelQuestion.h.
#include "TaskCancelQuestion.h"

#include "AskUser.h"
#include "QuillmarkThread.h"

// Only asks: the task continues whatever the answer, and acting on Yes is left to the caller.
bool ConfirmTaskCancel(CQuillmarkThread& task) {
  task.Pause();
  const bool yes = CAskUser::YesNo(MString(u"Are you sure to cancel ?"), kAskIconQuestion);
  task.Continue();
  return yes;
}
