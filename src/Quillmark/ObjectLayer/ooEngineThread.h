// The guard of the object layer's changing calls, and the two ways other
// threads hand work to the engine thread. The object database belongs to
// one engine thread (the one that installed IZuzEngineDispatch); worker
// threads may only read under the global lock. Every insertion, removal,
// commit and change checks that it runs on the engine thread; a call from
// elsewhere is a programming fault that the fault handler reports (by
// default it prints the operation and aborts). The check is a thread-id
// comparison and stays on in every build.
//
// A worker that needs a change posts it: ooPostToEngineThread when it
// need not wait (an icon drawn on the worker, stored by the engine
// thread), ooRunOnEngineThread when it needs the outcome. The engine
// thread runs posted work under the global lock, so a worker that waited
// while holding that lock would wait for ever: ooRunOnEngineThread aborts
// such a wait, printing what was attempted, before it begins.
#pragma once

#include <functional>

using ooEngineThreadFault = void (*)(const char* operation);

// Installs the handler (null: the default); answers the previous one.
ooEngineThreadFault ooSetEngineThreadFault(ooEngineThreadFault handler);
// Calls the handler when the calling thread is not the engine thread.
void ooCheckEngineThread(const char* operation);

// Runs the work on the engine thread: at once when called there (or while
// no engine dispatch is installed), else posted and waited for. The caller
// must not hold the global lock (checked: the wait would never end).
void ooRunOnEngineThread(const std::function<void()>& work, const char* operation = "ooRunOnEngineThread");
// Runs the work on the engine thread without waiting for it: at once when
// called there (or while no engine dispatch is installed), else posted.
// What the work uses must outlive the call (hold objects counted).
void ooPostToEngineThread(std::function<void()> work);
