// OTrackGroup (181): a track folder, holding tracks and sub-folders in the
// order they were added (its Tracks list). The project root owns the root
// folder, "Tracks".
#pragma once

#include "OTrack.h"

#include <cstdint>
#include <string_view>

class CZuzDatabaseBase;
class ooList;

inline constexpr int32_t kOTrackGroupClassId = 181;

inline constexpr uint32_t kOTrackGroupTracksId = 0x20C046B5;

class OTrackGroup : public OTrackAbstract {
  DM_PERSISTENT_CLASS(OTrackGroup);

 public:
  // The Tracks list: elements of class 180, in the order of adding,
  // pasting allowed.
  void InitNew() override;

  // The project's root folder, "Tracks": made, named and committed on the
  // engine thread by the project root when missing (the project's open
  // and set-up step makes it first); held.
  static OTrackGroup* GetRoot(CZuzDatabaseBase* database);

  // The Tracks list (made when missing).
  ooOrderedList* GetTrackList();
  // A new iterator over the Tracks list, which the caller deletes; null
  // without a list.
  ooIterator* NewTrackIterator(ooKey* key, bool forward, int32_t start);
  // Appends a track or folder to the Tracks list (it joins the folder's
  // database).
  void AddTrack(ooObj* object);
  // Takes the object out of the Tracks list to the trash.
  void RemoveTrack(ooObj* object);
  // A new folder, appended, then named (made unique in the database);
  // held.
  OTrackGroup* AddFolder(std::u16string_view name);
  // Appends every track below the folder, depth first, once each; folders
  // are walked, never appended.
  void CollectTracks(ooList* tracks);
  // Moves a track or folder here from the folder that holds it (nothing
  // is trashed or re-inserted). Nothing for this folder or one of its
  // ancestors, for an object in no folder or one already here.
  void MoveInto(ooObj* object);

  // Whether the track may leave this folder: always from a sub-folder;
  // from the root folder anything but the default track.
  virtual bool CanRemoveTrack(ooObj* track);
  // After a track left through RemoveChild: nothing here.
  virtual void OnTrackRemoved(ooObj* track);

  // A track leaves when CanRemoveTrack allows; a sub-folder is emptied
  // child by child from its last, each through its own removal, and leaves
  // when all went (else an error naming it, and it stays with what is
  // left). Both go to the trash; anything else stays.
  bool RemoveChild(ooObj* child) override;
  // A folder (181) or a video, still-show, still-menu or slide-show track
  // (183, 185 to 187), with its defaults, appended; held. Null for any
  // other class.
  ooObj* CreateChild(int32_t classId) override;
  // A folder named "Tracks" keeps that name; others as every element.
  MString MakeUniqueName(std::u16string_view name) override;
  // The Name, then the Tracks list.
  void AddPropertyEntry(CPropertyEntry* group) override;

 private:
  TZuzIDSwizzler<ooObj> mTracks;
};
