// The program as it is put together: its composition root. Making a
// CQuillmarkProgram fills every services record with what the program's
// windows and tasks use (the one list of them is ComposeServices in
// QuillmarkProgram.cpp) and makes the objects behind them (the windows,
// the project dialogs); Start makes the application object and runs its
// start-up; Run runs the event loop with the idle work; Stop shuts the
// program down. The program's main function and every test that needs
// the program whole go through it. Needs a QApplication; one at a time.
#pragma once

#include <memory>
#include <vector>

#include "MString.h"

class CQuillmarkProApp;
class CQtQuillmarkWindows;

class CQuillmarkProgram {
 public:
  CQuillmarkProgram();
  ~CQuillmarkProgram();
  CQuillmarkProgram(const CQuillmarkProgram&) = delete;
  CQuillmarkProgram& operator=(const CQuillmarkProgram&) = delete;

  // Makes the application and runs its start-up with the arguments (a
  // project path, when given); false when start-up ended the program (the
  // application is then shut down already).
  bool Start(std::vector<MString> arguments);
  // Runs the event loop with the application's idle work until the
  // program quits; its exit code.
  int Run();
  // Closes the project and shuts the application down; the application's
  // exit code. Nothing when it did not start.
  int Stop();

  // The application while the program runs (null before Start).
  CQuillmarkProApp* GetApp() const { return mApp.get(); }
  CQtQuillmarkWindows& GetWindows() const { return *mWindows; }

 private:
  struct SObjects;
  std::unique_ptr<CQtQuillmarkWindows> mWindows;
  std::unique_ptr<SObjects> mObjects;
  std::unique_ptr<CQuillmarkProApp> mApp;
};

// Fills every services record as the program does (CQuillmarkProgram's
// constructor calls it). Exposed for tests that check the records whole.
void ComposeServices();
