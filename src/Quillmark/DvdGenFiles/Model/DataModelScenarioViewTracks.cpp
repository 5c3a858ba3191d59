// The data-model scenario view: checks, sizes, encryption, jackets, VOB
// production, title set attributes, copy management and the actions.
//
// The generator's track queries answer through the project's build
// helpers under these names:
//   TrackNeedsMultiplex     MustMakeVob
//   GetTrackPaths           GetVobFileName, GetOutListFileName, GetVofFileName
//   IsSeamlessStart         IsSeamlessFromPreviousTrack
//   IsSeamlessEnd           IsSeamlessToNextTrack
//   EntersAngleBlock        LeadsIntoAngleBlock
//   EndsInAngleOrSeamless   EndsAtSeamlessJoin
//   HasEncryptedTitleSet    UsesCopyProtectionSystem
//   EstimateDvdVideoSize    EstimateDiscBytes
//   GetApsValue             GetVideoSpaceAPS
// The actions that change the project (validity marks, the multiplexed
// mark and its commit, jacket encodings) run on the engine thread, posted
// and waited for without the global lock held.
#include "DataModelScenarioView.h"

#include "CVTSMakeMuxList.h"

#include "DataModelRegistration.h"
#include "OAudio.h"
#include "OTrackDataStream.h"
#include "ODVD.h"
#include "ODefaultInfoDE.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OImage.h"
#include "OJacketInfo.h"
#include "OStillTrack.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoSpace.h"
#include "OVideoTrack.h"
#include "dmBuildHelpers.h"
#include "dmReach.h"

#include "AudioAppInfo.h"
#include "ooObj.h"

#include "FileSpec.h"
#include "MString.h"
#include "MessageAction.h"
#include "ScopeLocks.h"

#include <algorithm>
#include <cstring>

namespace {

// A short name for the conversion, since the view hands text out as UTF-8 while the model keeps it
// as MString.
std::string Utf8(const MString& text) { return text.ToUtf8(); }

// The video space of a domain bit as the build helpers take it.
OAction* SpaceOf(ooObj* object) { return dynamic_cast<OAction*>(object); }

// The audio data of an asset; false for none.
bool FillAudioData(ooObj* asset, ScenarioView::SAudioData* data) {
  // The cast gives null for a null asset and for one that is not audio, so one test covers both.
  // On false the caller's record has not been touched.
  auto* audio = dynamic_cast<OAudio*>(asset);
  if (!audio || !data) return false;
  *data = ScenarioView::SAudioData();
  // Type and path are set for every audio asset. What follows depends on its class, and fields a
  // format does not have keep the values of the fresh record.
  data->type = audio->GetAudioType();
  data->path = Utf8(audio->GetFilePath());
  // One branch at most runs. The AC-3 and DTS branches set the low-frequency flag, the MPEG branch
  // the dynamic range, and the PCM branch quantization and sampling rate.
  if (auto* ac3 = dynamic_cast<OAC3Audio*>(audio)) {
    data->channels = ac3->GetNumberOfChannels(true);
    data->lowFrequency = ac3->GetLFEOn();
  } else if (auto* mpeg = dynamic_cast<OMpegAudio*>(audio)) {
    data->channels = mpeg->GetChannel();
    data->dynamicRange = mpeg->GetDynamicRange();
  } else if (auto* pcm = dynamic_cast<OPcmAudio*>(audio)) {
    data->channels = pcm->GetChannel();
    data->quantization = pcm->GetQuantization();
    data->samplingRate = pcm->GetSamplingRate();
  } else if (auto* dts = dynamic_cast<ODtsAudio*>(audio)) {
    data->channels = dts->GetChannel();
    data->lowFrequency = dts->GetLFEOn() != 0;
  }
  // An audio asset of none of the four classes still answers true, with just type and path filled
  // in.
  return true;
}

}  // namespace

bool DataModelScenarioView::ValidateRoot(int page) {
  // Starts as false and stays so when there is no root. The lambda writes to it by reference,
  // which works only because the call waits until the engine thread has finished.
  bool valid = false;
  dmRunOnEngineThread([&] {
    ODVD* root = ODVD::GetDVD(m_database);
    // The page number is cast straight to message_action_t with no range check here, so the caller
    // must pass a value of that enumeration.
    valid = root && root->Validate(static_cast<message_action_t>(page));
  });
  return valid;
}

