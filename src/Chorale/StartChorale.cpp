// Starting the encoder program from the authoring program.
#include "StartChorale.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "QuillmarkProfile.h"

extern char** environ;

MString ChoralePath(const MString& besideProgram) {
  std::u16string program(besideProgram.IsEmpty() ? CQuillmarkDirectories::GetExecutablePath().view()
                                                 : besideProgram.view());
  const size_t slash = program.rfind(u'/');
  program.resize(slash == std::u16string::npos ? 0 : slash + 1);
  return MString(program + u"Chorale");
}

bool StartChorale(const MString& besideProgram) {
  const std::string path = ChoralePath(besideProgram).ToUtf8();
  if (path.empty() || path.front() != '/' || ::access(path.c_str(), X_OK) != 0) return false;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Nothing is exchanged with it; its end is collected so it leaves no
  // zombie behind.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}
