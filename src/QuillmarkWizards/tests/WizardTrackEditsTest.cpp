// Tests of the wizard dialog's edits of its track lists (moving up and
// down, drops in a list and in a tree) and of what it shows of a track (the
// type list's choices, the preview's source, time and rectangle).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardTrackEdits.h"

namespace {

// The children of a track as their indexes in the order they were made.
std::vector<int> OrderOf(CWizardTrack& parent, const std::vector<CWizardTrack*>& made) {
  std::vector<int> order;
  for (int32_t i = 1; i <= parent.GetCount(); ++i) {
    for (size_t k = 0; k < made.size(); ++k) {
      if (parent.GetTrackAt(i) == made[k]) order.push_back(int(k));
    }
  }
  return order;
}

TEST(WizardTrackMove, UpAndDownSwapWithTheNeighbourAndStopAtTheEnds) {
  struct Case {
    int moved;
    int32_t step;
    bool done;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {
      {1, -1, true, {1, 0, 2}},  {1, +1, true, {0, 2, 1}}, {0, -1, false, {0, 1, 2}},
      {2, +1, false, {0, 1, 2}}, {0, +1, true, {1, 0, 2}}, {2, -1, true, {0, 2, 1}},
      {1, 2, false, {0, 1, 2}},  // one place at a time only
  };
  for (const Case& c : cases) {
    CWizardTrack root;
    std::vector<CWizardTrack*> made = {root.AddTrack(), root.AddTrack(), root.AddTrack()};
    made[1]->AddTrack();  // a subtree moves with its track
    EXPECT_EQ(c.done, MoveWizardTrack(made[size_t(c.moved)], c.step)) << c.moved << " " << c.step;
    EXPECT_EQ(c.order, OrderOf(root, made)) << c.moved << " " << c.step;
    EXPECT_EQ(1, made[1]->GetCount());
  }
  CWizardTrack root;
  EXPECT_FALSE(MoveWizardTrack(&root, -1));  // a root has no siblings
  EXPECT_FALSE(MoveWizardTrack(nullptr, 1));
  // A track whose parent pointer names a list it is not in stays.
  CWizardTrack other;
  CWizardTrack* stray = other.AddTrack();
  root.AddTrack();
  stray->SetParentTrack(&root);
  EXPECT_FALSE(MoveWizardTrack(stray, 1));
  stray->SetParentTrack(&other);
}

TEST(WizardTrackDrop, InAListATrackMovesInFrontOfASiblingOnly) {
  CWizardTrack root;
  std::vector<CWizardTrack*> made = {root.AddTrack(), root.AddTrack(), root.AddTrack()};
  CWizardTrack* child = made[0]->AddTrack();
  EXPECT_TRUE(DropWizardTrackInList(made[0], made[2]));
  EXPECT_EQ((std::vector<int>{2, 0, 1}), OrderOf(root, made));
  EXPECT_TRUE(DropWizardTrackInList(made[1], made[2]));
  EXPECT_EQ((std::vector<int>{0, 2, 1}), OrderOf(root, made));
  // Onto itself, onto a track of another parent, from another parent, or
  // with nothing: nothing moves.
  EXPECT_FALSE(DropWizardTrackInList(made[2], made[2]));
  EXPECT_FALSE(DropWizardTrackInList(child, made[1]));
  EXPECT_FALSE(DropWizardTrackInList(made[1], child));
  EXPECT_FALSE(DropWizardTrackInList(nullptr, made[1]));
  EXPECT_FALSE(DropWizardTrackInList(made[1], nullptr));
  EXPECT_EQ((std::vector<int>{0, 2, 1}), OrderOf(root, made));
  EXPECT_EQ(made[0], child->GetParentTrack());
}

TEST(WizardTrackDrop, InATreeTheTargetBecomesTheParentUnlessItLiesBelow) {
  CWizardTrack root;
  CWizardTrack* branch = root.AddTrack();
  CWizardTrack* sub = branch->AddTrack();
  CWizardTrack* subSub = sub->AddTrack();
  CWizardTrack* other = root.AddTrack();
  // A branch onto one of its own sub-branches, at any depth, or onto itself.
  EXPECT_FALSE(DropWizardTrackInTree(sub, branch));
  EXPECT_FALSE(DropWizardTrackInTree(subSub, branch));
  EXPECT_FALSE(DropWizardTrackInTree(branch, branch));
  EXPECT_EQ(&root, branch->GetParentTrack());
  EXPECT_EQ(2, root.GetCount());
  // Onto another branch, and back onto the root.
  EXPECT_TRUE(DropWizardTrackInTree(other, sub));
  EXPECT_EQ(other, sub->GetParentTrack());
  EXPECT_EQ(0, branch->GetCount());
  EXPECT_EQ(sub, subSub->GetParentTrack());
  EXPECT_TRUE(DropWizardTrackInTree(&root, sub));
  EXPECT_EQ(3, root.GetCount());
  EXPECT_EQ(sub, root.GetTrackAt(3));
  EXPECT_FALSE(DropWizardTrackInTree(nullptr, sub));
  EXPECT_FALSE(DropWizardTrackInTree(&root, nullptr));
}

TEST(WizardTrackShown, TypeChoicesFollowTheCapableSetInTheListsOrder) {
  const std::vector<std::pair<int32_t, std::vector<track_type_t>>> cases = {
      {15, {kTrackStillMenu, kTrackSlideShow, kTrackStillShow, kTrackVideo}},
      {14, {kTrackSlideShow, kTrackStillShow, kTrackVideo}},
      {8, {kTrackVideo}},
      {7, {kTrackStillMenu, kTrackSlideShow, kTrackStillShow}},
      {6, {kTrackSlideShow, kTrackStillShow}},
      {3, {kTrackStillMenu, kTrackSlideShow}},
      {2, {kTrackSlideShow}},
      {0, {}},
  };
  for (const auto& [capable, choices] : cases)
    EXPECT_EQ(choices, GetWizardTrackTypeChoices(capable)) << capable;
  // What a new track in a list that forbids menus offers.
  CWizardTrack root;
  root.SetAllowMenu(false);
  EXPECT_EQ((std::vector<track_type_t>{kTrackSlideShow, kTrackStillShow, kTrackVideo}),
            GetWizardTrackTypeChoices(root.AddTrack()->GetCapableTrackType()));
}

TEST(WizardTrackShown, ThePreviewSourceTimeAndRectangle) {
  for (int type = -1; type <= 36; ++type) {
    const auto kind = file_type_t(type);
    EWizardPreviewSource expected = EWizardPreviewSource::kNone;
    if (type == 1 || type == 2 || type == 4) expected = EWizardPreviewSource::kVideoFrame;
    if ((type >= 7 && type <= 12) || type == 14) expected = EWizardPreviewSource::kStillPicture;
    EXPECT_EQ(expected, GetWizardPreviewSource(kind)) << type;
  }
  const CTimecode ntsc = GetWizardPreviewTime(kResolutionNTSC);
  const CTimecode pal = GetWizardPreviewTime(kResolutionPAL);
  EXPECT_EQ(kFrameType30, ntsc.GetFrameType());
  EXPECT_EQ(kFrameType25, pal.GetFrameType());
  for (const CTimecode* time : {&ntsc, &pal}) {
    EXPECT_EQ(0, time->GetHour());
    EXPECT_EQ(0, time->GetMinute());
    EXPECT_EQ(0, time->GetSecond());
    EXPECT_EQ(0, time->GetFrame());
  }
  const SWizardPreviewRect n = GetWizardPreviewRect(kResolutionNTSC);
  const SWizardPreviewRect p = GetWizardPreviewRect(kResolutionPAL);
  EXPECT_EQ((std::vector<int32_t>{33, 0, 360, 240}),
            (std::vector<int32_t>{n.left, n.top, n.width, n.height}));
  EXPECT_EQ((std::vector<int32_t>{33, 0, 360, 288}),
            (std::vector<int32_t>{p.left, p.top, p.width, p.height}));
}

}  // namespace