bool DataModelScenarioView::CheckRootTree(int page) {
  bool passed = false;
  // Follows the pattern of ValidateRoot, but asks the root to check its tree. A project without a
  // root does not pass.
  dmRunOnEngineThread([&] {
    ODVD* root = ODVD::GetDVD(m_database);
    passed = root && root->CheckTree(static_cast<message_action_t>(page));
  });
  return passed;
}

int64_t DataModelScenarioView::EstimateDvdVideoSize(int mode) {
  // Only mode 1 turns the flag on; every other mode asks for the estimate with the flag off.
  return EstimateDiscBytes(m_database, mode == 1);
}

bool DataModelScenarioView::HasEncryptedTitleSet() { return UsesCopyProtectionSystem(m_database); }

std::string DataModelScenarioView::GetEncryptedDiscKeyPath() {
  OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(m_database);
  // An empty path stands for a project without an encryption-info object. The other key-file
  // queries answer in the same way.
  return info ? Utf8(info->GetEncryptedDiscKeyFilePath()) : std::string();
}

std::string DataModelScenarioView::GetAuthenticationKeyPath() {
  OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(m_database);
  return info ? Utf8(info->GetACFilePath()) : std::string();
}

int DataModelScenarioView::GetJacketMode() {
  OJacketInfo* jacket = OJacketInfo::GetJacketInfo(m_database);
  // Without a jacket-info object the mode is 0, as if no jacket information existed.
  return jacket ? jacket->GetJacketInformationExists() : 0;
}

std::string DataModelScenarioView::GetJacketPicture(int index) {
  OJacketInfo* jacket = OJacketInfo::GetJacketInfo(m_database);
  return jacket ? Utf8(jacket->GetFile(index)) : std::string();
}

std::string DataModelScenarioView::GetEncodedJacketPath(const std::string& source, int index) {
  OJacketInfo* jacket = OJacketInfo::GetJacketInfo(m_database);
  if (!jacket) return {};
  // The converted text has to be kept in a variable for as long as c_str() is in use, because the
  // pointer refers to its characters.
  const MString picture = MString::FromUtf8(source);
  // This asks for the path belonging to the picture and index; the encoding itself is started by
  // EncodeJacketStill.
  return Utf8(jacket->GetEncodedJacketPath(picture.c_str(), index));
}

std::vector<TrackHandle> DataModelScenarioView::GetMenuTracks(VideoSpaceHandle space) {
  return ReadObject<OVideoSpace>(space.id, [&](OVideoSpace* videoSpace) {
    std::vector<TrackHandle> tracks;
    const int32_t count = videoSpace->GetMenuTrackCount();
    // Every index gets an entry, with nothing passed over, so entry i of the answer is the space's
    // menu track i.
    for (int32_t i = 0; i < count; ++i)
      tracks.push_back(HandleOf<TrackHandle>(videoSpace->GetMenuTrackAt(i)));
    return tracks;
  });
}

std::vector<TrackHandle> DataModelScenarioView::GetTitleTracks(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) {
    std::vector<TrackHandle> tracks;
    const int32_t count = titleSet->GetTitleTrackCount();
    // As with the menu tracks, one handle is added for each index, so positions in the answer
    // match those of the title set.
    for (int32_t i = 0; i < count; ++i) tracks.push_back(HandleOf<TrackHandle>(titleSet->GetTitleTrackAt(i)));
    return tracks;
  });
}

int DataModelScenarioView::GetApsValue(VideoSpaceHandle space) {
  StGlobalLock lock;
  // The lock covers both the lookup and the use of the object. A handle that is not an OAction
  // reaches GetVideoSpaceAPS as null.
  return GetVideoSpaceAPS(SpaceOf(Object(space.id)));
}

int DataModelScenarioView::GetAudioStreamCount(TrackHandle track) {
  return ReadObject<OTrack>(track.id, [&](OTrack* object) { return object->GetAudioStreamCount(); });
}

