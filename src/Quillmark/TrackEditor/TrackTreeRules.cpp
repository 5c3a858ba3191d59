// The track tree's rules: see TrackTreeRules.h.
#include "TrackTreeRules.h"

#include <algorithm>

#include "ODefaultTrack.h"
#include "OElement.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "OVideoTrack.h"
#include "VobThreadSupport.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"

#include "FileSpec.h"

namespace tracktree {

// Decides what the track tree shows, sorts, enables and cleans. Command texts come from this
// table, while enabling depends on the track object, which TrackObjectOf can find from a scene.
// Work on several tracks goes through one list: NewSelectionList makes it, CollectSelectedTracks
// fills it, and CleanListed or AssignPalette walks it. For a new track, TrackKindForFolder turns a
// folder name into a kind, and TrackClassForKind turns the kind into a class id.
const std::array<STreeCommand, 8> kTreeCommands = {{
    {kCmdMultiplexTrack, u"Multiplex Track", u"Multiplex Track to VOB File"},
    {kCmdMultiplexAll, u"Make All VOB", u"Make All VOB"},
    {kCmdNewFolder, u"Create a new folder", u"New Folder"},
    {kCmdNewTrack, u"Create a new track", u"New Track"},
    {kCmdColorPalette, u"Select color palette", u"Color Palette"},
    {kCmdCleanVob, u"Clean Binary", u"Clean Binary"},
    {kCmdCleanAll, u"Clean All", u"Clean All VOB Files"},
    {kCmdVerifyTrack, u"Verify track", u"Verify Track"},
}};

// A plain scan, so the table may be in any order. The pointer leads into the constant table and
// needs no release.
const STreeCommand* FindTreeCommand(uint32_t id) {
  for (const STreeCommand& command : kTreeCommands)
    if (command.id == id) return &command;
  return nullptr;
}

bool IsTreeCommand(uint32_t id) { return FindTreeCommand(id) != nullptr; }

bool IsTreeCommandEnabled(uint32_t id, ooObj* selectedTrackObject) {
  switch (id) {
    case kCmdMultiplexAll:
    case kCmdNewFolder:
    case kCmdNewTrack:
    case kCmdCleanAll:
      return true;
    case kCmdMultiplexTrack:
    case kCmdColorPalette:
    case kCmdCleanVob:
      return selectedTrackObject != nullptr;
    case kCmdVerifyTrack: {
      auto* track = dynamic_cast<OTrack*>(selectedTrackObject);
      // The cast gives null for a folder or for no selection, and the && then keeps the calls from
      // running on it.
      return track && track->IsInstanceOf(kOTrackClassId) && track->IsVideoTrackKind();
    }
    // A command added to kTreeCommands without a case above stays disabled.
    default:
      return false;
  }
}

namespace {

// The picture table, tried in this order (a still-menu track is a still
// show too).
constexpr struct {
  int32_t classId;
  int32_t image;
} kTreeImages[] = {
    {kOTrackGroupClassId, 0},     {kOVideoTrackClassId, 1},     {kOStillMenuTrackClassId, 4},
    {kOStillShowTrackClassId, 2}, {kOSlideShowTrackClassId, 3}, {kOSceneClassId, 5},
    {kODefaultTrackClassId, 6},
};

// The kinds in sort order.
constexpr int32_t kTreeSortKinds[] = {kOTrackGroupClassId, kOVideoTrackClassId, kOStillMenuTrackClassId,
                                      kOSlideShowTrackClassId, kOStillShowTrackClassId};

// The rank is the index of the first matching kind, from 0 for a folder to 4 for a still show.
// Still menu must stay ahead of still show in the array, or a menu would rank as a still show.
int32_t TreeSortRank(ooObj* object) {
  for (int32_t rank = 0; rank < int32_t(std::size(kTreeSortKinds)); ++rank)
    if (object->IsInstanceOf(kTreeSortKinds[rank])) return rank;
  return -1;
}

std::u16string TreeNameOf(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  if (!element) return {};
  char16_t buffer[256] = {};
  // The returned string holds its own copy of the characters, so it outlives the local buffer.
  // Null and objects that are not elements end up with an empty name above.
  return element->GetName(buffer);
}

void TreeRemoveFile(const MString& path) {
  if (!path.IsEmpty()) vobthread::RemoveFile(path);
}

}  // namespace

int32_t TreeImage(ooObj* object) {
  if (!object) return 0;
  for (const auto& entry : kTreeImages)
    if (object->IsInstanceOf(entry.classId)) return entry.image;
  return 0;
}

ooObj* TrackObjectOf(ooObj* object) {
  if (!object || object->IsInstanceOf(kOTrackAbstractClassId)) return object;
  return object->FindParentOfClass(kOTrackAbstractClassId);
}

OTrackGroup* FolderOf(ooObj* trackObject) {
  if (!trackObject) return nullptr;
  // A folder answers with itself, not with the folder around it; only other objects climb to a
  // parent.
  if (auto* folder = dynamic_cast<OTrackGroup*>(trackObject)) return folder;
  return dynamic_cast<OTrackGroup*>(trackObject->FindParentOfClass(kOTrackGroupClassId));
}

bool CanSortBy(ooObj* object, std::u16string_view key) {
  return object && object->IsInstanceOf(kOTrackGroupClassId) && (key == kSortType || key == kSortName);
}

int32_t CompareNames(ooObj* first, ooObj* second) {
  const std::u16string a = TreeNameOf(first);
  const std::u16string b = TreeNameOf(second);
  // Two empty names pass this test and reach the comparison below, which gives 1.
  if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
  // Upper and lower case count as different: "Zoo" comes before "apple", because Z has the smaller
  // code unit. The result is never 0, so a caller cannot use it to detect equal names.
  return a.compare(b) < 0 ? -1 : 1;
}

int32_t CompareTypes(ooObj* first, ooObj* second) {
  if (!first || !second || !first->IsInstanceOf(kOTrackAbstractClassId) ||
      !second->IsInstanceOf(kOTrackAbstractClassId))
    return -1;
  const int32_t a = TreeSortRank(first);
  const int32_t b = TreeSortRank(second);
  if (a < 0 || b < 0) return -1;
  // Names matter only within one kind: a video track "B" (rank 1) still sorts ahead of a still
  // menu "A" (rank 2).
  if (a == b) return CompareNames(first, second);
  return a < b ? -1 : 1;
}

int32_t CompareSceneTimes(ooObj* first, ooObj* second) {
  auto* a = dynamic_cast<OSceneAbstract*>(first);
  auto* b = dynamic_cast<OSceneAbstract*>(second);
  if (!a || !b) return -1;
  return a->GetSceneTime() < b->GetSceneTime() ? -1 : 1;
}

ooList* NewSelectionList() {
  ooList* list = ooObj::NewFlatList();
  // The list may be null, which the functions below that take a list treat as nothing to do.
  if (list) list->SetListClassId(kListByObjectID);
  return list;
}

void CollectSelectedTracks(const std::vector<ooObj*>& selected, ooList* list) {
  if (!list) return;
  // The old contents go first, so one list can serve one selection after another.
  list->RemoveAll();
  for (ooObj* object : selected) {
    if (!object) continue;
    if (auto* folder = dynamic_cast<OTrackGroup*>(object)) {
      folder->CollectTracks(list);
    } else if (!list->Contains(object)) {
      // A scene is added as itself, not as its track. CleanListed then passes over it, while
      // AssignPalette goes on to the track it belongs to.
      list->Add(object, false);
    }
  }
}

void CleanTrack(OTrack* track) {
  if (!track) return;
  // The flag is cleared before any file goes, so even if a deletion fails the track no longer
  // counts as multiplexed.
  track->SetMultiplexed(false);
  MFileSpecWin vob;
  track->GetVobFileSpec(vob);
  TreeRemoveFile(vob.GetFilePath());
  MFileSpecWin vof;
  track->GetVofFileSpec(vof);
  TreeRemoveFile(vof.GetFilePath());
  MString outList;
  track->GetOltFileName(outList);
  TreeRemoveFile(outList);
}

void CleanListed(ooList* list) {
  const int32_t count = list ? list->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    ooObj* object = list->GetObjectAt(i);
    if (object && object->IsInstanceOf(kOTrackClassId)) CleanTrack(dynamic_cast<OTrack*>(object));
  }
}

