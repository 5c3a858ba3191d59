// The edits the loop and branch wizard dialog makes to its track lists, and
// what it shows of a track, as rules without windows: moving a track up or
// down among its siblings, dropping a dragged track on another in a list or
// a tree, the track types the type list offers, and where the preview
// picture of a track comes from and where it is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "Duration.h"
#include "QuillmarkFileType.h"
#include "Timecode.h"
#include "WizardTrack.h"

// Swaps the track with its neighbour in its parent's list: the one above
// (step -1) or below (step +1). False, and nothing moves, for a track
// without a parent, the top track moving up and the last moving down.
bool MoveWizardTrack(CWizardTrack* track, int32_t step);

// A track dragged onto another in a list: moved in front of the target when
// both are children of the same parent; false otherwise.
bool DropWizardTrackInList(CWizardTrack* target, CWizardTrack* dragged);

// A track dragged onto another in a tree: the target becomes its parent,
// unless the target lies below the dragged track (or is the track itself).
bool DropWizardTrackInTree(CWizardTrack* target, CWizardTrack* dragged);

// The types a set of capable types (bits of track_type_t) offers, in the
// order of the type list: still menu, slide show, still show, video.
std::vector<track_type_t> GetWizardTrackTypeChoices(int32_t capable);

// Where the preview of a track's video file comes from.
enum class EWizardPreviewSource {
  kNone,          // no picture: the rectangle is framed
  kVideoFrame,    // the first frame of a video source (types 1, 2, 4)
  kStillPicture,  // the picture file itself (types 7 to 12 and 14)
};
EWizardPreviewSource GetWizardPreviewSource(file_type_t type);

// The time of the frame a video preview shows: 00:00:00:00 at 25 frames a
// second for PAL, else 30.
CTimecode GetWizardPreviewTime(resolution_t resolution);

// The preview rectangle in the editor panel: 360 pixels wide, 240 (NTSC)
// or 288 (PAL) high, its right edge at x 393 and its top at 0.
struct SWizardPreviewRect {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};
SWizardPreviewRect GetWizardPreviewRect(resolution_t resolution);