int DataModelScenarioView::GetSubPictureStreamCount(TrackHandle track) {
  return ReadObject<OTrack>(track.id, [&](OTrack* object) { return object->GetSubPicStreamCount(); });
}

STrackPaths DataModelScenarioView::GetTrackPaths(TrackHandle track, int domain, VideoSpaceHandle space) {
  STrackPaths paths;
  // One lock spans the two lookups and the three name queries, so all the paths describe the same
  // state of the project.
  StGlobalLock lock;
  ooObj* object = Object(track.id);
  OAction* videoSpace = SpaceOf(Object(space.id));
  // Only the track is required. Without it all three paths stay empty, while a space that is
  // missing is passed on to the helpers as null.
  if (!object) return paths;
  paths.vob = Utf8(GetVobFileName(object, domain, videoSpace));
  paths.outList = Utf8(GetOutListFileName(object, domain, videoSpace));
  paths.vof = Utf8(GetVofFileName(object, domain, videoSpace));
  return paths;
}

bool DataModelScenarioView::TrackNeedsMultiplex(TrackHandle track, int domain, VideoSpaceHandle space) {
  StGlobalLock lock;
  ooObj* object = Object(track.id);
  // A track that cannot be found answers true, so the caller treats it as still to be multiplexed.
  // For a known track MustMakeVob decides.
  return !object || MustMakeVob(object, domain, SpaceOf(Object(space.id)));
}

bool DataModelScenarioView::IsSeamlessStart(TrackHandle track, int domain, VideoSpaceHandle space) {
  return ReadObject<ooObj>(track.id, [&](ooObj* object) {
    // The space is looked up inside the reader, so track and space belong to the same read. The
    // three queries after this one do likewise.
    return IsSeamlessFromPreviousTrack(object, domain, SpaceOf(Object(space.id)));
  });
}

bool DataModelScenarioView::IsSeamlessEnd(TrackHandle track, int domain, VideoSpaceHandle space) {
  return ReadObject<ooObj>(track.id, [&](ooObj* object) {
    return IsSeamlessToNextTrack(object, domain, SpaceOf(Object(space.id)));
  });
}

bool DataModelScenarioView::EntersAngleBlock(TrackHandle track, int domain, VideoSpaceHandle space) {
  return ReadObject<ooObj>(track.id, [&](ooObj* object) {
    return LeadsIntoAngleBlock(object, domain, SpaceOf(Object(space.id)));
  });
}

bool DataModelScenarioView::EndsInAngleOrSeamless(TrackHandle track, int domain, VideoSpaceHandle space) {
  return ReadObject<ooObj>(
      track.id, [&](ooObj* object) { return EndsAtSeamlessJoin(object, domain, SpaceOf(Object(space.id))); });
}

bool DataModelScenarioView::TrackHasLine21Field(TrackHandle track, int selector) {
  // The selector becomes a yes or no: 1 passes true, and any other value passes false.
  return ReadObject<OVideoTrack>(track.id,
                                 [&](OVideoTrack* video) { return video->HasLine21(selector == 1, false); });
}

bool DataModelScenarioView::SpaceHasLine21Field(VideoSpaceHandle space, int domain, int field) {
  StGlobalLock lock;
  ooObj* object = Object(space.id);
  // The title domain is the one case that needs a title set. Every other domain value asks about
  // the menus of the space, even when that space is itself a title set.
  if (domain == kDomainVtsTitle) {
    auto* titleSet = dynamic_cast<OVTS*>(object);
    if (!titleSet) return false;
    // Field 1 has its own query and any other number is taken as field 2; the menu branch below
    // follows the same rule.
    return field == 1 ? titleSet->TitleHasLine21Field1(false) : titleSet->TitleHasLine21Field2(false);
  }
  auto* videoSpace = dynamic_cast<OVideoSpace*>(object);
  if (!videoSpace) return false;
  return field == 1 ? videoSpace->MenuHasLine21Field1(false) : videoSpace->MenuHasLine21Field2(false);
}

int DataModelScenarioView::GetApplicationType(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) { return titleSet->GetApplicationType(); });
}