void CleanAllButDefaults(ooIterator* tracks) {
  // The walk starts where the iterator stands, so the caller must hand it over at its first track
  // to have them all cleaned.
  for (ooObj* found = ooIterator::SafeCurrent(tracks); found; found = ooIterator::SafeNext(tracks))
    if (found->IsInstanceOf(kOTrackClassId) && !found->IsInstanceOf(kODefaultTrackClassId))
      CleanTrack(dynamic_cast<OTrack*>(found));
}

OTrack* PaletteTrackOf(ooObj* object) {
  if (!object) return nullptr;
  if (object->IsInstanceOf(kOTrackClassId)) return dynamic_cast<OTrack*>(object);
  if (auto* scene = dynamic_cast<OSceneAbstract*>(object);
      scene && object->IsInstanceOf(kOSceneAbstractClassId))
    return dynamic_cast<OTrack*>(scene->GetTrack());
  return nullptr;
}

void AssignPalette(ooList* list, OColorPalette* palette) {
  const int32_t count = list ? list->GetCount() : 0;
  // One collected scene is enough to change every scene of its track. Several scenes of one track
  // repeat the same assignment with the same palette.
  for (int32_t i = 0; i < count; ++i)
    if (OTrack* track = PaletteTrackOf(list->GetObjectAt(i))) track->SetColorPaletteOfScenes(palette);
}

MString TrackKindForFolder(std::u16string_view folderName) {
  static constexpr struct {
    std::u16string_view folder;
    const char16_t* kind;
  } kFolderKinds[] = {
      {u"Videos", u"Video"},           {u"Still shows", u"Still show"}, {u"Still Shows", u"Still show"},
      {u"Slide shows", u"Slide show"}, {u"Slide Shows", u"Slide show"}, {u"Still menus", u"Still Menu"},
      {u"Still Menus", u"Still Menu"},
  };
  // The match is exact and case-sensitive: "Still shows" and "Still Shows" are both in the table,
  // but "still shows" gives the empty string.
  for (const auto& entry : kFolderKinds)
    if (entry.folder == folderName) return MString(entry.kind);
  return MString();
}

// The spellings must match kTrackKinds and the folder table to the letter, including the capital M
// of "Still Menu". A folder named "Slide Shows" gives "Slide show", which gives
// kOSlideShowTrackClassId here.
int32_t TrackClassForKind(std::u16string_view kind) {
  if (kind == std::u16string_view(u"Video")) return kOVideoTrackClassId;
  if (kind == std::u16string_view(u"Still show")) return kOStillShowTrackClassId;
  if (kind == std::u16string_view(u"Slide show")) return kOSlideShowTrackClassId;
  if (kind == std::u16string_view(u"Still Menu")) return kOStillMenuTrackClassId;
  return 0;
}

}  // namespace tracktree
