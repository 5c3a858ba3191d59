// A test fixture for item tasks on real worker threads: the dispatcher that
// hands the ends of tasks to this thread is made first, and at the end the
// test waits (by pumping, never by sleeping) until every task is gone.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BoundedWait.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

class TaskTestFixture : public ::testing::Test {
 protected:
  void SetUp() override { CThreadDispatcher::GetThreadDispatcher(); }
  void TearDown() override {
    PumpUntil([] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }, "every task to end");
    CThreadDispatcher::DeleteAll();
  }
  // Runs what the tasks hand to this thread until done answers true; a
  // test that waits past the hang bound fails, naming what it waited for.
  static void PumpUntil(const std::function<bool()>& done, const std::string& what) {
    qm::test::PumpUntil(CThreadDispatcher::GetThreadDispatcher()->GetQueue(), done, what);
  }
};
