// The wizard dialog's edits of its track lists and what it shows of a track.
#include "WizardTrackEdits.h"

namespace {

// The 1-based position of the track in the parent's list; 0 when absent.
int32_t PositionIn(CWizardTrack& parent, CWizardTrack* track) {
  CPropertyObject* item = track;
  return parent.FetchIndexOf(&item);
}

}  // namespace

bool MoveWizardTrack(CWizardTrack* track, int32_t step) {
  CWizardTrack* parent = track ? track->GetParentTrack() : nullptr;
  if (!parent || (step != -1 && step != 1)) return false;
  const int32_t position = PositionIn(*parent, track);
  const int32_t neighbour = position + step;
  // The position needs its own test: an absent track has position 0, and a step of +1 would make
  // neighbour 1, which looks valid. With three tracks, the last one moving down gives 4 and is
  // refused.
  if (position == 0 || neighbour < 1 || neighbour > parent->GetCount()) return false;
  CWizardTrack* other = parent->GetTrackAt(neighbour);
  if (!other || other->GetParentTrack() != parent) return false;
  parent->SwapItems(position, neighbour);
  return true;
}

bool DropWizardTrackInList(CWizardTrack* target, CWizardTrack* dragged) {
  if (!target || !dragged || target == dragged) return false;
  CWizardTrack* parent = dragged->GetParentTrack();
  if (!parent || target->GetParentTrack() != parent) return false;
  // The dragged track lands before the target whichever way it came: in A, B, C, dropping A on C
  // gives B, A, C, and dropping C on A gives C, A, B.
  return parent->MoveInFront(dragged, target);
}

bool DropWizardTrackInTree(CWizardTrack* target, CWizardTrack* dragged) {
  // MakeParentOf refuses a target that is the track or lies below it.
  return target && dragged && target->MakeParentOf(dragged);
}

std::vector<track_type_t> GetWizardTrackTypeChoices(int32_t capable) {
  std::vector<track_type_t> choices;
  for (track_type_t type : {kTrackStillMenu, kTrackSlideShow, kTrackStillShow, kTrackVideo}) {
    // Each type is a single bit, so 14 gives slide show, still show and video. Bits outside the
    // four types are ignored, and 0 gives an empty list.
    if (capable & type) choices.push_back(type);
  }
  return choices;
}

EWizardPreviewSource GetWizardPreviewSource(file_type_t type) {
  if (IsWizardVideoSource(type)) return EWizardPreviewSource::kVideoFrame;
  if (IsWizardStillPicture(type)) return EWizardPreviewSource::kStillPicture;
  return EWizardPreviewSource::kNone;
}

CTimecode GetWizardPreviewTime(resolution_t resolution) {
  return CTimecode(0, 0, 0, 0, resolution == kResolutionPAL ? kFrameType25 : kFrameType30);
}

SWizardPreviewRect GetWizardPreviewRect(resolution_t resolution) {
  constexpr int32_t kRight = 393;
  constexpr int32_t kWidth = 360;
  // The left edge is derived as 393 - 360 = 33. The standard changes only the height.
  return {kRight - kWidth, 0, kWidth, resolution == kResolutionPAL ? 288 : 240};
}
