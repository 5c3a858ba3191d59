// The fixture of the script import benchmarks: a project test with the
// application's entry kinds, an engine queue, the paste hooks the import
// uses, and a scripted answerer and message log for the import's words.
#pragma once

#include <gtest/gtest.h>

#include "ApplicationEntryKinds.h"
#include "PastePropertyEntry.h"
#include "ScriptArchiveTesting.h"
#include "ScriptedAnswerer.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"
#include "dmTestProject.h"

namespace bench {

class ScriptImportFixture : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    RegisterApplicationEntryKinds();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    InstallScriptPasteHooks();
  }
  void TearDown() override {
    RemoveScriptPasteHooks();
    ZuzSetEngineDispatch(nullptr);
    CThreadDispatcher::DeleteAll();
    UnregisterApplicationEntryKinds();
    dmProjectTest::TearDown();
  }
  scriptarchivetest::QueueEngine engine;
  ScriptedAnswerer answers;
  scriptarchivetest::MessageLog log;
};

}  // namespace bench
