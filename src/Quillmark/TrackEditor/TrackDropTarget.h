// CTrackDropTarget: what the track module's views make of a drop. A video
// or still asset dropped on a track folder becomes a new track there (a
// still asks which kind, unless the folder's name says it), a track or
// folder moves into the folder, files dropped from the desktop are
// imported and made into tracks by a background task, and an audio or
// sub-picture asset dropped on a track is given to it.
//
// The views call it on the user-interface thread, which is the engine
// thread: the changes are made directly. Its kind question and an "Apply
// to All" answer live as long as the target.
#pragma once

#include "MString.h"

#include <memory>
#include <vector>

class CSelector;
class ooObj;
class OTrack;
class OTrackGroup;

class CTrackDropTarget {
 public:
  CTrackDropTarget();
  virtual ~CTrackDropTarget();
  CTrackDropTarget(const CTrackDropTarget&) = delete;
  CTrackDropTarget& operator=(const CTrackDropTarget&) = delete;

  // A video asset or a still becomes a track in the folder; true when one
  // was made.
  bool DropData(OTrackGroup* folder, ooObj* data);
  bool DropStill(OTrackGroup* folder, ooObj* still);
  // Moves the track or folder into the folder; nothing when either is
  // missing.
  void MoveIntoFolder(OTrackGroup* folder, ooObj* object);
  // Imports the dropped paths (folders expanded) in drop order into
  // tracks of the folder with a background task; returns at once.
  // Nothing without a folder.
  void DropFiles(const std::vector<MString>& dropped, OTrackGroup* folder);
  // True when the track took the asset.
  bool DropAudio(OTrack* track, ooObj* audio);
  bool DropSubPicture(OTrack* track, ooObj* subPicture);

 private:
  std::unique_ptr<CSelector> mSelector;
};
