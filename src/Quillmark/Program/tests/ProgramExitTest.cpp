// File > Exit ends the program with every window it opened: the event
// loop returns even while the simulation window is open, and no window of
// the program is left shown.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "CommandIds.h"
#include "ProgramWhole.h"
#include "QuillmarkProFrame.h"

namespace {

using programtest::ModalCloser;
using programtest::ProgramWholeTest;

class ProgramExit : public ProgramWholeTest {};

TEST_F(ProgramExit, ExitWithTheSimulationWindowOpenEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  CQuillmarkProFrame* frame = Frame();
  bool opened = false;
  // The loop is bounded: a program that does not end fails, it does not hang.
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { QApplication::exit(2); });
  bound.start(60000);
  QTimer::singleShot(0, [&] {
    frame->OnCommand(kCmdSimWindow);
    opened = ShellUiServices().simWindowExists();
    QTimer::singleShot(0, [&] { frame->OnCommand(kCmdExit); });
  });
  ModalCloser closer;  // a question at the end (unsaved changes) answered
  const int code = program->Run();
  bound.stop();
  EXPECT_TRUE(opened);
  EXPECT_EQ(code, 0) << "the loop ended by the bound, not by Exit";
  EXPECT_FALSE(ShellUiServices().simWindowExists());
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(window->isVisible()) << window->metaObject()->className() << " \""
                                      << window->windowTitle().toStdString() << "\" is still shown";
}

}  // namespace
