// The DVD-Video size on each side of a layer break, over a project whose
// tracks have set sizes: the walk's disc order, the part of the disc where
// the scene is looked for, and the scenes that are not found there.
#include <gtest/gtest.h>

#include "DualLayerSizes.h"
#include "LayoutProjectTest.h"
#include "OAction.h"

namespace {

class DualLayerSizes : public layouttest::LayoutProjectTest {};

TEST_F(DualLayerSizes, ScenesBeforeTheBreakOnLayerZeroTheRestOnLayerOne) {
  // In disc order: the video manager's menu (100), the first title set's
  // menu (200) and title (400), the second's menu (800) and its title of
  // two scenes (1000 and 2000 of 3000 by their frames: the estimate
  // rounds down).
  const layouttest::SizedTrackScenes managerMenu = Track(100, 30, {0});
  const layouttest::SizedTrackScenes firstMenu = Track(200, 30, {0});
  const layouttest::SizedTrackScenes firstTitle = Track(400, 30, {0});
  const layouttest::SizedTrackScenes secondMenu = Track(800, 30, {0});
  const layouttest::SizedTrackScenes secondTitle = Track(3000, 30000, {0, 10000});
  Manager()->GetMenuTrackList()->Add(managerMenu.track, true);
  TitleSet(1)->GetMenuTrackList()->Add(firstMenu.track, true);
  ASSERT_TRUE(TitleSet(1)->AddTitleTrack(firstTitle.track, false));
  TitleSet(2)->GetMenuTrackList()->Add(secondMenu.track, true);
  ASSERT_TRUE(TitleSet(2)->AddTitleTrack(secondTitle.track, false));

  struct Case {
    const char* what;
    ooObj* scene;
    int32_t domainKind;
    ooObj* videoSpace;
    double layer0;
    double layer1;
  };
  const Case cases[] = {
      {"no scene", nullptr, 0, nullptr, 4500, 0},
      {"a title scene of the second title set", secondTitle.scenes[1], kDomainTitle, TitleSet(2), 2500, 2000},
      {"the first scene of that title", secondTitle.scenes[0], kDomainTitle, TitleSet(2), 1500, 3000},
      {"a title set's menu scene", secondMenu.scenes[0], kDomainVTSMenu, TitleSet(2), 700, 3800},
      {"the video manager's menu scene", managerMenu.scenes[0], kDomainVMGMenu, Manager(), 0, 4500},
      {"a menu scene given as a title scene", secondMenu.scenes[0], kDomainTitle, TitleSet(2), 4500, 0},
      {"a title scene of another title set", secondTitle.scenes[1], kDomainTitle, TitleSet(1), 4500, 0},
      {"a title scene given as the manager's", firstTitle.scenes[0], kDomainVMGMenu, Manager(), 4500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double layer0 = -1, layer1 = -1;
    EstimateDualLayerSizes(database.Get(), c.scene, c.domainKind, c.videoSpace, &layer0, &layer1);
    EXPECT_EQ(layer0, c.layer0);
    EXPECT_EQ(layer1, c.layer1);
  }
}

TEST(DualLayerSizesWithoutProject, NothingOnEitherLayer) {
  double layer0 = -1, layer1 = -1;
  EstimateDualLayerSizes(nullptr, nullptr, 0, nullptr, &layer0, &layer1);
  EXPECT_EQ(layer0, 0);
  EXPECT_EQ(layer1, 0);
}

}  // namespace