int DataModelScenarioView::GetLetterbox(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id,
                          [&](OVTS* titleSet) { return titleSet->GetTitleSourcePictureLetterboxed(); });
}

int DataModelScenarioView::GetFilmMode(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) { return titleSet->GetFilmCameraMode(); });
}

int DataModelScenarioView::GetDisplayMode(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) { return titleSet->GetTitleDisplayMode(); });
}

int DataModelScenarioView::GetDefaultResolution() {
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(m_database);
  // Answers 0 when the project has no default-info object.
  return defaults ? defaults->GetResolution() : 0;
}

bool DataModelScenarioView::GetTrackVideoData(TrackHandle track, STrackVideoData* data) {
  // Tested before the track is read, since the reader writes through this pointer without checking
  // it again.
  if (!data) return false;
  return ReadObject<OTrack>(track.id, [&](OTrack* object) {
    // A still track is asked for its main data and any other track for its video data. The choice
    // must come before the cast, because the two calls can lead to different objects.
    ooObj* main = object->IsInstanceOf(kOStillTrackClassId) ? object->GetMainData() : object->GetVideoData();
    auto* video = dynamic_cast<OMpegVideo*>(main);
    // Missing data, or data that is not MPEG video, answers false and leaves the caller's record
    // as it was.
    if (!video) return false;
    data->path = Utf8(video->GetFilePath());
    data->encoding = video->GetEncodeType();
    data->resolution = int(video->GetResolution());
    return true;
  });
}

bool DataModelScenarioView::IsStillTrack(TrackHandle track) {
  // The object is read as a plain ooObj, so the class ID alone decides and no track cast is
  // needed.
  return ReadObject<ooObj>(track.id,
                           [&](ooObj* object) { return object->IsInstanceOf(kOStillTrackClassId); });
}

int DataModelScenarioView::GetTrackDisplayMode(TrackHandle track) {
  return ReadObject<OTrack>(track.id, [&](OTrack* object) { return object->GetDisplayMode(); });
}

bool DataModelScenarioView::GetMenuAudioData(VideoSpaceHandle space, SAudioData* data) {
  return ReadObject<OVideoSpace>(space.id, [&](OVideoSpace* videoSpace) {
    // The space's menu sound is judged by one track, the one at index 0, and there by audio stream
    // 1 and its first audio data. Other menu tracks are not looked at.
    auto* track = dynamic_cast<OTrack*>(videoSpace->GetMenuTrackAt(0));
    OAudioStream* stream = track ? track->GetAudioStream(1) : nullptr;
    // A missing track or stream stops here with false. FillAudioData then covers a stream without
    // usable audio and a null record.
    return stream && FillAudioData(stream->GetFirstAudioData(), data);
  });
}

TitleHandle DataModelScenarioView::GetTitleWithMostAudioStreams(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) {
    // The title set makes the choice itself; this passes on a handle. GetTitleAudioStreamCount can
    // then give the count for that title.
    return HandleOf<TitleHandle>(titleSet->GetTitleWithMostAudioStreams());
  });
}

TitleHandle DataModelScenarioView::GetTitleWithMostSubpictureStreams(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) {
    return HandleOf<TitleHandle>(titleSet->GetTitleWithMostSubpictureStreams());
  });
}

int DataModelScenarioView::GetTitleAudioStreamCount(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* object) { return object->GetAudioStreamCount(); });
}

int DataModelScenarioView::GetTitleSubpictureStreamCount(TitleHandle title) {
  return ReadObject<OTitle>(title.id,
                            [&](OTitle* object) { return object->GetTitleSubpictureStreamCount(); });
}

bool DataModelScenarioView::GetAudioData(VideoSpaceHandle vts, int stream, SAudioData* data) {
  // The answer comes from FillAudioData, so a stream without audio data gives false and leaves the
  // record untouched.
  return ReadObject<OVTS>(
      vts.id, [&](OVTS* titleSet) { return FillAudioData(titleSet->GetTitleTrackAudioData(stream), data); });
}

int DataModelScenarioView::GetAudioLanguageType(VideoSpaceHandle vts, int stream) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) { return titleSet->GetAudioLanguageType(stream); });
}

