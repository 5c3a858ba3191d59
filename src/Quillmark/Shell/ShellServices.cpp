// The shell's services record and the working defaults of its members.
#include "ShellServices.h"

#include "ProjectCommands.h"
#include "QuillmarkApp.h"
#include "QuillmarkProfile.h"

// Gives three members defaults that work before anything is installed, and hands out the one
// record that all callers share.
SShellServices::SShellServices()
    : CServiceRecord("shell"),
      workingSetControl(
          this, "workingSetControl",
          SWorkingSetControl{[] { return uint64_t(0); }, [](uint64_t, uint64_t) { return true; }}),
      newCommand(this, "newCommand",
                 [](CQuillmarkDBApp& app) {
                   OnFileNew(app);
                   return true;
                 }),
      templateFolder(this, "templateFolder",
                     [] { return CQuillmarkDirectories::GetProjectTemplateDirectory(); }) {}

SShellServices& ShellServices() {
  // Built on the first call, so the defaults are in place before a caller can read or replace a
  // member.
  static SShellServices services;
  return services;
}
