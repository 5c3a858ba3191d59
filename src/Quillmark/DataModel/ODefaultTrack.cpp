// The default track: its image stream and the name it always keeps.
#include "ODefaultTrack.h"

#include "OTrackDataStream.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"

// Adds an owned image stream to the track and makes it the main stream. GetImageStream reaches the
// stream, making it when missing, and the main stream, view child 0 and the property row all go
// through it. Both naming methods ignore the wanted name and answer one fixed text.
ooClassRegistration ODefaultTrack::sClass(kODefaultTrackClassId, kOTrackClassId, "ODefaultTrack",
                                          "Default Track", ODefaultTrack::New);

DM_DEFINE_PERSISTENT(ODefaultTrack, OTrack, kODefaultTrackClassId)

CZuzRecordMember* ODefaultTrack::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODefaultTrack, mImageStream), kODefaultTrackImageStreamId, "Image Stream",
             kOImageStreamClassId);
  return dmFinishMetaClass<OTrack>(sClass, own.Take(), members, classId);
}

OImageStream* ODefaultTrack::GetImageStream() {
  return dmReachPart<OImageStream>(this, mImageStream, kOImageStreamClassId);
}

ODataStream* ODefaultTrack::GetMainStream() { return GetImageStream(); }

ooObj* ODefaultTrack::GetViewChild(int32_t index, int32_t view) {
  switch (index) {
    case 0:
      return GetImageStream();
    case 1:
    case 2:
      // The image stream takes place 0, so the base's children move up by one: index 1 here is
      // child 0 of OTrack, the audio streams.
      return OTrack::GetViewChild(index - 1, view);
    case 3:
      return GetHighlightStream();
    default:
      return nullptr;
  }
}

MString ODefaultTrack::MakeUniqueName(std::u16string_view) { return MString(u"Default Track Attributes"); }

MString ODefaultTrack::UniqueNameIn(std::u16string_view name, CZuzDatabaseBase*) {
  // The database is not asked, so the name stays the same even if another object there already
  // bears it.
  return MakeUniqueName(name);
}

void ODefaultTrack::AddPropertyEntry(CPropertyEntry* group) {
  OTrack::AddPropertyEntry(group);
  if (group) group->AddEntry(GetImageStream(), kODefaultTrackImageStreamId, PropertyKind("obj "), false);
}
