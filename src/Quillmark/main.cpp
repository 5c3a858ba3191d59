// Quillmark: the DVD-Video authoring program. One QApplication; the
// program's composition root (CQuillmarkProgram) fills every service the
// windows and tasks use, starts the application, which opens the project
// the command line names and shows the main frame, and runs the event loop
// with the idle work. A termination request (SIGTERM, SIGINT) closes the
// program as closing its main window does.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include <vector>

#include "QuillmarkProgram.h"

namespace {

int gSignalPipe[2] = {-1, -1};
// A termination request came (perhaps while a start-up dialog ran).
bool gQuitRequested = false;

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// Turns the termination signals into a quit of the event loop.
void QuitOnTerminationSignals(QApplication& application) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &application);
  // exit, not quit: a request that comes while a modal dialog runs its own
  // loop (the refusal of a second copy) ends that loop too.
  QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
    gQuitRequested = true;
    QApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QuitOnTerminationSignals(application);
  CQuillmarkProgram program;
  std::vector<MString> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(MString::FromUtf8(argv[i]));
  if (!program.Start(std::move(arguments))) return 1;
  // A request that ended a start-up dialog's loop ends the program.
  const int code = gQuitRequested ? 0 : program.Run();
  const int exitCode = program.Stop();
  return code != 0 ? code : exitCode;
}
