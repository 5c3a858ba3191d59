// Killing a child process at a point it chooses: the child signals the
// parent with one byte when it has reached that point, and the parent kills
// it there with SIGKILL.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Forks a child running `run(toParent, fromParent)`, which must end the
// process itself. When the child writes a byte to `toParent` it is killed
// at once; a child that never does must exit with status 0. `killed`, when
// given, tells which of the two happened.
inline void ZuzRunChildKilledAtItsSignal(const std::function<void(int toParent, int fromParent)>& run,
                                         bool* killed = nullptr) {
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(up[0]);
    close(down[1]);
    run(up[1], down[0]);
    _exit(0);
  }
  close(up[1]);
  close(down[0]);
  char byte;
  const bool reached = read(up[0], &byte, 1) == 1;
  if (killed) *killed = reached;
  if (reached) kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(up[0]);
  close(down[1]);
  if (reached) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  } else {
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}
