// DataModelScenarioView: the scenario view the program installs, answering
// the navigation file generator's queries from the project's data model.
// Handles are object IDs of the project database, never pointers; each
// query loads what it reads under the object layer's global lock and holds
// objects only for the call. The actions that change the project (marks,
// commits, jacket encodings) run on the engine thread, posted and waited
// for without the lock held.
#pragma once

#include "ScenarioView.h"

#include "ooObj.h"

#include "ScopeLocks.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class CZuzDatabaseBase;
class GenFilesParams;
class OScenario;
class ooObj;

class DataModelScenarioView : public ScenarioView {
 public:
  explicit DataModelScenarioView(CZuzDatabaseBase* database);

  // The factory the program installs with SetScenarioViewFactory: the view
  // of the project database the record names; null without one.
  static std::shared_ptr<ScenarioView> Make(const GenFilesParams& params);

  CZuzDatabaseBase* GetDatabase() const { return m_database; }

  // An object a list query found, with its class.
  struct Found {
    uint32_t id = 0;
    int32_t classId = 0;
  };

  // Navigation lists and names (DataModelScenarioView.cpp).
  VideoSpaceHandle GetVideoManager() override;
  std::vector<VideoSpaceHandle> GetTitleSets() override;
  std::vector<TitleHandle> GetTitles(VideoSpaceHandle vts) override;
  std::vector<PgcHandle> GetPgcs(TitleHandle title) override;
  std::vector<ProgramHandle> GetPrograms(PgcHandle pgc) override;
  std::vector<CellHandle> GetCells(ProgramHandle program) override;
  SceneHandle GetLinkedScene(CellHandle cell) override;
  TrackHandle GetTrackOfScene(SceneHandle scene) override;
  std::string GetName(VideoSpaceHandle h) override;
  std::string GetName(TitleHandle h) override;
  std::string GetName(PgcHandle h) override;
  std::string GetName(SceneHandle h) override;
  std::string GetName(TrackHandle h) override;
  PgcHandle GetFirstPlayPgc() override;

  // Program chains, cells, languages, titles, the video manager's tables
  // and parental management (DataModelScenarioViewPgc.cpp).
  SPgcAttributes GetPgcAttributes(PgcHandle pgc) override;
  PgcHandle GetLinkedPgc(PgcHandle pgc, int link) override;
  int GetPgcNumber(PgcHandle pgc) override;
  int GetAudioDecodingStream(PgcHandle pgc, int stream) override;
  int GetSubPictureDecodingStream(PgcHandle pgc, int stream, int shape) override;
  TrackHandle GetTrackOfPgc(PgcHandle pgc) override;
  int GetAspectRatio(TrackHandle track) override;
  SStreamAvailability GetStreamAvailability(PgcHandle pgc) override;
  std::vector<SPaletteColor> GetColorPalette(PgcHandle pgc) override;
  std::vector<SNavCommandBytes> GetCommands(PgcHandle pgc, int list) override;
  SCellAttributes GetCellAttributes(CellHandle cell) override;
  CellHandle GetPreviousCell(CellHandle cell) override;
  bool IsLogicallyAdjacent(CellHandle cell, CellHandle previous) override;
  bool HasSeamlessConnectivity(CellHandle cell, CellHandle previous) override;
  int GetStoryKind(SceneHandle scene) override;
  SceneHandle GetMainScene(SceneHandle story) override;
  bool IsLayer1StartScene(SceneHandle scene) override;
  bool IsStillMenuTrack(TrackHandle track) override;
  bool IsStillShowTrack(TrackHandle track) override;
  int GetDefaultVideoStandard() override;
  std::vector<LanguageHandle> GetLanguages(VideoSpaceHandle space) override;
  SLanguageInfo GetLanguageInfo(LanguageHandle language) override;
  std::vector<PgcHandle> GetLanguagePgcs(LanguageHandle language) override;
  PgcHandle GetEntryPgc(LanguageHandle language, int menuKind) override;
  int GetTitleNumber(TitleHandle title) override;
  bool IsOneSequentialPgc(TitleHandle title) override;
  std::vector<ProgramHandle> GetPartsOfTitle(TitleHandle title) override;
  PgcHandle GetPgcOfProgram(ProgramHandle program) override;
  std::string GetName(ProgramHandle h) override;
  SDiscSettings GetDiscSettings() override;
  int GetTextDataMode() override;
  std::string GetTextDataPath() override;
  int GetSourcePictureLetterboxed(VideoSpaceHandle vmg) override;
  int GetPttCount(TitleHandle title) override;
  int64_t GetTitleLengthInFrames(TitleHandle title) override;
  bool IsTitleOrTimePlayProhibited(TitleHandle title) override;
  bool IsChapterSearchOrPlayProhibited(TitleHandle title) override;
  bool HasJumpLinkCall(TitleHandle title, int place) override;
  int GetCellBlockAngles(CellHandle cell) override;
  uint16_t GetParentalMask(VideoSpaceHandle space) override;
  std::vector<ParentalCountryHandle> GetParentalCountries() override;
  std::string GetName(ParentalCountryHandle h) override;
  std::string GetCountrySymbol(ParentalCountryHandle country) override;
  int GetParentalIdBit(ParentalCountryHandle country, int level) override;
  int GetParentalIdBitForVts(ParentalCountryHandle country, int level, VideoSpaceHandle vts) override;
  int GetAssignedParentalLevel(ParentalCountryHandle country, VideoSpaceHandle space) override;

