// What the program installs in the shell for the editors' shared time
// position: the application's time wrapper list (its makeTimeWrappers
// hook; the list is dropped with the application and drops a closing
// project's wrappers) and the main frame's time tool-bar handler (its
// makeTimeHandler hook, a CTimeCommandHandler).
#pragma once

#include <memory>

class IQuillmarkTimeHandler;
class IQuillmarkTimeWrappers;

std::unique_ptr<IQuillmarkTimeWrappers> MakeAppTimeWrappers();
std::unique_ptr<IQuillmarkTimeHandler> MakeFrameTimeHandler();
