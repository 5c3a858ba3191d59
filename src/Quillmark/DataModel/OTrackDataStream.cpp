// Track streams, image, web, audio, sub-picture and highlight streams:
// member tables, the plays each kind makes and its stored values.
#include "OTrackDataStream.h"

#include "OTrack.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmText.h"

#include "ooIterator.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <memory>
#include <vector>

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

DM_DEFINE_PERSISTENT(OTrackDataStream, ODataStream, kOTrackDataStreamClassId)
DM_PROPERTY_PLACEHOLDERS(OTrackDataStream, ODataStream)
DM_DEFINE_PERSISTENT(OImageStream, OTrackDataStream, kOImageStreamClassId)
DM_DEFINE_PERSISTENT(OWebStream, OTrackDataStream, kOWebStreamClassId)
DM_DEFINE_PERSISTENT(OAudioStream, OTrackDataStream, kOAudioStreamClassId)
DM_PROPERTY_PLACEHOLDERS(OAudioStream, OTrackDataStream)
DM_DEFINE_PERSISTENT(OSubPicStream, OTrackDataStream, kOSubPicStreamClassId)
DM_PROPERTY_PLACEHOLDERS(OSubPicStream, OTrackDataStream)
DM_DEFINE_PERSISTENT(OHighlightStream, OTrackDataStream, kOHighlightStreamClassId)

// ---- track data stream ---------------------------------------------------------------------------

CZuzRecordMember* OTrackDataStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OTrackDataStream, mStreamNumber), kOStreamNumberId,
            "Stream Number");
  return dmFinishMetaClass<ODataStream>(sClass, own.Take(), members, classId);
}

OTrack* OTrackDataStream::GetTrack() { return dynamic_cast<OTrack*>(FindParentOfClass(kOTrackClassId)); }

bool OTrackDataStream::SetStreamNumber(int16_t number) {
  return dmSetNumber(this, mStreamNumber, ValidateStreamNumber(number), kOStreamNumberId,
                     [this] { OnStreamNumberChanged(); });
}

OVideoPlay* OTrackDataStream::GetVideoPlay() { return nullptr; }
bool OTrackDataStream::GetValidDuration(CDuration&) { return false; }
int16_t OTrackDataStream::ValidateStreamNumber(int16_t number) { return number; }
void OTrackDataStream::OnStreamNumberChanged() {}
int32_t OTrackDataStream::GetDataSize() { return 0; }
void OTrackDataStream::UpdateForScene(OScene*) {}
drop_nondrop_t OTrackDataStream::GetDropType() { return ODataStream::GetDropType(); }
CTimecode OTrackDataStream::GetDropOrigin() { return ODataStream::GetDropOrigin(); }
CTimecode OTrackDataStream::ToVideoTime(const CTimecode& time) { return ODataStream::ToVideoTime(time); }
CTimecode OTrackDataStream::ToTrackTime(const CTimecode& time) { return ODataStream::ToTrackTime(time); }
bool OTrackDataStream::CheckData(ooObj* data, const CTimecode& time) {
  return ODataStream::CheckData(data, time);
}
bool OTrackDataStream::CheckPlay(OPlayReference* play) { return ODataStream::CheckPlay(play); }
void OTrackDataStream::PlayAdded(OPlayReference* play) { ODataStream::PlayAdded(play); }
void OTrackDataStream::PlayRemoved(OPlayReference* play) { ODataStream::PlayRemoved(play); }
OPlayReference* OTrackDataStream::GetPlayAt(const CTimecode& time) { return ODataStream::GetPlayAt(time); }
resolution_t OTrackDataStream::GetResolution() { return ODataStream::GetResolution(); }

// ---- image and web streams -----------------------------------------------------------------------

CZuzRecordMember* OImageStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackDataStream>(sClass, nullptr, members, classId);
}

bool OImageStream::GetTrackDuration(CDuration&) { return false; }

CZuzRecordMember* OWebStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackDataStream>(sClass, nullptr, members, classId);
}

// ---- audio stream ------------------------------------------------------------------------------------