  // Checks, sizes, encryption, jackets, VOB production, title set
  // attributes and the actions (DataModelScenarioViewTracks.cpp).
  bool ValidateRoot(int page) override;
  bool CheckRootTree(int page) override;
  int64_t EstimateDvdVideoSize(int mode) override;
  bool HasEncryptedTitleSet() override;
  std::string GetEncryptedDiscKeyPath() override;
  std::string GetAuthenticationKeyPath() override;
  int GetJacketMode() override;
  std::string GetJacketPicture(int index) override;
  std::string GetEncodedJacketPath(const std::string& source, int index) override;
  std::vector<TrackHandle> GetMenuTracks(VideoSpaceHandle space) override;
  std::vector<TrackHandle> GetTitleTracks(VideoSpaceHandle vts) override;
  int GetApsValue(VideoSpaceHandle space) override;
  int GetAudioStreamCount(TrackHandle track) override;
  int GetSubPictureStreamCount(TrackHandle track) override;
  STrackPaths GetTrackPaths(TrackHandle track, int domain, VideoSpaceHandle space) override;
  bool TrackNeedsMultiplex(TrackHandle track, int domain, VideoSpaceHandle space) override;
  bool IsSeamlessStart(TrackHandle track, int domain, VideoSpaceHandle space) override;
  bool IsSeamlessEnd(TrackHandle track, int domain, VideoSpaceHandle space) override;
  bool EntersAngleBlock(TrackHandle track, int domain, VideoSpaceHandle space) override;
  bool EndsInAngleOrSeamless(TrackHandle track, int domain, VideoSpaceHandle space) override;
  bool TrackHasLine21Field(TrackHandle track, int selector) override;
  bool SpaceHasLine21Field(VideoSpaceHandle space, int domain, int field) override;
  int GetApplicationType(VideoSpaceHandle vts) override;
  int GetLetterbox(VideoSpaceHandle vts) override;
  int GetFilmMode(VideoSpaceHandle vts) override;
  int GetDisplayMode(VideoSpaceHandle vts) override;
  int GetDefaultResolution() override;
  bool GetTrackVideoData(TrackHandle track, STrackVideoData* data) override;
  bool IsStillTrack(TrackHandle track) override;
  int GetTrackDisplayMode(TrackHandle track) override;
  bool GetMenuAudioData(VideoSpaceHandle space, SAudioData* data) override;
  TitleHandle GetTitleWithMostAudioStreams(VideoSpaceHandle vts) override;
  TitleHandle GetTitleWithMostSubpictureStreams(VideoSpaceHandle vts) override;
  int GetTitleAudioStreamCount(TitleHandle title) override;
  int GetTitleSubpictureStreamCount(TitleHandle title) override;
  bool GetAudioData(VideoSpaceHandle vts, int stream, SAudioData* data) override;
  int GetAudioLanguageType(VideoSpaceHandle vts, int stream) override;
  std::string GetAudioLanguageCode(VideoSpaceHandle vts, int stream) override;
  int GetAudioLanguageCodeExtension(VideoSpaceHandle vts, int stream) override;
  int GetAudioApplicationMode(VideoSpaceHandle vts, int stream) override;
  uint8_t EncodeAudioApplicationInfo(VideoSpaceHandle vts, int stream, int mode) override;
  std::array<uint8_t, 24> GetAudioMultiChannelExtension(VideoSpaceHandle vts, int stream) override;
  int GetSubpictureLanguageType(VideoSpaceHandle vts, int stream) override;
  std::string GetSubpictureLanguageCode(VideoSpaceHandle vts, int stream) override;
  int GetSubpictureLanguageCodeExtension(VideoSpaceHandle vts, int stream) override;
  int GetMenuLanguageCount(VideoSpaceHandle space) override;
  bool HasOneSequentialPgcTitle(VideoSpaceHandle vts) override;
  bool GetCopyManagement(VideoSpaceHandle space, SCopyManagementData* data) override;
  std::string GetEncryptKeyName(VideoSpaceHandle space) override;
  std::string GetTitleKeyFilePath() override;
  SceneHandle GetDualScene() override;
  int GetDualSceneDomain() override;
  VideoSpaceHandle GetDualSceneVideoSpace() override;
  int GetDiscLayerMode() override;
  SceneHandle GetFirstScene(VideoSpaceHandle vts) override;
  bool MarkTrackMultiplexed(TrackHandle track) override;
  bool EncodeJacketStill(const std::string& source, int index, std::string* encoded) override;
  int WriteTrackMuxLists(TrackHandle track, int kind, VideoSpaceHandle space,
                         const std::string& infoListPath) override;
  std::string GetDiscKeyName() override;

