// The plays, scenes, buttons and assets as registered classes: their dump
// against the golden file written from their tables, their class chains
// and kinds, and links and owned parts surviving a commit, close and
// reopen.
#include "dmClassList.h"
#include "dmRegistryDump.h"
#include "dmTestProject.h"

#include "OColorPalette.h"
#include "ooList.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class PlayClasses : public dmProjectTest {};

std::string ReadPlaysGolden() {
  std::ifstream file(qm::test::BuiltPath("DATA") + "/plays.golden");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(PlayClasses, LiveRegistryEqualsTheGoldenDump) {
  std::string dump;
  for (const ooClassRegistration* registration : dmPlayAndAssetClasses()) dump += dmDumpClass(*registration);
  const std::string golden = ReadPlaysGolden();
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dump, golden);
}

// Per class: the ids it is an instance of (itself, its ancestors, ooObj),
// a class of the same family it is not, and its kind.
TEST_F(PlayClasses, InstanceChainsAndKinds) {
  const struct {
    int32_t classId;
    std::vector<int32_t> chain;
    int32_t sibling;
    int32_t kind;
  } rows[] = {
      {kOSceneAbstractClassId, {174, 62, 60, 55}, 170, 55},
      {kOSceneClassId, {170, 174, 62, 60, 55}, 171, 55},
      {kOVideoSceneClassId, {171, 174, 62, 60, 55}, 170, 55},
      {kOStorySceneClassId, {173, 171, 174, 62, 60, 55}, 172, 55},
      {kOAngleSceneClassId, {172, 171, 174, 62, 60, 55}, 173, 55},
  };
  for (const auto& row : rows) {
    ooObj* object = ooObj::CreateHeld(row.classId);
    ASSERT_NE(object, nullptr) << row.classId;
    EXPECT_EQ(object->GetClassID(), uint32_t(row.classId));
    for (const int32_t id : row.chain) EXPECT_TRUE(object->IsInstanceOf(id)) << row.classId << " of " << id;
    EXPECT_FALSE(object->IsInstanceOf(row.sibling)) << row.classId << " of " << row.sibling;
    EXPECT_EQ(object->GetKind(), row.kind) << row.classId;
  }
}

// A scene links a palette and owns a story scene; after reopening the
// scene is among the palette's dependents and the story scene's parent
// is the scene's list, whose parent is the scene.
TEST_F(PlayClasses, LinksAndOwnedScenesHoldAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<ooObj> keepPalette(ooObj::CreateHeld(kOColorPaletteClassId));
  auto* palette = dynamic_cast<OColorPalette*>(keepPalette.Get());
  ASSERT_NE(palette, nullptr);
  ooObj::InsertIntoDatabase(database.Get(), palette);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  scene->LinkObject(palette, kOSceneColorPaletteId, 0);
  auto* story = dynamic_cast<OStoryScene*>(ooObj::CreateHeld(kOStorySceneClassId));
  ASSERT_NE(story, nullptr);
  scene->GetStorySceneList()->Add(story, true);
  EXPECT_EQ(scene->GetAngleSceneList()->GetCount(), 0);
  const int32_t sceneId = scene->GetObjectID();
  const int32_t paletteId = palette->GetObjectID();
  const int32_t storyId = story->GetObjectID();
  // A link to an object of another class is not taken.
  scene->LinkObject(story, kOSceneColorPaletteId, 0);
  EXPECT_EQ(scene->GetStoredColorPalette(), palette);
  scene.Clear();
  keepPalette.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<OScene> read(
      dynamic_cast<OScene*>(ooObj::FindObject(database.Get(), kOSceneClassId, sceneId, false)));
  ASSERT_FALSE(read.IsNull());
  OColorPalette* linked = read->GetStoredColorPalette();
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->GetObjectID(), paletteId);
  EXPECT_TRUE(linked->HasDependentOfClass(kOSceneClassId));
  ooOrderedList* stories = read->GetStorySceneList();
  ASSERT_EQ(stories->GetCount(), 1);
  EXPECT_EQ(stories->GetParent(), read.Get());
  ooObj* storyRead = stories->GetObjectAt(0);
  ASSERT_NE(storyRead, nullptr);
  EXPECT_EQ(storyRead->GetObjectID(), storyId);
  EXPECT_EQ(storyRead->GetParent(), stories);
  // Clearing the link takes the scene off the palette's dependents.
  read->LinkObject(nullptr, kOSceneColorPaletteId, 0);
  EXPECT_EQ(read->GetStoredColorPalette(), nullptr);
  EXPECT_FALSE(linked->HasDependentOfClass(kOSceneClassId));
  read.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
