// Track streams, image, web, audio, sub-picture and highlight streams:
// member tables, the plays each kind makes and its stored values; what
// every track stream checks of its data and plays, and its times.
#include "OTrackDataStream.h"

#include "OData.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmText.h"

#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <iterator>
#include <memory>
#include <vector>

// Gives the streams of a track their shared rules, and lists the stored members of the image, web,
// audio, sub-picture and highlight kinds. A stream keeps no link to its track: it looks up its
// parents on each request for format, times or bounds. CheckData tests a data object and moves its
// time from the track's time line into the data of an enclosing story or angle play. CheckPlay
// then limits where a play may start, using the span from GetValidDuration. Adding or removing a
// play clears the track's multiplexed state.
ooClassRegistration OTrackDataStream::sClass(kOTrackDataStreamClassId, kODataStreamClassId,
                                             "OTrackDataStream", "Track Data Stream", OTrackDataStream::New);
ooClassRegistration OImageStream::sClass(kOImageStreamClassId, kOTrackDataStreamClassId, "OImageStream",
                                         "Image Stream", OImageStream::New);
ooClassRegistration OWebStream::sClass(kOWebStreamClassId, kOTrackDataStreamClassId, "OWebStream",
                                       "Web Stream", OWebStream::New);
ooClassRegistration OAudioStream::sClass(kOAudioStreamClassId, kOTrackDataStreamClassId, "OAudioStream",
                                         "Audio Stream", OAudioStream::New);
ooClassRegistration OSubPicStream::sClass(kOSubPicStreamClassId, kOTrackDataStreamClassId, "OSubPicStream",
                                          "Sub-Picture Stream", OSubPicStream::New);
ooClassRegistration OHighlightStream::sClass(kOHighlightStreamClassId, kOTrackDataStreamClassId,
                                             "OHighlightStream", "Highlight Stream", OHighlightStream::New);

// The base named here for each class is also the one in its registration above and in its
// dmFinishMetaClass call below, so a change of base has to be made in all of them together.
DM_DEFINE_PERSISTENT(OTrackDataStream, ODataStream, kOTrackDataStreamClassId)
DM_DEFINE_PERSISTENT(OImageStream, OTrackDataStream, kOImageStreamClassId)
DM_DEFINE_PERSISTENT(OWebStream, OTrackDataStream, kOWebStreamClassId)
DM_DEFINE_PERSISTENT(OAudioStream, OTrackDataStream, kOAudioStreamClassId)
DM_DEFINE_PERSISTENT(OSubPicStream, OTrackDataStream, kOSubPicStreamClassId)
DM_DEFINE_PERSISTENT(OHighlightStream, OTrackDataStream, kOHighlightStreamClassId)

// ---- track data stream ---------------------------------------------------------------------------

CZuzRecordMember* OTrackDataStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The member is recorded by its offset in the object and by its id. The same id marks the change
  // in SetStreamNumber and selects the property row further down.
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OTrackDataStream, mStreamNumber), kOStreamNumberId,
            "Stream Number");
  return dmFinishMetaClass<ODataStream>(sClass, own.Take(), members, classId);
}

// The cast gives null when there is no track above, and the callers here test for that. Unlike
// GetVideoPlay, this returns the track without a hold.
OTrack* OTrackDataStream::GetTrack() { return dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId)); }

bool OTrackDataStream::SetStreamNumber(int16_t number) {
  // ValidateStreamNumber runs before the setter is entered, so a derived class can replace the
  // number and it is the replaced one that gets stored.
  return dmSetNumber(this, mStreamNumber, ValidateStreamNumber(number), kOStreamNumberId,
                     [this] { OnStreamNumberChanged(); });
}

// These are neutral defaults for derived streams to override: the number passes unchanged, the
// change hook does nothing and the size is 0.
int16_t OTrackDataStream::ValidateStreamNumber(int16_t number) { return number; }
void OTrackDataStream::OnStreamNumberChanged() {}
int32_t OTrackDataStream::GetDataSize() { return 0; }
void OTrackDataStream::UpdateForScene(OScene*) {}

