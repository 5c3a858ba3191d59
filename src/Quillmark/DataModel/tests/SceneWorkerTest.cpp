// A scene's palette read from a worker thread: a stored scene without one
// gets the project's default palette attached on the engine thread, once.
#include "dmEngineThreadTest.h"
#include "dmTestProject.h"

#include "OScene.h"

#include "OColorPalette.h"

#include <gtest/gtest.h>

namespace {

class SceneWorkers : public dmEngineThreadTest {};

TEST_F(SceneWorkers, AWorkerGetsTheDefaultPaletteAttachedOnTheEngineThread) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuildProject(*database, 1, 1);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(palette, nullptr);

  const int postedFirst = engine.posted.load();
  EXPECT_EQ(FromWorker([&] { return scene->GetColorPalette(); }), palette);
  EXPECT_GT(engine.posted.load(), postedFirst);
  EXPECT_EQ(scene->GetStoredColorPalette(), palette);
  const int postedNow = engine.posted.load();
  EXPECT_EQ(FromWorker([&] { return scene->GetColorPalette(); }), palette);
  EXPECT_EQ(engine.posted.load(), postedNow);
  scene.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