std::string DataModelScenarioView::GetAudioLanguageCode(VideoSpaceHandle vts, int stream) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) -> std::string {
    // The zeroed buffer gives an empty code when nothing is written and ends the text otherwise.
    // That leaves room for seven units, as the eighth must remain zero for MString to find the
    // end.
    char16_t code[8] = {};
    titleSet->GetAudioLanguageCode(stream, code);
    return Utf8(MString(code));
  });
}

int DataModelScenarioView::GetAudioLanguageCodeExtension(VideoSpaceHandle vts, int stream) {
  return ReadObject<OVTS>(vts.id,
                          [&](OVTS* titleSet) { return titleSet->GetAudioLanguageCodeExtension(stream); });
}

int DataModelScenarioView::GetAudioApplicationMode(VideoSpaceHandle vts, int stream) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) { return titleSet->GetAudioApplicationMode(stream); });
}

uint8_t DataModelScenarioView::EncodeAudioApplicationInfo(VideoSpaceHandle vts, int stream, int mode) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) -> uint8_t {
    CAudioAppInfo info;
    // The title set fills the record first and Pack then turns it into one byte for the given
    // mode. Packing before the fill would encode an empty record.
    titleSet->GetAudioApplicationInfo(stream, info);
    return info.Pack(mode);
  });
}

std::array<uint8_t, 24> DataModelScenarioView::GetAudioMultiChannelExtension(VideoSpaceHandle vts,
                                                                             int stream) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) {
    CMultiChannelAudioAttr record;
    // The title set fills the record in place, and GetBytes gives its 24 bytes by value, so
    // nothing in the answer refers to the local record.
    titleSet->GetAudioMultiChannelExtension(stream, record);
    return record.GetBytes();
  });
}

int DataModelScenarioView::GetSubpictureLanguageType(VideoSpaceHandle vts, int stream) {
  return ReadObject<OVTS>(
      vts.id, [&](OVTS* titleSet) { return titleSet->GetSubpictureLanguageType(stream); }, 1);
}

std::string DataModelScenarioView::GetSubpictureLanguageCode(VideoSpaceHandle vts, int stream) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) -> std::string {
    // The same zeroed buffer as for the audio language code: untouched it reads as an empty
    // string, and its last unit must stay zero.
    char16_t code[8] = {};
    titleSet->GetSubpictureLanguageCode(stream, code);
    return Utf8(MString(code));
  });
}

int DataModelScenarioView::GetSubpictureLanguageCodeExtension(VideoSpaceHandle vts, int stream) {
  return ReadObject<OVTS>(
      vts.id, [&](OVTS* titleSet) { return titleSet->GetSubpictureLanguageCodeExtension(stream); });
}

int DataModelScenarioView::GetMenuLanguageCount(VideoSpaceHandle space) {
  return ReadObject<OVideoSpace>(space.id,
                                 [&](OVideoSpace* videoSpace) { return videoSpace->GetLanguageCount(); });
}

bool DataModelScenarioView::HasOneSequentialPgcTitle(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id, [&](OVTS* titleSet) { return titleSet->HasOneSequentialPGCTitle(); });
}

bool DataModelScenarioView::GetCopyManagement(VideoSpaceHandle space, SCopyManagementData* data) {
  auto* videoSpace = dynamic_cast<OVideoSpace*>(Object(space.id));
  OCmi* cmi = videoSpace ? videoSpace->GetCMI() : nullptr;
  // The record is written only when both the copy-management object and the caller's pointer
  // exist. On false it keeps what it held before.
  if (!cmi || !data) return false;
  data->cpm = cmi->GetCPM();
  data->cpSec = cmi->GetCP_SEC();
  data->cgms = cmi->GetCGMS();
  return true;
}

std::string DataModelScenarioView::GetEncryptKeyName(VideoSpaceHandle space) {
  auto* videoSpace = dynamic_cast<OVideoSpace*>(Object(space.id));
  OEncryptKey* key = videoSpace ? videoSpace->GetEncryptKey() : nullptr;
  // An empty name means that the space has no key object, or that the handle leads to no video
  // space.
  return key ? Utf8(key->GetEncryptKey()) : std::string();
}

