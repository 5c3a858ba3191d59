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

  // The project's root folder (made on first use by the root).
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
  // A new folder of that name (made unique), appended; held.
  OTrackGroup* AddFolder(std::u16string_view name);
  // Appends every track below the folder, depth first, once each; folders
  // are walked, never appended.
  void CollectTracks(ooList* tracks);

  // PENDING: Tracks V (removal from a folder).
  virtual bool CanRemoveTrack(ooObj* track);
  virtual void OnTrackRemoved(ooObj* track);

  // PENDING: Tracks V (children, names and rows).
  bool RemoveChild(ooObj* child) override;
  ooObj* CreateChild(int32_t classId) override;
  MString MakeUniqueName(std::u16string_view name) override;
  void AddPropertyEntry(CPropertyEntry* group) override;

 private:
  TZuzIDSwizzler<ooObj> mTracks;
};
