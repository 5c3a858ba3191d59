// The rules of the track module's list and of the edit view that holds it,
// kept apart from their widgets: what each object of a track folder is
// called in the "Type" column, which picture and frame colour its item
// gets, the "VOB Size" text of a track, which objects the list shows and
// takes, and which commands the edit view passes on to its shown child.
#pragma once

#include <array>
#include <cstdint>

#include "MString.h"

class ooObj;
class OTrack;

namespace tracklist {

// The list's view-style commands.
enum : uint32_t {
  kCmdMakeVob = 33030,
  kCmdCleanVob = 33108,
  kCmdDetails = 33133,
  kCmdLargeIcons = 33134,
  kCmdListView = 33135,
  kCmdSmallIcons = 33137,
};

// The list's pictures, in the order of the image strips.
enum : int32_t {
  kImageFolder = 0,
  kImageVideo = 1,
  kImageStillShow = 2,
  kImageSlideShow = 3,
  kImageMenu = 4,
  kImageDefault = 6,
};

// "Folder", "Video", "Still Show", "Slide Show", "Menu", "Default", or
// "Error" for anything else (also none).
const char16_t* TypeText(ooObj* object);
// The picture of the object's kind; kImageFolder for anything else.
int32_t ImageIndex(ooObj* object);
// The frame of an item's picture: (63, 63, 63) for a video track,
// (255, 0, 255) for a still-menu track, (0, 255, 255) otherwise.
void BorderColor(ooObj* object, uint8_t& red, uint8_t& green, uint8_t& blue);
// The size estimate in megabytes (kilobytes / 1000 + 1): "%d MB" once the
// track is multiplexed and its VOB exists, "%d MB  *" while it is an
// estimate. Empty for no track.
MString VobSizeText(OTrack* track);

// A default track is never listed; anything else (not null) is.
bool IsListed(ooObj* object);
// A track or folder appended to a folder's Tracks list; false (nothing
// done) for any other parent or child.
bool AddToFolder(ooObj* parent, ooObj* child);
// The drop operation offered for a dragged class: 1 (copy) for video and
// still assets, 2 (move) for folders and tracks of the listed kinds, 0
// otherwise.
int32_t DropOperation(int32_t classId);

// The commands the edit view passes on to its shown child, in id order.
inline constexpr std::array<uint32_t, 54> kRoutedCommands = {
    33000, 33001, 33002, 33003, 33007, 33012, 33013, 33014, 33015, 33016, 33020, 33021, 33022, 33024,
    33026, 33028, 33035, 33036, 33038, 33044, 33048, 33050, 33051, 33055, 33056, 33062, 33063, 33068,
    33102, 33110, 33111, 33112, 33113, 33114, 33115, 33116, 33118, 33119, 33120, 33121, 33122, 33123,
    33127, 33128, 33129, 33130, 33133, 33134, 33135, 33137, 33142, 33144, 33323, 33422};
bool IsRoutedCommand(uint32_t id);

}  // namespace tracklist
