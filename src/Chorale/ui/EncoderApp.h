// CEncoderApp: the encoder program's start and end. Start-up starts the
// drawing kit, creates the task dispatcher and registers the property
// kinds the settings files need; Run shows the main dialog modally; the
// end deletes the dispatcher.
#pragma once

#include "MString.h"

class CEncoderApp {
 public:
  CEncoderApp();
  ~CEncoderApp();
  CEncoderApp(const CEncoderApp&) = delete;
  CEncoderApp& operator=(const CEncoderApp&) = delete;

  // Shows the main dialog until it closes; the program's exit code.
  int Run(const MString& workingFolder);
};