OVideoPlay* OTrackDataStream::GetVideoPlay() {
  // The nearest enclosing play wins over the track's main one, because a stream inside a story or
  // angle is bounded by that play and not by the whole track. Both ways out go through Hold, so a
  // caller can treat the result alike.
  if (auto* play = dynamic_cast<OVideoPlay*>(FindParentOfClass(kOVideoPlayClassId)))
    return static_cast<OVideoPlay*>(ooObjectHolder::Hold(play));
  OTrack* track = GetTrack();
  OVideoPlay* main = track ? track->GetMainVideoPlay() : nullptr;
  return main ? static_cast<OVideoPlay*>(ooObjectHolder::Hold(main)) : nullptr;
}

bool OTrackDataStream::GetValidDuration(CDuration& duration) {
  if (OVideoPlay* video = GetVideoPlay()) {
    // A bounding play without data ends the search; the track's span is not tried instead.
    // CheckPlay reads false as "no limit", so plays may then start anywhere.
    if (!video->GetData()) return false;
    duration = video->GetVideoDurationRecord();
    // The start is restated in the data's own timecode. With a play start of 10 seconds and a data
    // start of 1:00:00, the span starts at 1:00:10.
    duration.SetStartTime(video->GetStartTime() + video->GetDataStartTime());
    return true;
  }
  OTrack* track = GetTrack();
  // The track's span is its main stream's: that stream has no bound of
  // its own here.
  if (!track || track->GetMainStream() == this) return false;
  return track->GetTrackDuration(duration);
}

// ---- the track's format and times --------------------------------------------------------------

resolution_t OTrackDataStream::GetResolution() {
  // Nothing is cached here, so a stream moved to another track answers with that track's format at
  // once. The drop type and drop origin below work the same way.
  OTrack* track = GetTrack();
  return track ? resolution_t(track->GetResolution()) : ODataStream::GetResolution();
}

drop_nondrop_t OTrackDataStream::GetDropType() {
  OTrack* track = GetTrack();
  return track ? drop_nondrop_t(track->GetDropType()) : ODataStream::GetDropType();
}

CTimecode OTrackDataStream::GetDropOrigin() {
  OTrack* track = GetTrack();
  return track ? track->GetDataStartTime() : ODataStream::GetDropOrigin();
}

namespace {

// The story or angle play whose own streams hold the stream, when it has
// data; null otherwise.
OPlayReference* EnclosingAlternativePlay(ooObj* stream) {
  // A play without data counts as no play at all, so the conversions that rely on this leave times
  // unchanged.
  auto* play = dynamic_cast<OPlayReference*>(stream->FindParentOfClass(kOAlternativeVideoPlayClassId));
  return play && play->GetData() ? play : nullptr;
}

// From the track's time line to the enclosing play's data: t - S + I + T.
CTimecode IntoPlayData(OPlayReference* play, const CTimecode& time) {
  return (time - play->GetStartTimeToVideo()) + play->GetStartTime() + play->GetDataStartTime();
}

}  // namespace

CTimecode OTrackDataStream::ToVideoTime(const CTimecode& time) {
  OPlayReference* play = EnclosingAlternativePlay(this);
  // A time before the play has no counterpart in its data and comes back as it was. The result is
  // therefore in data time only from the play's start onward.
  if (!play || time < play->GetStartTimeToVideo()) return time;
  return IntoPlayData(play, time);
}

CTimecode OTrackDataStream::ToTrackTime(const CTimecode& time) {
  OPlayReference* play = EnclosingAlternativePlay(this);
  if (!play) return time;
  // This undoes IntoPlayData term by term: 115 + 40 - 5 - 100 = 50. It has no test for times
  // before the play, so it reverses ToVideoTime only for times at or after the play's start.
  return ((time + play->GetStartTimeToVideo()) - play->GetStartTime()) - play->GetDataStartTime();
}

