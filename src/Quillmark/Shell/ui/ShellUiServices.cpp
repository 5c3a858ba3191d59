// The shell's window part's services record.
#include "ShellUiServices.h"

IQuillmarkTimeHandler::~IQuillmarkTimeHandler() = default;

SShellUiServices& ShellUiServices() {
  static SShellUiServices services;
  return services;
}
