// The guard of the simulation widgets: they are touched on the
// user-interface thread only. A call from elsewhere is a programming fault
// that the fault handler reports (by default it prints the operation and
// aborts); when the handler returns, the call does nothing. The check is a
// thread comparison and stays on in every build.
#pragma once

using SimUiThreadFault = void (*)(const char* operation);

// Installs the handler (null: the default); answers the previous one.
SimUiThreadFault SimSetUiThreadFault(SimUiThreadFault handler);
// True on the user-interface thread; otherwise calls the handler and
// answers false.
bool SimCheckUiThread(const char* operation);
