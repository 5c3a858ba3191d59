// EmptyScenarioView: a scenario view with nothing in it, every query
// answering an empty or zero value and every action doing nothing. A
// benchmark derives its own small scenario from it, overriding only the
// queries and actions the generator steps it runs ask.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ScenarioView.h"

namespace bench {

// Implements ScenarioView with constants: each method ignores its arguments and returns a value
// made from empty braces, which is zero for a number, false for a bool and no elements for a
// vector. The class has no data members, so no call changes what a later one answers, and no order
// of calls is needed. A walk from the title sets down to the cells ends at the first level a
// derived class has not overridden. As no answer is computed from another, a derived class must
// itself keep related overrides consistent.
class EmptyScenarioView : public ScenarioView {
 public:
  VideoSpaceHandle GetVideoManager() override { return {}; }
  // A loop over this result runs zero times. A derived class that returns one title set here but
  // leaves GetTitles alone describes a set with zero titles, so each level down to the cells has
  // to be overridden as far as the walk must go.
  std::vector<VideoSpaceHandle> GetTitleSets() override { return {}; }
  std::vector<TitleHandle> GetTitles(VideoSpaceHandle) override { return {}; }
  std::vector<PgcHandle> GetPgcs(TitleHandle) override { return {}; }
  std::vector<ProgramHandle> GetPrograms(PgcHandle) override { return {}; }
  std::vector<CellHandle> GetCells(ProgramHandle) override { return {}; }
  // The handle is a value-initialized one, whatever the cell. A derived class that hands out its
  // own scene handles should keep them different from that value if its callers must tell a scene
  // from none.
  SceneHandle GetLinkedScene(CellHandle) override { return {}; }
  TrackHandle GetTrackOfScene(SceneHandle) override { return {}; }
  // GetName is overloaded on the handle type, here and further down. Overriding one overload in a
  // derived class hides the others for calls made through that class's own type, unless it has a
  // using declaration; calls through a ScenarioView reference still reach them all.
  std::string GetName(VideoSpaceHandle) override { return {}; }
  std::string GetName(TitleHandle) override { return {}; }
  std::string GetName(PgcHandle) override { return {}; }
  std::string GetName(SceneHandle) override { return {}; }
  std::string GetName(TrackHandle) override { return {}; }
  // The empty braces initialize the whole structure, so the caller gets no indeterminate plain
  // members, as it could from a local declared without an initializer.
  ScenarioView::SPgcAttributes GetPgcAttributes(PgcHandle) override { return {}; }
  PgcHandle GetLinkedPgc(PgcHandle, int) override { return {}; }
  int GetPgcNumber(PgcHandle) override { return {}; }
  // The stream index plays no part: index 0 and index 7 both get 0, not a negative "none" value.
  int GetAudioDecodingStream(PgcHandle, int) override { return {}; }
  int GetSubPictureDecodingStream(PgcHandle, int, int) override { return {}; }
  TrackHandle GetTrackOfPgc(PgcHandle) override { return {}; }
  int GetAspectRatio(TrackHandle) override { return {}; }
  ScenarioView::SStreamAvailability GetStreamAvailability(PgcHandle) override { return {}; }
  std::vector<ScenarioView::SPaletteColor> GetColorPalette(PgcHandle) override { return {}; }
  std::vector<ScenarioView::SNavCommandBytes> GetCommands(PgcHandle, int) override { return {}; }
  ScenarioView::SCellAttributes GetCellAttributes(CellHandle) override { return {}; }
  CellHandle GetPreviousCell(CellHandle) override { return {}; }
  bool IsLogicallyAdjacent(CellHandle, CellHandle) override { return {}; }
  bool HasSeamlessConnectivity(CellHandle, CellHandle) override { return {}; }
  int GetStoryKind(SceneHandle) override { return {}; }
  SceneHandle GetMainScene(SceneHandle) override { return {}; }
  bool IsLayer1StartScene(SceneHandle) override { return {}; }
  bool IsStillMenuTrack(TrackHandle) override { return {}; }
  bool IsStillShowTrack(TrackHandle) override { return {}; }
  int GetDefaultVideoStandard() override { return {}; }
  std::vector<LanguageHandle> GetLanguages(VideoSpaceHandle) override { return {}; }
  ScenarioView::SLanguageInfo GetLanguageInfo(LanguageHandle) override { return {}; }
  std::vector<PgcHandle> GetLanguagePgcs(LanguageHandle) override { return {}; }
  PgcHandle GetEntryPgc(LanguageHandle, int) override { return {}; }
  int GetTitleNumber(TitleHandle) override { return {}; }
  bool IsOneSequentialPgc(TitleHandle) override { return {}; }
  // Independent of GetPttCount: a derived class returning three parts here still reports a count
  // of 0 there until it overrides that too.
  std::vector<ProgramHandle> GetPartsOfTitle(TitleHandle) override { return {}; }
  PgcHandle GetPgcOfProgram(ProgramHandle) override { return {}; }
  std::string GetName(ProgramHandle) override { return {}; }
  bool ValidateRoot(int) override { return {}; }
  bool CheckRootTree(int) override { return {}; }
  // A constant 0, not a sum over the titles, so it stays 0 however many title sets a derived class
  // adds.
  int64_t EstimateDvdVideoSize(int) override { return {}; }
  bool HasEncryptedTitleSet() override { return {}; }
  std::string GetEncryptedDiscKeyPath() override { return {}; }
  std::string GetAuthenticationKeyPath() override { return {}; }
  int GetJacketMode() override { return {}; }
  std::string GetJacketPicture(int) override { return {}; }
  std::string GetEncodedJacketPath(const std::string&, int) override { return {}; }
  std::vector<TrackHandle> GetMenuTracks(VideoSpaceHandle) override { return {}; }
  std::vector<TrackHandle> GetTitleTracks(VideoSpaceHandle) override { return {}; }
  int GetApsValue(VideoSpaceHandle) override { return {}; }
  int GetAudioStreamCount(TrackHandle) override { return {}; }
  int GetSubPictureStreamCount(TrackHandle) override { return {}; }
  STrackPaths GetTrackPaths(TrackHandle, int, VideoSpaceHandle) override { return {}; }
  bool TrackNeedsMultiplex(TrackHandle, int, VideoSpaceHandle) override { return {}; }
  bool IsSeamlessStart(TrackHandle, int, VideoSpaceHandle) override { return {}; }
  bool IsSeamlessEnd(TrackHandle, int, VideoSpaceHandle) override { return {}; }
  bool EntersAngleBlock(TrackHandle, int, VideoSpaceHandle) override { return {}; }
  bool EndsInAngleOrSeamless(TrackHandle, int, VideoSpaceHandle) override { return {}; }
  bool TrackHasLine21Field(TrackHandle, int) override { return {}; }
  bool SpaceHasLine21Field(VideoSpaceHandle, int, int) override { return {}; }
  int GetApplicationType(VideoSpaceHandle) override { return {}; }
  int GetLetterbox(VideoSpaceHandle) override { return {}; }
  int GetFilmMode(VideoSpaceHandle) override { return {}; }
  int GetDisplayMode(VideoSpaceHandle) override { return {}; }
  int GetDefaultResolution() override { return {}; }
  // Returns false without touching the structure behind the pointer, so the caller keeps whatever
  // it held before the call. The other queries that fill a structure through a pointer do the
  // same; an override that returns true has to fill it.
  bool GetTrackVideoData(TrackHandle, ScenarioView::STrackVideoData*) override { return {}; }
  bool IsStillTrack(TrackHandle) override { return {}; }
  int GetTrackDisplayMode(TrackHandle) override { return {}; }
  bool GetMenuAudioData(VideoSpaceHandle, ScenarioView::SAudioData*) override { return {}; }
  TitleHandle GetTitleWithMostAudioStreams(VideoSpaceHandle) override { return {}; }
  TitleHandle GetTitleWithMostSubpictureStreams(VideoSpaceHandle) override { return {}; }
  int GetTitleAudioStreamCount(TitleHandle) override { return {}; }
  int GetTitleSubpictureStreamCount(TitleHandle) override { return {}; }
  bool GetAudioData(VideoSpaceHandle, int, ScenarioView::SAudioData*) override { return {}; }
  int GetAudioLanguageType(VideoSpaceHandle, int) override { return {}; }
  std::string GetAudioLanguageCode(VideoSpaceHandle, int) override { return {}; }
  int GetAudioLanguageCodeExtension(VideoSpaceHandle, int) override { return {}; }
  int GetAudioApplicationMode(VideoSpaceHandle, int) override { return {}; }
  uint8_t EncodeAudioApplicationInfo(VideoSpaceHandle, int, int) override { return {}; }
  // The braces matter for the array: they make all 24 bytes zero, where a local std::array
  // declared without them would hold indeterminate bytes.
  std::array<uint8_t, 24> GetAudioMultiChannelExtension(VideoSpaceHandle, int) override { return {}; }
  int GetSubpictureLanguageType(VideoSpaceHandle, int) override { return {}; }
  std::string GetSubpictureLanguageCode(VideoSpaceHandle, int) override { return {}; }
  int GetSubpictureLanguageCodeExtension(VideoSpaceHandle, int) override { return {}; }
  int GetMenuLanguageCount(VideoSpaceHandle) override { return {}; }
  bool HasOneSequentialPgcTitle(VideoSpaceHandle) override { return {}; }
  bool GetCopyManagement(VideoSpaceHandle, ScenarioView::SCopyManagementData*) override { return {}; }
  std::string GetEncryptKeyName(VideoSpaceHandle) override { return {}; }
  std::string GetTitleKeyFilePath() override { return {}; }
  SceneHandle GetDualScene() override { return {}; }
  int GetDualSceneDomain() override { return {}; }
  VideoSpaceHandle GetDualSceneVideoSpace() override { return {}; }
  int GetDiscLayerMode() override { return {}; }
  SceneHandle GetFirstScene(VideoSpaceHandle) override { return {}; }
  // Records nothing, so TrackNeedsMultiplex answers the same before and after. A derived class
  // that needs the mark to show must store it and consult it there.
  bool MarkTrackMultiplexed(TrackHandle) override { return {}; }
  // Leaves the output string as the caller passed it and creates no picture.
  bool EncodeJacketStill(const std::string&, int, std::string*) override { return {}; }
  // Returns 0 although no list is written at the given path, so a step that goes on to read the
  // lists needs an override that writes them.
  int WriteTrackMuxLists(TrackHandle, int, VideoSpaceHandle, const std::string&) override { return {}; }
  ScenarioView::SDiscSettings GetDiscSettings() override { return {}; }
  std::string GetDiscKeyName() override { return {}; }
  int GetTextDataMode() override { return {}; }
  std::string GetTextDataPath() override { return {}; }
  PgcHandle GetFirstPlayPgc() override { return {}; }
  int GetSourcePictureLetterboxed(VideoSpaceHandle) override { return {}; }
  int GetPttCount(TitleHandle) override { return {}; }
  int64_t GetTitleLengthInFrames(TitleHandle) override { return {}; }
  bool IsTitleOrTimePlayProhibited(TitleHandle) override { return {}; }
  bool IsChapterSearchOrPlayProhibited(TitleHandle) override { return {}; }
  bool HasJumpLinkCall(TitleHandle, int) override { return {}; }
  int GetCellBlockAngles(CellHandle) override { return {}; }
  uint16_t GetParentalMask(VideoSpaceHandle) override { return {}; }
  // With no countries, a loop over them never reaches the symbol, bit and level queries below. A
  // derived class that returns some needs those overridden as well, or each country gets zero for
  // its bits and levels.
  std::vector<ParentalCountryHandle> GetParentalCountries() override { return {}; }
  std::string GetName(ParentalCountryHandle) override { return {}; }
  std::string GetCountrySymbol(ParentalCountryHandle) override { return {}; }
  int GetParentalIdBit(ParentalCountryHandle, int) override { return {}; }
  int GetParentalIdBitForVts(ParentalCountryHandle, int, VideoSpaceHandle) override { return {}; }
  int GetAssignedParentalLevel(ParentalCountryHandle, VideoSpaceHandle) override { return {}; }
};

}  // namespace bench
