// The rules of the track module's tree, kept apart from its widget: the
// picture of each item, the two sorts of a folder and the order of a
// track's scenes, what the tree's commands are called and when they are
// enabled, the selection they work on (tracks collected once each, in
// object ID order), cleaning a track's made files, the palette given to the
// scenes of the collected tracks, and the kind and class of a new track.
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "CommandIds.h"
#include "MString.h"

class ooIterator;
class ooList;
class ooObj;
class OColorPalette;
class OTrack;
class OTrackGroup;

namespace tracktree {

// One command of the tree: its id, the status-bar text and the tool tip.
struct STreeCommand {
  uint32_t id;
  const char16_t* status;
  const char16_t* tip;
};
extern const std::array<STreeCommand, 8> kTreeCommands;
// The command of the id; null for an id the tree does not carry.
const STreeCommand* FindTreeCommand(uint32_t id);
bool IsTreeCommand(uint32_t id);
// Multiplex All, New Folder, New Track and Clean All are always enabled;
// Multiplex Track, Color Palette and Clean VOB when a track object is
// selected; Verify Track when that object is a video track. Every other id
// is disabled.
bool IsTreeCommandEnabled(uint32_t id, ooObj* selectedTrackObject);

// The item picture of the object's kind in the tree's image strip 566:
// folder 0, video 1, still show 2, slide show 3, still menu 4, scene 5,
// default track 6, anything else 0.
inline constexpr int32_t kTreeImageStrip = 566;
int32_t TreeImage(ooObj* object);

// The track or folder the object is or lies in (a scene's track); null
// for none.
ooObj* TrackObjectOf(ooObj* object);
// The folder the track object is or lies in; null for none.
OTrackGroup* FolderOf(ooObj* trackObject);

// The sort keys of a folder.
inline constexpr std::u16string_view kSortType = u"Type";
inline constexpr std::u16string_view kSortName = u"Name";
// Whether the object's children may be sorted by the key: a folder by
// "Type" or "Name".
bool CanSortBy(ooObj* object, std::u16string_view key);
// An empty name first, else code-unit order of the names; -1 when the
// first is smaller, else 1 (equal names too).
int32_t CompareNames(ooObj* first, ooObj* second);
// Folders, video, still-menu, slide-show and still-show tracks in this
// order, one kind by name; any pair that is not two of these kinds is -1.
int32_t CompareTypes(ooObj* first, ooObj* second);
// Scenes by their time: -1 when the first is earlier, else 1; -1 for a
// pair that is not two scenes.
int32_t CompareSceneTimes(ooObj* first, ooObj* second);

// A new in-memory list in object ID order (each object once), held for
// the calling thread and never stored; the caller lets it go.
ooList* NewSelectionList();
// Empties the list and adds the objects: a folder adds every track below
// it, anything else itself, each once.
void CollectSelectedTracks(const std::vector<ooObj*>& selected, ooList* list);

// The track's Multiplexed flag cleared and its VOB, VOB information and
// out-list files deleted; files that are missing or stay are passed over.
void CleanTrack(OTrack* track);
// CleanTrack for every track the list holds, in list order; other objects
// are skipped.
void CleanListed(ooList* list);
// CleanTrack for every track the iterator yields but default tracks.
void CleanAllButDefaults(ooIterator* tracks);

// The track whose palette a collected object stands for: a track itself,
// a scene's track; null for anything else.
OTrack* PaletteTrackOf(ooObj* object);
// The palette given to every scene of each collected object's track, in
// list order.
void AssignPalette(ooList* list, OColorPalette* palette);

// The kind of track a folder of that name makes ("Video", "Still show",
// "Slide show", "Still Menu"); empty for a name the table does not hold.
MString TrackKindForFolder(std::u16string_view folderName);
// The kinds offered by the selector, the first preset.
inline constexpr std::array<const char16_t*, 4> kTrackKinds = {u"Video", u"Still show", u"Slide show",
                                                               u"Still Menu"};
// The class of the kind; 0 for an unknown kind.
int32_t TrackClassForKind(std::u16string_view kind);

}  // namespace tracktree
