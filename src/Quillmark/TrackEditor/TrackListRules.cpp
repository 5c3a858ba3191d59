// The track list's and the track edit view's rules: see TrackListRules.h.
#include "TrackListRules.h"

#include <algorithm>

#include "ODefaultTrack.h"
#include "OStill.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

namespace tracklist {

namespace {

// The kinds of the table, the most derived first (a still-menu track is a
// still-show track too).
struct STrackListKind {
  int32_t classId;
  const char16_t* type;
  int32_t image;
};

constexpr STrackListKind kTrackListKinds[] = {
    {kODefaultTrackClassId, u"Default", kImageDefault},
    {kOStillMenuTrackClassId, u"Menu", kImageMenu},
    {kOSlideShowTrackClassId, u"Slide Show", kImageSlideShow},
    {kOStillShowTrackClassId, u"Still Show", kImageStillShow},
    {kOVideoTrackClassId, u"Video", kImageVideo},
    {kOTrackGroupClassId, u"Folder", kImageFolder},
};

const STrackListKind* TrackListKindOf(ooObj* object) {
  if (!object) return nullptr;
  for (const STrackListKind& kind : kTrackListKinds)
    if (object->IsInstanceOf(kind.classId)) return &kind;
  return nullptr;
}

}  // namespace

const char16_t* TypeText(ooObj* object) {
  const STrackListKind* kind = TrackListKindOf(object);
  return kind ? kind->type : u"Error";
}

int32_t ImageIndex(ooObj* object) {
  const STrackListKind* kind = TrackListKindOf(object);
  // The folder picture doubles as the fallback, so an object whose type reads "Error" still gets a
  // valid index, 0.
  return kind ? kind->image : kImageFolder;
}

void BorderColor(ooObj* object, uint8_t& red, uint8_t& green, uint8_t& blue) {
  // Null fails both class tests and so takes the last colour instead of being refused.
  if (object && object->IsInstanceOf(kOVideoTrackClassId)) {
    red = green = blue = 63;
  } else if (object && object->IsInstanceOf(kOStillMenuTrackClassId)) {
    red = 255, green = 0, blue = 255;
  } else {
    red = 0, green = 255, blue = 255;
  }
}

MString VobSizeText(OTrack* track) {
  MString text;
  if (!track) return text;
  // The division drops the remainder and the + 1 keeps a small track from showing 0: a data size
  // of 999 gives 1, and 4700500 gives 4701.
  const int32_t megabytes = track->GetDataSize() / 1000 + 1;
  text.Format(track->IsMultiplexed() ? u"%d MB" : u"%d MB  *", megabytes);
  return text;
}

bool IsListed(ooObj* object) { return object && !object->IsInstanceOf(kODefaultTrackClassId); }

bool AddToFolder(ooObj* parent, ooObj* child) {
  auto* folder = dynamic_cast<OTrackGroup*>(parent);
  // Both sides are tested before the list is touched, so a refused pair leaves the folder as it
  // was.
  if (!folder || !child || !child->IsInstanceOf(kOTrackAbstractClassId)) return false;
  folder->AddTrack(child);
  return true;
}

// Compares exact class ids, unlike the IsInstanceOf tests above: a class derived from one of these
// gives 0 until it has a case of its own.
int32_t DropOperation(int32_t classId) {
  switch (classId) {
    case kOStillClassId:
    case kOYuvStillClassId:
    case kOMpiStillClassId:
    case kOVideoClassId:
      return 1;
    case kOTrackGroupClassId:
    case kOVideoTrackClassId:
    case kOStillShowTrackClassId:
    case kOStillMenuTrackClassId:
    case kOSlideShowTrackClassId:
      return 2;
    default:
      return 0;
  }
}

// Looked up by binary search.
static_assert(std::is_sorted(kRoutedCommands.begin(), kRoutedCommands.end()));

// The search is right only while the ids ascend, which the assertion above enforces at compile
// time. A new id must go in at its place and the array size must grow with it. A size left too
// large also stops the build, because the unfilled zeros at the end break the order.
bool IsRoutedCommand(uint32_t id) {
  return std::binary_search(kRoutedCommands.begin(), kRoutedCommands.end(), id);
}

}  // namespace tracklist
