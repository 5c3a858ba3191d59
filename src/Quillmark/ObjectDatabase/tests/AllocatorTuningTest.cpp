// The process's allocator is tuned by the engine itself: the first database
// opened under a budget does it, once, unless the program turned it off
// before. The tuning changes the process for good, so each case runs in a
// fresh process: this program run again with one test of its own.
#include "DatabaseFileFixture.h"

#include "ZuzMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kTuningCase = "QM_ALLOCATOR_TUNING_CASE";

class AllocatorTuning : public CZuzDatabaseFileTest {};

// The child's side: `QM_ALLOCATOR_TUNING_CASE` says whether the program
// turns the tuning off first.
TEST_F(AllocatorTuning, DISABLED_OneFreshProcess) {
  const char* value = std::getenv(kTuningCase);
  ASSERT_TRUE(value);
  const bool allowed = std::string(value) == "on";
  ASSERT_FALSE(ZuzIsProcessAllocatorTuned());
  ZuzSetAllocatorTuning(allowed);
  ASSERT_NE(ZuzGetBudget(), 0);
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  ASSERT_TRUE(database);
  EXPECT_EQ(ZuzIsProcessAllocatorTuned(), allowed);
  AddObjects(*database, 50, 1);
  EXPECT_TRUE(database->Commit(false, true, nullptr));
  database->Close(0);
}

// Runs the child's side in a fresh process; answers its exit status.
int RunFreshProcess(const std::string& tuning) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return -1;
  self[length] = '\0';
  std::vector<std::string> arguments = {self, "--gtest_also_run_disabled_tests",
                                        "--gtest_filter=AllocatorTuning.DISABLED_OneFreshProcess"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** at = environ; *at; ++at)
    if (std::string(*at).rfind(std::string(kTuningCase) + "=", 0) != 0) variables.emplace_back(*at);
  variables.push_back(std::string(kTuningCase) + "=" + tuning);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AllocatorTuningByTheEngine, TheFirstOpenUnderABudgetTunesUnlessTheProgramTurnedItOff) {
  for (const char* tuning : {"on", "off"}) {
    SCOPED_TRACE(tuning);
    EXPECT_EQ(RunFreshProcess(tuning), 0);
  }
}

}  // namespace
