// The fixture of the script import benchmarks: a project test with the
// application's entry kinds, an engine queue, the paste root and rename
// map the import uses (as services), and a scripted answerer and message log for the import's words.
#pragma once

#include <gtest/gtest.h>

#include "ApplicationEntryKinds.h"
#include "LattimerServices.h"
#include "NamePropertyEntry.h"
#include "ObjectLayerServices.h"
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
    LattimerServices().makePasteRoot = &CPastePropertyEntry::Make;
    ObjectLayerServices().elementRenameMap = &CNamePropertyEntry::GetRenameMap();
  }
  void TearDown() override {
    CNamePropertyEntry::ClearRenames();
    ZuzSetEngineDispatch(nullptr);
    CThreadDispatcher::DeleteAll();
    UnregisterApplicationEntryKinds();
    dmProjectTest::TearDown();
  }
  const StServices services;
  scriptarchivetest::QueueEngine engine;
  ScriptedAnswerer answers;
  scriptarchivetest::MessageLog log;
};

}  // namespace bench
