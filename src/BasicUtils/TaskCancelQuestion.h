// The question a task's cancel asks before it stops the work: the work
// holds while "Are you sure to cancel ?" (Yes, No) is shown through the
// ask-the-user service, and goes on afterwards. Called by a KillSelf on the
// user-interface thread.
#pragma once

class CQuillmarkThread;

// True for Yes.
bool ConfirmTaskCancel(CQuillmarkThread& task);