std::string DataModelScenarioView::GetTitleKeyFilePath() {
  OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(m_database);
  return info ? Utf8(info->GetEncryptedTitleKeyFilePath()) : std::string();
}

SceneHandle DataModelScenarioView::GetDualScene() {
  // This is the scene IsLayer1StartScene compares against, so both rest on the same project
  // lookup.
  return HandleOf<SceneHandle>(GetProjectDualScene(m_database));
}

int DataModelScenarioView::GetDualSceneDomain() {
  OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(m_database);
  // Answers 0 when the project has no video manager.
  return manager ? manager->GetDualSceneDomain() : 0;
}

VideoSpaceHandle DataModelScenarioView::GetDualSceneVideoSpace() {
  OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(m_database);
  // Without a video manager a null pointer goes to HandleOf, so the handle is made on the same
  // path in both cases.
  return HandleOf<VideoSpaceHandle>(manager ? manager->GetDualSceneVideoSpace() : nullptr);
}

int DataModelScenarioView::GetDiscLayerMode() {
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(m_database);
  // Answers 0 when the project has no disc-info object.
  return disc ? disc->GetLayerType() : 0;
}

SceneHandle DataModelScenarioView::GetFirstScene(VideoSpaceHandle vts) {
  return ReadObject<OVTS>(vts.id,
                          [&](OVTS* titleSet) { return HandleOf<SceneHandle>(titleSet->GetFirstScene()); });
}

bool DataModelScenarioView::MarkTrackMultiplexed(TrackHandle track) {
  bool committed = false;
  dmRunOnEngineThread([&] {
    // The handle is resolved on the engine thread, where the object is then changed, and not
    // before the call is posted.
    auto* object = dynamic_cast<OTrack*>(Object(track.id));
    if (!object) return;
    object->SetMultiplexed(true);
    // The mark is set and committed within one posted call. The commit's result is the method's
    // answer, so false means either that no track was found or that the commit failed.
    committed = ooObj::CommitDatabase(m_database);
  });
  return committed;
}

bool DataModelScenarioView::EncodeJacketStill(const std::string& source, int index, std::string* encoded) {
  bool made = false;
  // Converted before the call is posted and used there by reference. It stays alive because this
  // thread waits for the engine thread.
  const MString picture = MString::FromUtf8(source);
  dmRunOnEngineThread([&] {
    OJacketInfo* jacket = OJacketInfo::GetJacketInfo(m_database);
    if (!jacket) return;
    made = jacket->EncodeJacketPicture(picture.c_str(), index);
    // The path is handed back whether or not the encoding worked, so the caller must go by the
    // return value. Without a jacket object the string is not touched, and a null pointer means
    // the path is not wanted.
    if (encoded) *encoded = Utf8(jacket->GetEncodedJacketPath(picture.c_str(), index));
  });
  return made;
}

int DataModelScenarioView::WriteTrackMuxLists(TrackHandle track, int kind, VideoSpaceHandle space,
                                              const std::string& infoListPath) {
  // The list writer takes the global lock itself and must not find it
  // held; the objects stay with this thread's holder for the call.
  auto* object = dynamic_cast<OTrack*>(Object(track.id));
  auto* videoSpace = dynamic_cast<OVideoSpace*>(Object(space.id));
  // Both objects must be found before a writer is made, so a bad handle writes no list.
  if (!object || !videoSpace) return -1;
  CVTSMakeMuxList writer;
  const MFileSpecWin info(MString::FromUtf8(infoListPath));
  // The writer's yes or no becomes 0 or -1. A missing object gives -1 too, so the caller cannot
  // tell the two failures apart.
  return writer.MakeMuxList(kind, videoSpace, object, info) ? 0 : -1;
}

std::string DataModelScenarioView::GetDiscKeyName() {
  OEncryptionInfo* info = OEncryptionInfo::GetEncryptionInfo(m_database);
  // Two steps can come up empty, the encryption info and its disc key. Either one gives an empty
  // name.
  OEncryptKey* key = info ? info->GetDiscKey() : nullptr;
  return key ? Utf8(key->GetEncryptKey()) : std::string();
}
