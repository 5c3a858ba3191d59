// CDialogAnswerer: the program's answerer of the ask-the-user service. It
// shows each question as a modal dialog on the user-interface thread (the
// message box, the prompt dialog or the selector dialog); a question asked
// on another thread waits there until the user has answered.
#pragma once

#include "AskUser.h"

class CDialogAnswerer : public IAskUserAnswerer {
 public:
  bool Answer(SAskUserQuestion& question) override;

 private:
  // On the user-interface thread.
  static bool AnswerHere(SAskUserQuestion& question);
};
