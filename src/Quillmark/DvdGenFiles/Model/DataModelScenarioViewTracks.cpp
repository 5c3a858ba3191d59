// The data-model scenario view: checks, sizes, encryption, jackets, VOB
// production, title set attributes, copy management and the actions.
#include "DataModelScenarioView.h"

// PENDING: Generator IX.
bool DataModelScenarioView::ValidateRoot(int) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::CheckRootTree(int) { return false; }

// PENDING: Generator IX.
int64_t DataModelScenarioView::EstimateDvdVideoSize(int) { return 0; }

// PENDING: Generator IX.
bool DataModelScenarioView::HasEncryptedTitleSet() { return false; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetEncryptedDiscKeyPath() { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetAuthenticationKeyPath() { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetJacketMode() { return 0; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetJacketPicture(int) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetEncodedJacketPath(const std::string&, int) { return {}; }

// PENDING: Generator IX.
std::vector<TrackHandle> DataModelScenarioView::GetMenuTracks(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
std::vector<TrackHandle> DataModelScenarioView::GetTitleTracks(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetApsValue(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetAudioStreamCount(TrackHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetSubPictureStreamCount(TrackHandle) { return 0; }

// PENDING: Generator IX.
STrackPaths DataModelScenarioView::GetTrackPaths(TrackHandle, int, VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
bool DataModelScenarioView::TrackNeedsMultiplex(TrackHandle, int, VideoSpaceHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsSeamlessStart(TrackHandle, int, VideoSpaceHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsSeamlessEnd(TrackHandle, int, VideoSpaceHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::EntersAngleBlock(TrackHandle, int, VideoSpaceHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::EndsInAngleOrSeamless(TrackHandle, int, VideoSpaceHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::TrackHasLine21Field(TrackHandle, int) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::SpaceHasLine21Field(VideoSpaceHandle, int, int) { return false; }

// PENDING: Generator IX.
int DataModelScenarioView::GetApplicationType(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetLetterbox(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetFilmMode(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetDisplayMode(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetDefaultResolution() { return 0; }

// PENDING: Generator IX.
bool DataModelScenarioView::GetTrackVideoData(TrackHandle, STrackVideoData*) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsStillTrack(TrackHandle) { return false; }

// PENDING: Generator IX.
int DataModelScenarioView::GetTrackDisplayMode(TrackHandle) { return 0; }

// PENDING: Generator IX.
bool DataModelScenarioView::GetMenuAudioData(VideoSpaceHandle, SAudioData*) { return false; }

// PENDING: Generator IX.
TitleHandle DataModelScenarioView::GetTitleWithMostAudioStreams(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
TitleHandle DataModelScenarioView::GetTitleWithMostSubpictureStreams(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetTitleAudioStreamCount(TitleHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetTitleSubpictureStreamCount(TitleHandle) { return 0; }

// PENDING: Generator IX.
bool DataModelScenarioView::GetAudioData(VideoSpaceHandle, int, SAudioData*) { return false; }

// PENDING: Generator IX.
int DataModelScenarioView::GetAudioLanguageType(VideoSpaceHandle, int) { return 0; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetAudioLanguageCode(VideoSpaceHandle, int) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetAudioLanguageCodeExtension(VideoSpaceHandle, int) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetAudioApplicationMode(VideoSpaceHandle, int) { return 0; }

// PENDING: Generator IX.
uint8_t DataModelScenarioView::EncodeAudioApplicationInfo(VideoSpaceHandle, int, int) { return 0; }

// PENDING: Generator IX.
std::array<uint8_t, 24> DataModelScenarioView::GetAudioMultiChannelExtension(VideoSpaceHandle, int) {
  return {};
}

// PENDING: Generator IX.
int DataModelScenarioView::GetSubpictureLanguageType(VideoSpaceHandle, int) { return 0; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetSubpictureLanguageCode(VideoSpaceHandle, int) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetSubpictureLanguageCodeExtension(VideoSpaceHandle, int) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetMenuLanguageCount(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
bool DataModelScenarioView::HasOneSequentialPgcTitle(VideoSpaceHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::GetCopyManagement(VideoSpaceHandle, SCopyManagementData*) { return false; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetEncryptKeyName(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetTitleKeyFilePath() { return {}; }

// PENDING: Generator IX.
SceneHandle DataModelScenarioView::GetDualScene() { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetDualSceneDomain() { return 0; }

// PENDING: Generator IX.
VideoSpaceHandle DataModelScenarioView::GetDualSceneVideoSpace() { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetDiscLayerMode() { return 0; }

// PENDING: Generator IX.
SceneHandle DataModelScenarioView::GetFirstScene(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
bool DataModelScenarioView::MarkTrackMultiplexed(TrackHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::EncodeJacketStill(const std::string&, int, std::string*) { return false; }

// PENDING: Generator IX.
int DataModelScenarioView::WriteTrackMuxLists(TrackHandle, int, VideoSpaceHandle, const std::string&) {
  return 0;
}

// PENDING: Generator IX.
std::string DataModelScenarioView::GetDiscKeyName() { return {}; }
