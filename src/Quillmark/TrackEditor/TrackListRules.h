// The rules of the track module's list and of the edit view that holds it,
// kept apart from their widgets: what each object of a track folder is
// called in the "Type" column, which picture and frame colour its item
// gets, the "VOB Size" text of a track, which objects the list shows and
// takes, and which commands the edit view passes on to its shown child.
#pragma once

#include <array>
#include <cstdint>

#include "CommandIds.h"
#include "MString.h"

class ooObj;
class OTrack;

namespace tracklist {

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
inline constexpr std::array<uint32_t, 54> kRoutedCommands = {kCmdAlignBottom,    kCmdAlignLeft,
                                                             kCmdAlignTop,       kCmdAlignRight,
                                                             kCmdUnnamed33007,   kCmdFirstScene,
                                                             kCmdGoDown,         kCmdGoLeft,
                                                             kCmdGoUp,           kCmdGoRight,
                                                             kCmdImportSubtitle, kCmdLastScene,
                                                             kCmdLinkDown,       kCmdLinkLeft,
                                                             kCmdLinkRight,      kCmdLinkUp,
                                                             kCmdNewAngle,       kCmdNewAudioStream,
                                                             kCmdNewButton,      kCmdNewHighlight,
                                                             kCmdNewScene,       kCmdNewSubpictureStream,
                                                             kCmdNewStory,       kCmdNextIFrame,
                                                             kCmdNextScene,      kCmdPreviousIFrame,
                                                             kCmdPreviousScene,  kCmdScreenView,
                                                             kCmdSelectButton,   kCmdShowLeftLink,
                                                             kCmdMakeSameWidth,  kCmdMakeSameHeight,
                                                             kCmdShowAngles,     kCmdShowAudioStreams,
                                                             kCmdShowDownLink,   kCmdShowHighlightStreams,
                                                             kCmdShowMainStream, kCmdShowRightLink,
                                                             kCmdShowStories,    kCmdShowSubpictureStreams,
                                                             kCmdShowUpLink,     kCmdStreamView,
                                                             kCmdSimulation,     kCmdDesignMode,
                                                             kCmdHardDecoder,    kCmdSoftDecoder,
                                                             kCmdDetails,        kCmdLargeIcons,
                                                             kCmdListView,       kCmdSmallIcons,
                                                             kCmdZoomIn,         kCmdZoomOut,
                                                             kCmdAlignHighlight, kCmdImportChapter};
bool IsRoutedCommand(uint32_t id);

}  // namespace tracklist
