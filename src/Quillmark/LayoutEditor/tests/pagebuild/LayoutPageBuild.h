// A disc build from the layout page over a project of the disc-build
// fixtures (CreateDvdTest and those made from it), for the layout
// module's whole-build tests and its benchmark: the fixture serves the
// engine work a build posts on the test's thread and keeps a page host
// whose timers always start; the scope holds what a build needs around it
// (the step libraries beside the real layout library, the data model's
// scenario view for the generator, the message boxes answered, the
// build's messages caught).
#pragma once

#include <filesystem>
#include <string>

#include "CreateDvdVideo.h"
#include "LayoutEditPage.h"
#include "LayoutPageControls.h"
#include "LayoutPageRun.h"
#include "ScriptedAnswerer.h"
#include "StepTaskHarness.h"
#include "TestPaths.h"

namespace layouttest {

template <typename Fixture>
class PageBuildTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    ZuzSetEngineDispatch(&toDispatcher);
  }
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    Fixture::TearDown();
  }

  DispatcherEngine toDispatcher;
  IdlePageHost host;
};

struct PageBuildScope {
  StepTaskScope steps{std::filesystem::path(qm::test::BuiltPath("SECTORIST_LIBRARY")).parent_path().string()};
  createdvd::ScopedModelFactory factory;
  ScriptedAnswerer boxes;
  BuildPage messages;
};

// The page bound to the project with "Create DVD Video" and "Create Disc
// Image" ticked.
inline void TickDvdVideoAndImage(CLayoutEditPage& page, ILayoutPageHost& host, CZuzDatabaseBase* database) {
  page.SetHost(&host);
  page.SetDatabase(database, true);
  page.OnClicked(kLayoutCreateDvdVideo, true);
  page.OnClicked(kLayoutCreateDiscImage, true);
}

}  // namespace layouttest
