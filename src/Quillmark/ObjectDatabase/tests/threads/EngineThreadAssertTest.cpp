// The engine's debug assertions catch a change made off the engine's
// thread: a purge, a laborer's chores, an add and a remove called from a
// worker while a dispatch names another thread as the engine's end the
// process with the assertion's message. The tests run with assertions on;
// a build without them (NDEBUG) skips them, and fails them under CI, whose
// build must keep its assertions.
#include "OutsideJudge.h"
#include "ZuzChore.h"
#include "ZuzMemory.h"
#include "ZuzRefCount.h"
#include "ZuzTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

#ifdef NDEBUG
constexpr bool kAssertionsOn = false;
#else
constexpr bool kAssertionsOn = true;
#endif

// A dispatch whose posts are never run: the test only needs the engine's
// thread to be named.
class CIdleDispatch : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  std::vector<std::function<void()>> posted;
};

using OffThreadOperation = std::function<void(CZuzMemoryDatabase&, CZuzTestObject& stored)>;

// Makes the calling thread the engine's, with a database holding one
// committed object, then runs the operation on a worker thread.
void RunOffTheEngineThread(const OffThreadOperation& operation) {
  ZuzRegisterTestClasses();
  CZuzMemoryDatabase database;
  TZuzSwizzler<CZuzTestObject> stored = database.AddCommitted(1);
  CIdleDispatch dispatch;
  ZuzSetEngineDispatch(&dispatch);
  std::thread([&] { operation(database, *stored); }).join();
  ZuzSetEngineDispatch(nullptr);
}

struct SOffThreadCase {
  const char* name;
  // The source whose assertion fails.
  const char* source;
  OffThreadOperation operation;
};

TEST(EngineThreadAssert, ChangesOffTheEngineThreadAbortWithTheAssertion) {
  if (!kAssertionsOn) {
    if (qm::test::RunningUnderCi()) FAIL() << "the tests must be built with assertions on (no NDEBUG)";
    GTEST_SKIP() << "assertions are compiled out (NDEBUG)";
  }
  // The death test's child runs the test again from its start (no fork of
  // a process with threads).
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<SOffThreadCase> cases = {
      {"purge", "ZuzMemory.cpp", [](CZuzMemoryDatabase&, CZuzTestObject&) { ZuzPurge(1); }},
      {"chores", "ZuzChore.cpp",
       [](CZuzMemoryDatabase&, CZuzTestObject&) {
         CZuzLaborer laborer;
         laborer.DoChores(kZuzChoreAny);
       }},
      {"add", "ZuzDatabase.cpp",
       [](CZuzMemoryDatabase& database, CZuzTestObject&) {
         TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(2);
         database.AddObject(*object, false, nullptr);
       }},
      {"remove", "ZuzDatabase.cpp",
       [](CZuzMemoryDatabase& database, CZuzTestObject& stored) { database.RemoveObject(stored, false); }},
  };
  for (const SOffThreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(RunOffTheEngineThread(c.operation),
                 std::string(c.source) + ".*Assertion `ZuzIsEngineThread\\(\\)' failed");
  }
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
