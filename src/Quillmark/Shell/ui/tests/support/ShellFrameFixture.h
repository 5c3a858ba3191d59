// What the tests of the shell's windows share with the editors' window
// tests: the main frame over a project on Qt's offscreen platform. A
// fixture installs its hooks in its SetUp and then calls OpenFrame, which
// makes and starts the application, shows the main frame at a set size
// and opens "Project.scn" in the test's folder with nothing selected;
// TearDown closes the project, the frame and the application and puts
// the frame's hooks back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ShellUiServices.h"
#include "QuillmarkProFrame.h"
#include "ShellTestFixture.h"
#include "ZuzSwizzler.h"
#include "ooObj.h"

class ShellFrameTest : public ShellTest {
 protected:
  // Call with ASSERT_NO_FATAL_FAILURE.
  void OpenFrame() {
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
    frame.reset(CQuillmarkProFrame::Make());
    ASSERT_NE(frame, nullptr);
    frame->resize(1180, 760);
    frame->show();
    doc = app->OpenDocumentFile(MString(folder.WidePath("Project.scn").c_str()));
    ASSERT_NE(doc, nullptr);
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    kept.clear();
    if (app) app->CloseAllDocuments();
    frame.reset();
    if (app) app->ExitInstance();
    app.reset();
    ShellTest::TearDown();
  }
  // Holds the object until the test ends.
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }

  std::unique_ptr<CQuillmarkProApp> app;
  std::unique_ptr<CQuillmarkProFrame> frame;
  CQuillmarkProDoc* doc = nullptr;
  std::vector<TZuzSwizzler<ooObj>> kept;
};