// ---- plays in and out --------------------------------------------------------------------------------

bool OTrackDataStream::CheckData(ooObj* data, CTimecode& time) {
  // The base may adjust the time, which it gets by reference, so the conversion below has to come
  // after it and work on its result.
  if (!ODataFile::CanBePlaced(data, this) || !ODataStream::CheckData(data, time)) return false;
  // This writes to the caller's variable, which keeps the converted time even when the resolution
  // test below refuses the data.
  if (OPlayReference* play = EnclosingAlternativePlay(this)) time = IntoPlayData(play, time);
  OTrack* track = GetTrack();
  ODataFace* face = ooFaceOf<ODataFace>(data, kODataFileClassId);
  // The resolutions are compared only when both sides can answer. A track still at kResolutionNone
  // accepts either format, and data without an ODataFace is not tested.
  if (track && face && track->GetResolution() != kResolutionNone &&
      int32_t(face->GetResolution()) != track->GetResolution()) {
    CMessageAction::Error(this, u"Resolution type(NTSC/PAL) are different between Track and Data.");
    return false;
  }
  return true;
}

bool OTrackDataStream::CheckPlay(OPlayReference* play) {
  if (!ODataStream::CheckPlay(play)) return false;
  CDuration valid;
  // No valid span means no limit, not a refusal.
  if (!GetValidDuration(valid)) return true;
  const CTimecode start = play->GetStartTimeToVideo();
  // Only the start is tested, so a play may run on past the end of the span. For a span from 10 to
  // 20, a start at 20 passes and a later one is refused.
  if (start < valid.GetStartTime() || start > valid.GetEndTime()) {
    CMessageAction::Error(nullptr, u"Cannot add data outside the valid video duration.");
    return false;
  }
  return true;
}

void OTrackDataStream::PlayAdded(OPlayReference* play) {
  ODataStream::PlayAdded(play);
  // The flag is cleared after the base has dealt with the play, and a stream outside a track has
  // nothing to clear.
  if (OTrack* track = GetTrack()) track->SetMultiplexed(false);
}

void OTrackDataStream::PlayRemoved(OPlayReference* play) {
  ODataStream::PlayRemoved(play);
  if (OTrack* track = GetTrack()) track->SetMultiplexed(false);
}

OPlayReference* OTrackDataStream::GetPlayAt(const CTimecode& time) {
  // Here even a time that lies on no play finds the first one, as the base's search by time is
  // skipped.
  if (FindParentOfClass(kOStillMenuTrackClassId)) return GetFirstPlay();
  return ODataStream::GetPlayAt(time);
}

// ---- the Stream Number row --------------------------------------------------------------------------

bool OTrackDataStream::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The value pointer must refer to an int16_t, both here and in SetPropertyValue; other ids go to
  // the base with their own types.
  if (id != kOStreamNumberId) return ODataStream::GetPropertyValue(entry, id, value);
  *static_cast<int16_t*>(value) = mStreamNumber;
  return true;
}

bool OTrackDataStream::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOStreamNumberId) return ODataStream::SetPropertyValue(entry, id, value);
  // False can also mean that the number was already the stored one, since the result is
  // SetStreamNumber's.
  return SetStreamNumber(*static_cast<int16_t*>(value));
}

bool OTrackDataStream::CanModify(CPropertyEntry* entry, uint32_t id) {
  // The row is read-only for the user, yet SetPropertyValue still accepts the id, so code can set
  // the number through the property interface.
  return id != kOStreamNumberId && ODataStream::CanModify(entry, id);
}

bool OTrackDataStream::CanShow(CPropertyEntry* entry, uint32_t id) { return ODataStream::CanShow(entry, id); }

void OTrackDataStream::AddPropertyEntry(CPropertyEntry* group) {
  ODataStream::AddPropertyEntry(group);
  if (group) group->AddEntry(this, kOStreamNumberId, PropertyKind("ssht"), false);
}

