// The sort editor's rules without a window: how sizes read, where the
// layer bars stand and when they turn red, the room left, and where a
// dragged track lands in a list that takes it out before putting it back.
#include <gtest/gtest.h>

#include "SortEditorRules.h"

namespace {

TEST(SortEditorRules, SizesReadInMegabytesBelowAThousandElseGigabytes) {
  const struct {
    double kilobytes;
    const char* shown;
  } cases[] = {{0, "0.0 MB"},        {999949, "999.9 MB"}, {999999, "1000.0 MB"}, {1000000, "1.00 GB"},
               {4699136, "4.70 GB"}, {8538112, "8.54 GB"}, {-1500, "-1.5 MB"}};
  for (const auto& c : cases) EXPECT_EQ(FormatLayerSize(c.kilobytes).ToUtf8(), c.shown) << c.kilobytes;
  EXPECT_EQ(SizedLabel(MString(u"Title"), 1234567).ToUtf8(), "Title (1234.6 MB)");
}

TEST(SortEditorRules, BarsStandAtAThousandthAndTurnRedAboveTheirEnd) {
  EXPECT_EQ(LayerBarPosition(4096999), 4096);
  EXPECT_EQ(LayerBarPosition(1999), 1);
  const struct {
    const char* what;
    double layer0, layer1;
    bool scene, opposite;
    bool over0, over1;
  } cases[] = {
      {"both at the end", 4096000, 4096000, true, false, false, false},
      {"layer 0 just above", 4096001, 0, false, false, true, false},
      {"layer 1 just above", 0, 4096001, true, false, false, true},
      {"opposite: layer 1 the larger", 1000, 1001, true, true, false, true},
      {"parallel: layer 1 the larger", 1000, 1001, true, false, false, false},
      {"opposite without a scene", 1000, 1001, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SLayerDisplay shown = ScenarioLayerDisplay(c.layer0, c.layer1, c.scene, c.opposite);
    EXPECT_EQ(shown.layer0Over, c.over0);
    EXPECT_EQ(shown.layer1Over, c.over1);
  }
}

TEST(SortEditorRules, LayoutSideJoinsTheVideoAndThePcFiles) {
  const struct {
    const char* what;
    double video0, video1, pcTotal, pc0, pc1;
    bool opposite;
    double layer0, layer1;
    bool over1;
  } cases[] = {
      {"video on layer 1: every PC file follows it", 3000, 2000, 700, 600, 100, false, 3000, 2700, false},
      {"video on layer 0: the PC files split at their break", 3000, 0, 700, 600, 100, false, 3600, 100,
       false},
      {"PC files alone (DVD-ROM)", 0, 0, 700, 600, 100, false, 600, 100, false},
      {"opposite with layer 1 the larger", 0, 0, 3000, 1000, 2000, true, 1000, 2000, true},
      {"opposite with nothing on layer 1", 0, 0, 600, 600, 0, true, 600, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SLayerDisplay shown = LayoutLayerDisplay(c.video0, c.video1, c.pcTotal, c.pc0, c.pc1, c.opposite);
    EXPECT_EQ(shown.layer0, c.layer0);
    EXPECT_EQ(shown.layer1, c.layer1);
    EXPECT_EQ(shown.layer1Over, c.over1);
  }
  EXPECT_EQ(RemainingCapacity(false, 1000), 4699136 - 1000);
  EXPECT_EQ(RemainingCapacity(true, 1000), 8538112 - 1000);
}

TEST(SortEditorRules, ADroppedTrackLandsBeforeOrAfterItsTarget) {
  // Indices in a list of four; the move takes the track out first.
  const struct {
    int32_t dragged, target;
    bool lower;
    int32_t index;
  } cases[] = {
      {0, 3, true, 3},   // after the last: the end
      {0, 3, false, 2},  // before the last
      {3, 0, false, 0},  // before the first: the first place
      {3, 0, true, 1},   // after the first
      {1, 2, false, 1},  // before its next sibling: where it was
      {2, 1, true, 2},   // after its previous sibling: where it was
  };
  for (const auto& c : cases)
    EXPECT_EQ(TrackMoveIndex(c.dragged, c.target, c.lower), c.index) << c.dragged << " onto " << c.target;
  // Rows 20 to 39: the upper half draws at 19, the lower at 39.
  EXPECT_EQ(InsertionLineY(20, 40, 29), 19);
  EXPECT_EQ(InsertionLineY(20, 40, 30), 39);
}

}  // namespace