OAudioStream::OAudioStream() {
  SetObjectClassId(kOAudioPlayClassId);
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

bool OAudioStream::SetLanguage(const MString&) { return false; }
bool OAudioStream::SetSynchronization(uint8_t) { return false; }
bool OAudioStream::HasLanguage() { return false; }
ooObj* OAudioStream::GetFirstAudioData() { return nullptr; }
bool OAudioStream::IsCompatibleAudio(OAudioStream*) { return false; }
bool OAudioStream::HasSameLanguage(OAudioStream*) { return false; }
bool OAudioStream::AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) {
  return OTrackDataStream::AcceptsData(classId, objectId, time);
}
bool OAudioStream::CheckData(ooObj* data, const CTimecode& time) {
  return OTrackDataStream::CheckData(data, time);
}
OPlayReference* OAudioStream::CreatePlay(ooObj* data) { return OTrackDataStream::CreatePlay(data); }
// The stream moves as one: every play by the distance the play moves, each
// through its plain start-time store (taken first, as the list re-sorts).
void OAudioStream::SetPlayStart(OPlayReference* play, const CTimecode& time) {
  if (!play) return;
  const CTimecode from = play->GetStartTimeToVideo();
  const bool earlier = time < from;
  const CTimecode distance = earlier ? from - time : time - from;
  std::vector<TZuzSwizzler<OAudioPlay>> plays;
  std::unique_ptr<ooIterator> walk(NewPlayIterator(nullptr, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* audio = dynamic_cast<OAudioPlay*>(found)) plays.emplace_back(audio);
  for (const TZuzSwizzler<OAudioPlay>& each : plays) {
    const CTimecode s = each->GetStartTimeToVideo();
    each->StoreStartTime(earlier ? s - distance : s + distance);
  }
}
bool OAudioStream::CheckPlay(OPlayReference* play) { return OTrackDataStream::CheckPlay(play); }
void OAudioStream::PlayAdded(OPlayReference* play) { OTrackDataStream::PlayAdded(play); }
void OAudioStream::PlayRemoved(OPlayReference* play) { OTrackDataStream::PlayRemoved(play); }
bool OAudioStream::IsCompatibleWith(ODataStream* other) { return OTrackDataStream::IsCompatibleWith(other); }
int32_t OAudioStream::GetDataSize() { return OTrackDataStream::GetDataSize(); }
bool OAudioStream::CheckValidity(message_action_t target) { return OTrackDataStream::CheckValidity(target); }
bool OAudioStream::RemoveThisSelf() { return OTrackDataStream::RemoveThisSelf(); }
bool OAudioStream::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OTrackDataStream::CleanUp(entry, where);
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

bool OSubPicStream::SetDisplayMode(uint8_t, bool) { return false; }
uint8_t OSubPicStream::ValidateDisplayMode(uint8_t mode) { return mode; }
bool OSubPicStream::SetLanguage(const MString&) { return false; }
MString OSubPicStream::GetDisplayModeText() { return MString(); }
bool OSubPicStream::IsWideVideo() { return false; }
bool OSubPicStream::IsPanScanVideo() { return false; }
bool OSubPicStream::IsLetterboxPermitted() { return false; }
bool OSubPicStream::CheckHighlightSubPics(ooList*, const CTimecode&, CDuration&, bool&) { return false; }
void OSubPicStream::RemoveAllPlays() {}
ooObj* OSubPicStream::GetSubPicAt(const CTimecode&) { return nullptr; }
ooObj* OSubPicStream::GetSubPicAtIndex(int32_t) { return nullptr; }
void OSubPicStream::Refresh() {}
void OSubPicStream::SetDefaultDisplayMode() {}
bool OSubPicStream::CoversEitherTime(const CTimecode&, const CTimecode&) { return false; }
bool OSubPicStream::IsCompatibleSubPic(OSubPicStream*) { return false; }
bool OSubPicStream::HasSameLanguage(OSubPicStream*) { return false; }
OPlayReference* OSubPicStream::DropData(int32_t classId, int32_t objectId, const CTimecode& time) {
  return OTrackDataStream::DropData(classId, objectId, time);
}
bool OSubPicStream::AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) {
  return OTrackDataStream::AcceptsData(classId, objectId, time);
}
bool OSubPicStream::CheckData(ooObj* data, const CTimecode& time) {
  return OTrackDataStream::CheckData(data, time);
}
bool OSubPicStream::CheckFormat(ooObj* data) { return OTrackDataStream::CheckFormat(data); }
OPlayReference* OSubPicStream::CreatePlay(ooObj* data) { return OTrackDataStream::CreatePlay(data); }
bool OSubPicStream::CheckPlay(OPlayReference* play) { return OTrackDataStream::CheckPlay(play); }
void OSubPicStream::PlayAdded(OPlayReference* play) { OTrackDataStream::PlayAdded(play); }
void OSubPicStream::PlayRemoved(OPlayReference* play) { OTrackDataStream::PlayRemoved(play); }
OPlayReference* OSubPicStream::GetPlayAt(const CTimecode& time) { return OTrackDataStream::GetPlayAt(time); }
bool OSubPicStream::IsCompatibleWith(ODataStream* other) { return OTrackDataStream::IsCompatibleWith(other); }
int32_t OSubPicStream::GetDataSize() { return OTrackDataStream::GetDataSize(); }
void OSubPicStream::UpdateForScene(OScene* scene) { OTrackDataStream::UpdateForScene(scene); }
bool OSubPicStream::CheckValidity(message_action_t target) { return OTrackDataStream::CheckValidity(target); }
bool OSubPicStream::RemoveThisSelf() { return OTrackDataStream::RemoveThisSelf(); }
bool OSubPicStream::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OTrackDataStream::CleanUp(entry, where);
}

// ---- highlight stream ------------------------------------------------------------------------------

OHighlightStream::OHighlightStream() { SetObjectClassId(kOHighlightPlayClassId); }

CZuzRecordMember* OHighlightStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTrackDataStream>(sClass, nullptr, members, classId);
}

OPlayReference* OHighlightStream::CreateHighlightAt(const CTimecode&) { return nullptr; }
OSubPicStream* OHighlightStream::GetAlignmentSubPicStream() { return nullptr; }
void OHighlightStream::AlignHighlights() {}
bool OHighlightStream::CheckPlay(OPlayReference* play) { return OTrackDataStream::CheckPlay(play); }
void OHighlightStream::PlayAdded(OPlayReference* play) { OTrackDataStream::PlayAdded(play); }
bool OHighlightStream::CheckValidity(message_action_t target) {
  return OTrackDataStream::CheckValidity(target);
}
bool OHighlightStream::CanShow(CPropertyEntry* entry, uint32_t id) {
  return OTrackDataStream::CanShow(entry, id);
}