 private:
  // The object of an ID (null for 0 or a missing object), loaded under the
  // global lock and held for the calling thread.
  ooObj* Object(uint32_t id) const;
  // The object of an ID as T, kept by `hold` for the rest of the query;
  // null when the ID names none or an object of another class.
  template <class T>
  T* ObjectAs(uint32_t id, TZuzSwizzler<ooObj>& hold) const {
    hold = Object(id);
    return dynamic_cast<T*>(hold.Get());
  }
  // The project's scenario, kept by `hold` for the query; null without a
  // root or scenario.
  OScenario* Scenario(TZuzSwizzler<ooObj>& hold) const;
  // Every look-up of one object: under the global lock, read(object) for
  // the object of the ID as T (held for the call), `none` when the ID names
  // none or an object of another class.
  template <class T, class Read, class Answer = std::invoke_result_t<Read, T*>>
  Answer ReadObject(uint32_t id, Read read, std::type_identity_t<Answer> none = Answer{}) const {
    StGlobalLock lock;
    TZuzSwizzler<ooObj> hold;
    T* object = ObjectAs<T>(id, hold);
    return object ? read(object) : none;
  }
  // The same for the project's scenario.
  template <class Read, class Answer = std::invoke_result_t<Read, OScenario*>>
  Answer ReadScenario(Read read, std::type_identity_t<Answer> none = Answer{}) const {
    StGlobalLock lock;
    TZuzSwizzler<ooObj> hold;
    OScenario* scenario = Scenario(hold);
    return scenario ? read(scenario) : none;
  }
  // The handle of an object (none for null); its class is remembered, so
  // the queries that take the handle back find the object at once.
  template <class Handle>
  Handle HandleOf(ooObj* object) const {
    if (!object) return Handle{};
    Remember(static_cast<uint32_t>(object->GetObjectID()), static_cast<int32_t>(object->GetClassID()));
    return Handle{static_cast<uint32_t>(object->GetObjectID())};
  }
  // The handles of the objects found, their classes remembered.
  template <class Handle>
  std::vector<Handle> HandlesOf(const std::vector<Found>& found) const {
    std::vector<Handle> handles;
    handles.reserve(found.size());
    for (const Found& f : found) {
      Remember(f.id, f.classId);
      handles.push_back(Handle{f.id});
    }
    return handles;
  }
  void Remember(uint32_t id, int32_t classId) const;

  CZuzDatabaseBase* m_database = nullptr;
  // The class of each object found so far: a search from the root class
  // walks every class of the database, one from the object's own class
  // finds it at once. An object never changes its class.
  struct ClassCache {
    std::mutex section;
    std::unordered_map<uint32_t, int32_t> classes;
  };
  std::unique_ptr<ClassCache> m_classes = std::make_unique<ClassCache>();
};