void OTrackDataStream::AddEnum(CPropertyEntry* entry) { ODataStream::AddEnum(entry); }

// ---- image and web streams -----------------------------------------------------------------------

CZuzRecordMember* OImageStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The class stores nothing of its own, hence the null chain; the inherited members still come in
  // through the base named here.
  return dmFinishMetaClass<OTrackDataStream>(sClass, nullptr, members, classId);
}

bool OImageStream::GetTrackDuration(CDuration& duration) { return GetValidDuration(duration); }

CZuzRecordMember* OWebStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackDataStream>(sClass, nullptr, members, classId);
}

// ---- audio stream ------------------------------------------------------------------------------------

OAudioStream::OAudioStream() {
  SetObjectClassId(kOAudioPlayClassId);
  // The placeholder is stored as ordinary text, so a new stream has a readable language name and
  // not an empty one.
  dmStoreText(mLanguage, u"Not Specified");
}

CZuzRecordMember* OAudioStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OAudioStream, mLanguage), kOAudioStreamLanguageId,
            "Language")
      .Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OAudioStream, mSynchronization),
             kOAudioStreamSynchronizationId, "Synchronization");
  return dmFinishMetaClass<OTrackDataStream>(sClass, own.Take(), members, classId);
}

MString OAudioStream::GetLanguage() const { return dmReadText(mLanguage); }

bool OAudioStream::SetLanguage(const MString& language, bool tellTrack, bool) {
  // An unchanged name stops here, before the track is told, a notice is sent or the member is
  // marked dirty.
  if (!dmStoreText(mLanguage, language.c_str())) return false;
  // The track is told after the new name is stored, so its handler reads the new language from the
  // stream.
  if (OTrack* track = tellTrack ? GetTrack() : nullptr) track->OnAudioLanguageChanged(this);
  Notify(int32_t(kOAudioStreamLanguageId), 0, 0);
  MakeDirty(kOAudioStreamLanguageId);
  return true;
}

// ---- sub-picture stream ------------------------------------------------------------------------------

OSubPicStream::OSubPicStream() {
  SetObjectClassId(kOSubPicPlayClassId);
  dmStoreText(mLanguage, u"Not Specified");
}

CZuzRecordMember* OSubPicStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPicStream, mDisplayMode), kOSubPicStreamDisplayModeId,
            "Display Mode")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OSubPicStream, mLanguage), kOSubPicStreamLanguageId,
             "Language");
  return dmFinishMetaClass<OTrackDataStream>(sClass, own.Take(), members, classId);
}

MString OSubPicStream::GetLanguage() const { return dmReadText(mLanguage); }

MString OSubPicStream::GetDisplayModeText() {
  // The index is a set of bits: 1 for Wide, 2 for Letter and 4 for Pan. Mode 3 gives "(Wide &
  // Letter)" and mode 6 "(Letter & Pan)", so the order of the entries must not change.
  static constexpr const char16_t* kTexts[] = {
      u"(Illegal)", u"(Wide)",       u"(Letter)",       u"(Wide & Letter)",
      u"(Pan)",     u"(Wide & Pan)", u"(Letter & Pan)", u"(Wide & Letter & Pan)"};
  OTrack* track = GetTrack();
  // Aspect ratio 0 is 4:3, where the stored mode plays no part in the text.
  if (!track || track->GetAspectRatio() == 0) return MString(u"4:3");
  // The bound check keeps a stored byte of 8 or more from reading past the table; it shows as
  // "(Illegal)", like mode 0.
  return MString(mDisplayMode < std::size(kTexts) ? kTexts[mDisplayMode] : kTexts[0]);
}
void OSubPicStream::Refresh() {}

// ---- highlight stream ------------------------------------------------------------------------------

OHighlightStream::OHighlightStream() { SetObjectClassId(kOHighlightPlayClassId); }

CZuzRecordMember* OHighlightStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackDataStream>(sClass, nullptr, members, classId);
}
