// The rows a video track adds to a track's: the Divx switch and its
// interval (editable only while Divx is on), the main video stream and
// the angle and story lists.
#include "OVideoTrack.h"

#include "OVideoStream.h"

#include "ooList.h"

#include "PropertyEntry.h"

// Answers reads, writes, edit checks and show checks by property id, settling the two Divx ids
// here and passing every other id on to OTrack. Values travel through untyped pointers, so the
// caller's buffer must fit the id: one byte for the switch, an unsigned 16-bit number for the
// interval. Writes use the track's own setters, so switching Divx on can change the interval too.
bool OVideoTrack::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOVideoTrackDivxId:
      *static_cast<uint8_t*>(value) = mDivx;
      return true;
    case kOVideoTrackDivxIntervalId:
      *static_cast<uint16_t*>(value) = GetDivxInterval();
      return true;
    default:
      return OTrack::GetPropertyValue(entry, id, value);
  }
}

bool OVideoTrack::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOVideoTrackDivxId:
      return SetDivx(*static_cast<const uint8_t*>(value));
    case kOVideoTrackDivxIntervalId:
      // A written 0 or 1 does not take effect, as SetDivxInterval puts the current interval in its
      // place.
      return SetDivxInterval(*static_cast<const uint16_t*>(value));
    default:
      return OTrack::SetPropertyValue(entry, id, value);
  }
}

bool OVideoTrack::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOVideoTrackDivxId:
      return true;
    case kOVideoTrackDivxIntervalId:
      return GetDivx();
    default:
      return OTrack::CanModify(entry, id);
  }
}

bool OVideoTrack::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id == kOVideoTrackDivxId || id == kOVideoTrackDivxIntervalId || OTrack::CanShow(entry, id);
}

void OVideoTrack::AddPropertyEntry(CPropertyEntry* group) {
  // The base rows come first, so the Divx rows follow them.
  OTrack::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOVideoTrackDivxId, PropertyKind("bool"), false);
  group->AddEntry(this, kOVideoTrackDivxIntervalId, PropertyKind("usht"), false);
  // These three entries are bound to the stream or list object itself, not to the track as the two
  // above are.
  group->AddEntry(GetMainVideoStream(), kOVideoTrackVideoStreamId, PropertyKind("list"), false);
  group->AddEntry(GetAngleList(), kOVideoTrackAnglesId, PropertyKind("list"), false);
  group->AddEntry(GetStoryList(), kOVideoTrackStoriesId, PropertyKind("list"), false);
}

void OVideoTrack::AddEnum(CPropertyEntry* entry) { OTrack::AddEnum(entry); }
