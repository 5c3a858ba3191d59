// RecordingScenarioView: a scenario view that forwards every query and
// action to another view and logs each call with its answer, one line
// apiece ("GetPgcNumber(PGC A) = 1"). Handles are written by name (a cell
// by the scene it plays, a language by its element name), so that two
// views of one scenario, whatever their handles, give equal logs when they
// answer alike. Texts that hold a folder given to `Rename` are written with
// the folder's stand-in instead.
#pragma once

#include "ScenarioView.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace recording {

// Where two call logs part: empty when they are equal, else the first line
// that differs (1-based) with both sides and a few lines before it, and
// both lengths. A failed comparison of whole logs prints only their first
// lines, which hides the place they part.
inline std::string FirstDifference(const std::vector<std::string>& ours,
                                   const std::vector<std::string>& theirs) {
  // Counts the equal leading lines. The bounds on both sizes stop it at the end of the shorter
  // log, so one log being the beginning of the other is handled like any other difference.
  size_t at = 0;
  while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
  if (at == ours.size() && at == theirs.size()) return {};
  std::string text = "logs of " + std::to_string(ours.size()) + " and " + std::to_string(theirs.size()) +
                     " lines part at line " + std::to_string(at + 1) + "\n";
  for (size_t i = at >= 3 ? at - 3 : 0; i < at; ++i) text += "  same:   " + ours[i] + "\n";
  text += "  ours:   " + (at < ours.size() ? ours[at] : std::string("(end)")) + "\n";
  text += "  theirs: " + (at < theirs.size() ? theirs[at] : std::string("(end)")) + "\n";
  return text;
}

// An override calls the inner view once, hands the answer to Log, and returns it to the caller
// unchanged. Handles pass through as they are, so those got here also work on the inner view.
// Writing a handle's name takes further queries, which go straight to the inner view and therefore
// leave no line in the log. A query added to ScenarioView needs an override of the same shape, or
// its calls will be missing from the log.
class RecordingScenarioView : public ScenarioView {
 public:
  // The inner view must not be null, since the overrides call through it without a test. Ownership
  // is shared, so it lives at least as long as this recorder.
  explicit RecordingScenarioView(std::shared_ptr<ScenarioView> inner) : mInner(std::move(inner)) {}

  // Every call so far, in order.
  std::vector<std::string> log;
  // Writes `folder` as `standIn` wherever a logged text holds it.
  void Rename(const std::string& folder, const std::string& standIn) {
    // Takes effect for calls logged from now on; lines already written stay as they are, so
    // folders are named before the view is used. Pairs apply in the order given: if "/tmp/a" goes
    // in before "/tmp/a/b", the longer folder is already rewritten when its turn comes and no
    // longer matches. Give the longer one first.
    mRenames.emplace_back(folder, standIn);
  }

  // The inner call is an argument of Log, so it has finished before the line is built. Lines
  // therefore stand in the order in which the calls were answered.
  VideoSpaceHandle GetVideoManager() override { return Log("GetVideoManager", mInner->GetVideoManager()); }
  // A list is logged in the order the inner view gives it, so two views that return the same items
  // in another order give different logs.
  std::vector<VideoSpaceHandle> GetTitleSets() override {
    return Log("GetTitleSets", mInner->GetTitleSets());
  }
  std::vector<TitleHandle> GetTitles(VideoSpaceHandle vts) override {
    return Log("GetTitles", mInner->GetTitles(vts), vts);
  }
  std::vector<PgcHandle> GetPgcs(TitleHandle title) override {
    return Log("GetPgcs", mInner->GetPgcs(title), title);
  }
  std::vector<ProgramHandle> GetPrograms(PgcHandle pgc) override {
    return Log("GetPrograms", mInner->GetPrograms(pgc), pgc);
  }
  std::vector<CellHandle> GetCells(ProgramHandle program) override {
    return Log("GetCells", mInner->GetCells(program), program);
  }
  // The cell is itself written by its scene, so the inner view is asked twice here while one line
  // is logged, such as "GetLinkedScene(cell Intro) = scene Intro". A cell without a scene gives
  // "GetLinkedScene(cell -) = scene none".
  SceneHandle GetLinkedScene(CellHandle cell) override {
    return Log("GetLinkedScene", mInner->GetLinkedScene(cell), cell);
  }
  TrackHandle GetTrackOfScene(SceneHandle scene) override {
    return Log("GetTrackOfScene", mInner->GetTrackOfScene(scene), scene);
  }
  // The GetName overloads share one logged name; the kind written before the handle tells them
  // apart, as in GetName(title Main) = "Main" against GetName(PGC Main) = "Main".
  std::string GetName(VideoSpaceHandle h) override { return Log("GetName", mInner->GetName(h), h); }
  std::string GetName(TitleHandle h) override { return Log("GetName", mInner->GetName(h), h); }
  std::string GetName(PgcHandle h) override { return Log("GetName", mInner->GetName(h), h); }
  std::string GetName(SceneHandle h) override { return Log("GetName", mInner->GetName(h), h); }
  std::string GetName(TrackHandle h) override { return Log("GetName", mInner->GetName(h), h); }
  SPgcAttributes GetPgcAttributes(PgcHandle pgc) override {
    return Log("GetPgcAttributes", mInner->GetPgcAttributes(pgc), pgc);
  }
  PgcHandle GetLinkedPgc(PgcHandle pgc, int link) override {
    return Log("GetLinkedPgc", mInner->GetLinkedPgc(pgc, link), pgc, link);
  }
  int GetPgcNumber(PgcHandle pgc) override { return Log("GetPgcNumber", mInner->GetPgcNumber(pgc), pgc); }
  int GetAudioDecodingStream(PgcHandle pgc, int stream) override {
    return Log("GetAudioDecodingStream", mInner->GetAudioDecodingStream(pgc, stream), pgc, stream);
  }
  int GetSubPictureDecodingStream(PgcHandle pgc, int stream, int shape) override {
    return Log("GetSubPictureDecodingStream", mInner->GetSubPictureDecodingStream(pgc, stream, shape), pgc,
               stream, shape);
  }
  TrackHandle GetTrackOfPgc(PgcHandle pgc) override {
    return Log("GetTrackOfPgc", mInner->GetTrackOfPgc(pgc), pgc);
  }
  int GetAspectRatio(TrackHandle track) override {
    return Log("GetAspectRatio", mInner->GetAspectRatio(track), track);
  }
  SStreamAvailability GetStreamAvailability(PgcHandle pgc) override {
    return Log("GetStreamAvailability", mInner->GetStreamAvailability(pgc), pgc);
  }
  std::vector<SPaletteColor> GetColorPalette(PgcHandle pgc) override {
    return Log("GetColorPalette", mInner->GetColorPalette(pgc), pgc);
  }
  std::vector<SNavCommandBytes> GetCommands(PgcHandle pgc, int list) override {
    return Log("GetCommands", mInner->GetCommands(pgc, list), pgc, list);
  }
  SCellAttributes GetCellAttributes(CellHandle cell) override {
    return Log("GetCellAttributes", mInner->GetCellAttributes(cell), cell);
  }
  CellHandle GetPreviousCell(CellHandle cell) override {
    return Log("GetPreviousCell", mInner->GetPreviousCell(cell), cell);
  }
  // The arguments are logged in the order of the call, the cell first and then the previous one.
  // Two cells that play the same scene read alike here.
  bool IsLogicallyAdjacent(CellHandle cell, CellHandle previous) override {
    return Log("IsLogicallyAdjacent", mInner->IsLogicallyAdjacent(cell, previous), cell, previous);
  }
  bool HasSeamlessConnectivity(CellHandle cell, CellHandle previous) override {
    return Log("HasSeamlessConnectivity", mInner->HasSeamlessConnectivity(cell, previous), cell, previous);
  }
  int GetStoryKind(SceneHandle scene) override {
    return Log("GetStoryKind", mInner->GetStoryKind(scene), scene);
  }
  SceneHandle GetMainScene(SceneHandle story) override {
    return Log("GetMainScene", mInner->GetMainScene(story), story);
  }
  bool IsLayer1StartScene(SceneHandle scene) override {
    return Log("IsLayer1StartScene", mInner->IsLayer1StartScene(scene), scene);
  }
  bool IsStillMenuTrack(TrackHandle track) override {
    return Log("IsStillMenuTrack", mInner->IsStillMenuTrack(track), track);
  }
  bool IsStillShowTrack(TrackHandle track) override {
    return Log("IsStillShowTrack", mInner->IsStillShowTrack(track), track);
  }
  int GetDefaultVideoStandard() override {
    return Log("GetDefaultVideoStandard", mInner->GetDefaultVideoStandard());
  }
  std::vector<LanguageHandle> GetLanguages(VideoSpaceHandle space) override {
    return Log("GetLanguages", mInner->GetLanguages(space), space);
  }
  // The argument is written by its element name, which is fetched by a second, unlogged
  // GetLanguageInfo on the inner view; the answer then shows the whole structure.
  SLanguageInfo GetLanguageInfo(LanguageHandle language) override {
    return Log("GetLanguageInfo", mInner->GetLanguageInfo(language), language);
  }
  std::vector<PgcHandle> GetLanguagePgcs(LanguageHandle language) override {
    return Log("GetLanguagePgcs", mInner->GetLanguagePgcs(language), language);
  }
  PgcHandle GetEntryPgc(LanguageHandle language, int menuKind) override {
    return Log("GetEntryPgc", mInner->GetEntryPgc(language, menuKind), language, menuKind);
  }
  int GetTitleNumber(TitleHandle title) override {
    return Log("GetTitleNumber", mInner->GetTitleNumber(title), title);
  }
  bool IsOneSequentialPgc(TitleHandle title) override {
    return Log("IsOneSequentialPgc", mInner->IsOneSequentialPgc(title), title);
  }
  std::vector<ProgramHandle> GetPartsOfTitle(TitleHandle title) override {
    return Log("GetPartsOfTitle", mInner->GetPartsOfTitle(title), title);
  }
  PgcHandle GetPgcOfProgram(ProgramHandle program) override {
    return Log("GetPgcOfProgram", mInner->GetPgcOfProgram(program), program);
  }
  std::string GetName(ProgramHandle h) override { return Log("GetName", mInner->GetName(h), h); }
  bool ValidateRoot(int page) override { return Log("ValidateRoot", mInner->ValidateRoot(page), page); }
  bool CheckRootTree(int page) override { return Log("CheckRootTree", mInner->CheckRootTree(page), page); }
  // The 64-bit answer has a Text overload of its own, so a large size is logged in full and not
  // cut to int.
  int64_t EstimateDvdVideoSize(int mode) override {
    return Log("EstimateDvdVideoSize", mInner->EstimateDvdVideoSize(mode), mode);
  }
  bool HasEncryptedTitleSet() override { return Log("HasEncryptedTitleSet", mInner->HasEncryptedTitleSet()); }
  std::string GetEncryptedDiscKeyPath() override {
    return Log("GetEncryptedDiscKeyPath", mInner->GetEncryptedDiscKeyPath());
  }
  std::string GetAuthenticationKeyPath() override {
    return Log("GetAuthenticationKeyPath", mInner->GetAuthenticationKeyPath());
  }
  int GetJacketMode() override { return Log("GetJacketMode", mInner->GetJacketMode()); }
  std::string GetJacketPicture(int index) override {
    return Log("GetJacketPicture", mInner->GetJacketPicture(index), index);
  }
  // Both the source and the answer are texts, so the renames apply on either side of the line.
  // This lets two views that work in different folders still log alike.
  std::string GetEncodedJacketPath(const std::string& source, int index) override {
    return Log("GetEncodedJacketPath", mInner->GetEncodedJacketPath(source, index), source, index);
  }
  std::vector<TrackHandle> GetMenuTracks(VideoSpaceHandle space) override {
    return Log("GetMenuTracks", mInner->GetMenuTracks(space), space);
  }
  std::vector<TrackHandle> GetTitleTracks(VideoSpaceHandle vts) override {
    return Log("GetTitleTracks", mInner->GetTitleTracks(vts), vts);
  }
  int GetApsValue(VideoSpaceHandle space) override {
    return Log("GetApsValue", mInner->GetApsValue(space), space);
  }
  int GetAudioStreamCount(TrackHandle track) override {
    return Log("GetAudioStreamCount", mInner->GetAudioStreamCount(track), track);
  }
  int GetSubPictureStreamCount(TrackHandle track) override {
    return Log("GetSubPictureStreamCount", mInner->GetSubPictureStreamCount(track), track);
  }
  // The answer's paths go through the renames one by one, as the text arguments of other calls do.
  STrackPaths GetTrackPaths(TrackHandle track, int domain, VideoSpaceHandle space) override {
    return Log("GetTrackPaths", mInner->GetTrackPaths(track, domain, space), track, domain, space);
  }
  bool TrackNeedsMultiplex(TrackHandle track, int domain, VideoSpaceHandle space) override {
    return Log("TrackNeedsMultiplex", mInner->TrackNeedsMultiplex(track, domain, space), track, domain,
               space);
  }
  bool IsSeamlessStart(TrackHandle track, int domain, VideoSpaceHandle space) override {
    return Log("IsSeamlessStart", mInner->IsSeamlessStart(track, domain, space), track, domain, space);
  }
  bool IsSeamlessEnd(TrackHandle track, int domain, VideoSpaceHandle space) override {
    return Log("IsSeamlessEnd", mInner->IsSeamlessEnd(track, domain, space), track, domain, space);
  }
  bool EntersAngleBlock(TrackHandle track, int domain, VideoSpaceHandle space) override {
    return Log("EntersAngleBlock", mInner->EntersAngleBlock(track, domain, space), track, domain, space);
  }
  bool EndsInAngleOrSeamless(TrackHandle track, int domain, VideoSpaceHandle space) override {
    return Log("EndsInAngleOrSeamless", mInner->EndsInAngleOrSeamless(track, domain, space), track, domain,
               space);
  }
  bool TrackHasLine21Field(TrackHandle track, int selector) override {
    return Log("TrackHasLine21Field", mInner->TrackHasLine21Field(track, selector), track, selector);
  }
  bool SpaceHasLine21Field(VideoSpaceHandle space, int domain, int field) override {
    return Log("SpaceHasLine21Field", mInner->SpaceHasLine21Field(space, domain, field), space, domain,
               field);
  }
  int GetApplicationType(VideoSpaceHandle vts) override {
    return Log("GetApplicationType", mInner->GetApplicationType(vts), vts);
  }
  int GetLetterbox(VideoSpaceHandle vts) override {
    return Log("GetLetterbox", mInner->GetLetterbox(vts), vts);
  }
  int GetFilmMode(VideoSpaceHandle vts) override { return Log("GetFilmMode", mInner->GetFilmMode(vts), vts); }
  int GetDisplayMode(VideoSpaceHandle vts) override {
    return Log("GetDisplayMode", mInner->GetDisplayMode(vts), vts);
  }
  int GetDefaultResolution() override { return Log("GetDefaultResolution", mInner->GetDefaultResolution()); }
  // The call stands in its own statement, so that `data` is filled before it is written to the
  // log. The structure is logged even when the answer is false: if the inner view leaves it
  // untouched, the line shows what the caller had put there, so callers to be compared must start
  // from the same contents.
  bool GetTrackVideoData(TrackHandle track, STrackVideoData* data) override {
    const auto answer = mInner->GetTrackVideoData(track, data);
    return Log("GetTrackVideoData", answer, track, Out(data));
  }
  bool IsStillTrack(TrackHandle track) override {
    return Log("IsStillTrack", mInner->IsStillTrack(track), track);
  }
  int GetTrackDisplayMode(TrackHandle track) override {
    return Log("GetTrackDisplayMode", mInner->GetTrackDisplayMode(track), track);
  }
  bool GetMenuAudioData(VideoSpaceHandle space, SAudioData* data) override {
    const auto answer = mInner->GetMenuAudioData(space, data);
    return Log("GetMenuAudioData", answer, space, Out(data));
  }
  TitleHandle GetTitleWithMostAudioStreams(VideoSpaceHandle vts) override {
    return Log("GetTitleWithMostAudioStreams", mInner->GetTitleWithMostAudioStreams(vts), vts);
  }
  TitleHandle GetTitleWithMostSubpictureStreams(VideoSpaceHandle vts) override {
    return Log("GetTitleWithMostSubpictureStreams", mInner->GetTitleWithMostSubpictureStreams(vts), vts);
  }
  int GetTitleAudioStreamCount(TitleHandle title) override {
    return Log("GetTitleAudioStreamCount", mInner->GetTitleAudioStreamCount(title), title);
  }
  int GetTitleSubpictureStreamCount(TitleHandle title) override {
    return Log("GetTitleSubpictureStreamCount", mInner->GetTitleSubpictureStreamCount(title), title);
  }
  // Only the out parameter is wrapped in Out; the inner view gets the caller's own pointer and
  // fills the caller's structure directly.
  bool GetAudioData(VideoSpaceHandle vts, int stream, SAudioData* data) override {
    const auto answer = mInner->GetAudioData(vts, stream, data);
    return Log("GetAudioData", answer, vts, stream, Out(data));
  }
  int GetAudioLanguageType(VideoSpaceHandle vts, int stream) override {
    return Log("GetAudioLanguageType", mInner->GetAudioLanguageType(vts, stream), vts, stream);
  }
  std::string GetAudioLanguageCode(VideoSpaceHandle vts, int stream) override {
    return Log("GetAudioLanguageCode", mInner->GetAudioLanguageCode(vts, stream), vts, stream);
  }
  int GetAudioLanguageCodeExtension(VideoSpaceHandle vts, int stream) override {
    return Log("GetAudioLanguageCodeExtension", mInner->GetAudioLanguageCodeExtension(vts, stream), vts,
               stream);
  }
  int GetAudioApplicationMode(VideoSpaceHandle vts, int stream) override {
    return Log("GetAudioApplicationMode", mInner->GetAudioApplicationMode(vts, stream), vts, stream);
  }
  // Logged as a decimal number through the uint8_t overload, not as a character.
  uint8_t EncodeAudioApplicationInfo(VideoSpaceHandle vts, int stream, int mode) override {
    return Log("EncodeAudioApplicationInfo", mInner->EncodeAudioApplicationInfo(vts, stream, mode), vts,
               stream, mode);
  }
  // The 24 bytes are logged as one run of 48 hex digits.
  std::array<uint8_t, 24> GetAudioMultiChannelExtension(VideoSpaceHandle vts, int stream) override {
    return Log("GetAudioMultiChannelExtension", mInner->GetAudioMultiChannelExtension(vts, stream), vts,
               stream);
  }
  int GetSubpictureLanguageType(VideoSpaceHandle vts, int stream) override {
    return Log("GetSubpictureLanguageType", mInner->GetSubpictureLanguageType(vts, stream), vts, stream);
  }
  std::string GetSubpictureLanguageCode(VideoSpaceHandle vts, int stream) override {
    return Log("GetSubpictureLanguageCode", mInner->GetSubpictureLanguageCode(vts, stream), vts, stream);
  }
  int GetSubpictureLanguageCodeExtension(VideoSpaceHandle vts, int stream) override {
    return Log("GetSubpictureLanguageCodeExtension", mInner->GetSubpictureLanguageCodeExtension(vts, stream),
               vts, stream);
  }
  int GetMenuLanguageCount(VideoSpaceHandle space) override {
    return Log("GetMenuLanguageCount", mInner->GetMenuLanguageCount(space), space);
  }
  bool HasOneSequentialPgcTitle(VideoSpaceHandle vts) override {
    return Log("HasOneSequentialPgcTitle", mInner->HasOneSequentialPgcTitle(vts), vts);
  }
  bool GetCopyManagement(VideoSpaceHandle space, SCopyManagementData* data) override {
    const auto answer = mInner->GetCopyManagement(space, data);
    return Log("GetCopyManagement", answer, space, Out(data));
  }
  std::string GetEncryptKeyName(VideoSpaceHandle space) override {
    // The answer is kept apart from what is logged: Log gets the masked text, and its result is
    // dropped so that the caller still receives the real name. Returning Log's result, as the
    // other overrides do, would hand the caller "(secret)".
    const std::string answer = mInner->GetEncryptKeyName(space);
    Log("GetEncryptKeyName", Secret(answer), space);
    return answer;
  }
  std::string GetTitleKeyFilePath() override {
    return Log("GetTitleKeyFilePath", mInner->GetTitleKeyFilePath());
  }
  SceneHandle GetDualScene() override { return Log("GetDualScene", mInner->GetDualScene()); }
  int GetDualSceneDomain() override { return Log("GetDualSceneDomain", mInner->GetDualSceneDomain()); }
  VideoSpaceHandle GetDualSceneVideoSpace() override {
    return Log("GetDualSceneVideoSpace", mInner->GetDualSceneVideoSpace());
  }
  int GetDiscLayerMode() override { return Log("GetDiscLayerMode", mInner->GetDiscLayerMode()); }
  SceneHandle GetFirstScene(VideoSpaceHandle vts) override {
    return Log("GetFirstScene", mInner->GetFirstScene(vts), vts);
  }
  // An action is forwarded just like a query, once per call, so recording does not hold back its
  // effect on the inner view.
  bool MarkTrackMultiplexed(TrackHandle track) override {
    return Log("MarkTrackMultiplexed", mInner->MarkTrackMultiplexed(track), track);
  }
  // A null `encoded` is logged as "out null"; otherwise the text it holds after the call is
  // written in quotes, with the renames applied.
  bool EncodeJacketStill(const std::string& source, int index, std::string* encoded) override {
    const auto answer = mInner->EncodeJacketStill(source, index, encoded);
    return Log("EncodeJacketStill", answer, source, index, Out(encoded));
  }
  // The handles are named after the inner call has returned, so a line shows the names as they
  // stand once the action is done.
  int WriteTrackMuxLists(TrackHandle track, int kind, VideoSpaceHandle space,
                         const std::string& infoListPath) override {
    return Log("WriteTrackMuxLists", mInner->WriteTrackMuxLists(track, kind, space, infoListPath), track,
               kind, space, infoListPath);
  }
  SDiscSettings GetDiscSettings() override { return Log("GetDiscSettings", mInner->GetDiscSettings()); }
  // Key names are secrets: the log notes only whether there is one.
  std::string GetDiscKeyName() override {
    // As in GetEncryptKeyName, the masked text goes to the log and the true answer to the caller.
    const std::string answer = mInner->GetDiscKeyName();
    Log("GetDiscKeyName", Secret(answer));
    return answer;
  }
  int GetTextDataMode() override { return Log("GetTextDataMode", mInner->GetTextDataMode()); }
  std::string GetTextDataPath() override { return Log("GetTextDataPath", mInner->GetTextDataPath()); }
  PgcHandle GetFirstPlayPgc() override { return Log("GetFirstPlayPgc", mInner->GetFirstPlayPgc()); }
  int GetSourcePictureLetterboxed(VideoSpaceHandle vmg) override {
    return Log("GetSourcePictureLetterboxed", mInner->GetSourcePictureLetterboxed(vmg), vmg);
  }
  int GetPttCount(TitleHandle title) override {
    return Log("GetPttCount", mInner->GetPttCount(title), title);
  }
  int64_t GetTitleLengthInFrames(TitleHandle title) override {
    return Log("GetTitleLengthInFrames", mInner->GetTitleLengthInFrames(title), title);
  }
  bool IsTitleOrTimePlayProhibited(TitleHandle title) override {
    return Log("IsTitleOrTimePlayProhibited", mInner->IsTitleOrTimePlayProhibited(title), title);
  }
  bool IsChapterSearchOrPlayProhibited(TitleHandle title) override {
    return Log("IsChapterSearchOrPlayProhibited", mInner->IsChapterSearchOrPlayProhibited(title), title);
  }
  bool HasJumpLinkCall(TitleHandle title, int place) override {
    return Log("HasJumpLinkCall", mInner->HasJumpLinkCall(title, place), title, place);
  }
  int GetCellBlockAngles(CellHandle cell) override {
    return Log("GetCellBlockAngles", mInner->GetCellBlockAngles(cell), cell);
  }
  uint16_t GetParentalMask(VideoSpaceHandle space) override {
    return Log("GetParentalMask", mInner->GetParentalMask(space), space);
  }
  std::vector<ParentalCountryHandle> GetParentalCountries() override {
    return Log("GetParentalCountries", mInner->GetParentalCountries());
  }
  std::string GetName(ParentalCountryHandle h) override { return Log("GetName", mInner->GetName(h), h); }
  std::string GetCountrySymbol(ParentalCountryHandle country) override {
    return Log("GetCountrySymbol", mInner->GetCountrySymbol(country), country);
  }
  int GetParentalIdBit(ParentalCountryHandle country, int level) override {
    return Log("GetParentalIdBit", mInner->GetParentalIdBit(country, level), country, level);
  }
  int GetAssignedParentalLevel(ParentalCountryHandle country, VideoSpaceHandle space) override {
    return Log("GetAssignedParentalLevel", mInner->GetAssignedParentalLevel(country, space), country, space);
  }
  int GetParentalIdBitForVts(ParentalCountryHandle country, int level, VideoSpaceHandle vts) override {
    return Log("GetParentalIdBitForVts", mInner->GetParentalIdBitForVts(country, level, vts), country, level,
               vts);
  }

 private:
  // An out parameter, written after the call.
  template <class T>
  struct OutValue {
    // Only the pointer is kept, so the value is read when Log writes the line. It must stay valid
    // until then, which holds for the temporary wrappers made in the overrides.
    const T* value;
  };
  // Wrapping picks the overload that writes what is pointed at. A bare pointer could convert to
  // bool and be logged as "true", hiding the contents.
  template <class T>
  static OutValue<T> Out(const T* value) {
    return {value};
  }

  // Tells only empty from non-empty, so two views with different key names still log alike, while
  // a name present on one side alone shows as a difference.
  static std::string Secret(const std::string& key) { return key.empty() ? "(none)" : "(secret)"; }

  // Takes the answer by value and gives it back, so an override can log and return in one
  // expression. The arguments are those of the forwarded call, in the same order, each written by
  // the Text overload for its type.
  template <class Answer, class... Args>
  Answer Log(const char* name, Answer answer, const Args&... args) {
    std::string line = name;
    line += "(";
    // The fold below runs from left to right and clears `first` after each argument, which puts ",
    // " between arguments and none before the first. Without arguments it does nothing, leaving
    // "GetJacketMode()" and then the answer.
    bool first = true;
    ((line += (first ? "" : ", ") + Text(args), first = false), ...);
    line += ") = " + Text(answer);
    // The line is added whole, after its texts are built. Those texts use the inner view directly,
    // so no other line can slip in between.
    log.push_back(line);
    return answer;
  }

  // Without this overload a bool would be promoted to int and read 1 or 0. It also accepts
  // pointers, so a string literal must be made a std::string first, or it would be logged as
  // "true".
  std::string Text(bool value) { return value ? "true" : "false"; }
  std::string Text(int value) { return std::to_string(value); }
  std::string Text(int64_t value) { return std::to_string(value); }
  std::string Text(uint8_t value) { return std::to_string(value); }
  std::string Text(uint16_t value) { return std::to_string(value); }
  // An exact match is needed: a 32-bit unsigned value would otherwise convert equally well to
  // several of the overloads, and the call would not compile.
  std::string Text(uint32_t value) { return std::to_string(value); }
  // Works on a copy, so the caller's text keeps its real folder. The match is on plain characters,
  // not on path parts: with "/tmp/a" written as "OUT", "/tmp/a/x.vob" becomes "OUT/x.vob" and
  // "/tmp/ab" becomes "OUTb".
  std::string Text(const std::string& text) {
    std::string renamed = text;
    for (const auto& [folder, standIn] : mRenames)
      for (size_t at = renamed.find(folder); !folder.empty() && at != std::string::npos;
           at = renamed.find(folder, at + standIn.size()))
        renamed.replace(at, folder.size(), standIn);
    // The quotes keep an empty text visible and set a text apart from a number or a handle: "12"
    // in quotes is a string, 12 without them an integer.
    return "\"" + renamed + "\"";
  }
  template <class Handle>
  std::string Named(const char* kind, Handle h, const std::string& name) {
    // A null handle becomes its kind and "none", as in "PGC none". The name goes in bare, without
    // the quotes or the renames that Text gives a string.
    return h ? std::string(kind) + " " + name : std::string(kind) + " none";
  }
  // The name comes from `mInner` and not from this class's own GetName, which would log a line and
  // call Text again for the same handle, without end. A null handle is never passed to the inner
  // view. The same holds for the handle overloads below.
  std::string Text(VideoSpaceHandle h) { return Named("space", h, h ? mInner->GetName(h) : ""); }
  std::string Text(TitleHandle h) { return Named("title", h, h ? mInner->GetName(h) : ""); }
  std::string Text(PgcHandle h) { return Named("PGC", h, h ? mInner->GetName(h) : ""); }
  std::string Text(ProgramHandle h) { return Named("program", h, h ? mInner->GetName(h) : ""); }
  std::string Text(SceneHandle h) { return Named("scene", h, h ? mInner->GetName(h) : ""); }
  std::string Text(TrackHandle h) { return Named("track", h, h ? mInner->GetName(h) : ""); }
  std::string Text(ParentalCountryHandle h) { return Named("country", h, h ? mInner->GetName(h) : ""); }
  // A cell that plays no scene is written "cell -", while a null cell becomes "cell none": Named
  // tests the cell itself and then ignores the "-" passed as its name.
  std::string Text(CellHandle h) {
    const SceneHandle scene = h ? mInner->GetLinkedScene(h) : SceneHandle{};
    return Named("cell", h, scene ? mInner->GetName(scene) : "-");
  }
  std::string Text(LanguageHandle h) {
    return Named("language", h, h ? mInner->GetLanguageInfo(h).elementName : "");
  }
  // Items are written by the overload for their own type, so a list of handles reads "[PGC A, PGC
  // B]" and an empty list "[]".
  template <class T>
  std::string Text(const std::vector<T>& items) {
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + Text(items[i]);
    return text + "]";
  }
  template <size_t N>
  std::string Text(const std::array<uint8_t, N>& bytes) {
    return Hex(bytes.data(), N);
  }
  template <class T>
  std::string Text(const OutValue<T>& out) {
    // The null test comes first, since the caller's pointer is forwarded and wrapped without a
    // check.
    return out.value ? "out " + Text(*out.value) : "out null";
  }
  static std::string Hex(const unsigned char* bytes, size_t count) {
    std::string text;
    // Room for two hex digits and the terminating zero that snprintf writes.
    char two[3];
    for (size_t i = 0; i < count; ++i) {
      // The leading zero keeps two digits per byte, so 5 and 16 give "0510" and byte borders can
      // be counted off in the run.
      std::snprintf(two, sizeof two, "%02X", bytes[i]);
      text += two;
    }
    return text;
  }
  // Fields are written by position, without names, as in "{1 0 25}". To read a line, match it
  // against the order in the Text overload of that structure. A field left out there can differ
  // between two views without showing in the logs.
  static std::string Fields(std::initializer_list<std::string> fields) {
    std::string text = "{";
    bool first = true;
    for (const std::string& field : fields) {
      text += (first ? "" : " ") + field;
      first = false;
    }
    return text + "}";
  }
  // Takes an int, so a bool or a narrower integer field is written as a plain number, where Text
  // would write a bool as "true" or "false".
  static std::string I(int value) { return std::to_string(value); }

  // Texts go through Text for quotes and renames, numbers through I. `userOperations` goes to
  // std::to_string directly, so it is written in its own type and not first turned into an int.
  std::string Text(const SPgcAttributes& a) {
    return Fields({I(a.kind), I(a.menuId), I(a.domainPosition), Text(a.domainName), I(a.hasContent),
                   I(a.blockPlace), Text(a.blockName), I(a.parentalMask), std::to_string(a.userOperations),
                   I(a.playbackMode), I(a.repeatTimes), I(a.stillTime)});
  }
  std::string Text(const SStreamAvailability& a) {
    return Fields({I(a.audioPolicy), std::to_string(a.audioFlags), I(a.subPicturePolicy),
                   std::to_string(a.subPictureFlags), I(a.titleSetSubPictureStreams)});
  }
  std::string Text(const SPaletteColor& c) { return Fields({I(c.y), I(c.cr), I(c.cb)}); }
  // Reads exactly 8 bytes, which become 16 hex digits after the kind.
  std::string Text(const SNavCommandBytes& c) { return Fields({I(c.kind), Hex(c.bytes, 8)}); }
  // The duration is nested in its own braces: 0 hours, 1 minute, 30 seconds, 12 frames and frame
  // type 3 read "{0 1 30 12 3}" inside the cell's fields.
  std::string Text(const SCellAttributes& a) {
    const SCellDuration& d = a.duration;
    return Fields({I(a.angle), I(a.inBlock), I(a.blockMode), I(a.angleType), I(a.seamlessFlag),
                   I(a.accessRestriction), I(a.cellType), I(a.stillTime), I(a.commandNumber),
                   Fields({I(d.hours), I(d.minutes), I(d.seconds), I(d.frames), I(d.frameType)}),
                   I(a.connectionKind)});
  }
  // All three texts are shown here, while a language handle is written by `elementName` alone.
  std::string Text(const SLanguageInfo& l) {
    return Fields({Text(l.name), Text(l.elementName), Text(l.symbol)});
  }
  std::string Text(const STrackPaths& p) { return Fields({Text(p.vob), Text(p.outList), Text(p.vof)}); }
  std::string Text(const STrackVideoData& v) { return Fields({Text(v.path), I(v.encoding)}); }
  std::string Text(const SAudioData& a) {
    return Fields({I(a.type), I(a.channels), I(a.lowFrequency), I(a.dynamicRange), I(a.quantization),
                   I(a.samplingRate), Text(a.path)});
  }
  std::string Text(const SCopyManagementData& c) { return Fields({I(c.cpm), I(c.cpSec), I(c.cgms)}); }
  std::string Text(const SDiscSettings& d) {
    // The codes run together into one field without separators, so 1, 0 and 1 give "101". The
    // field is empty when there are none.
    std::string regions;
    for (int code : d.regionalCodes) regions += I(code);
    return Fields({I(d.volumeNumber), I(d.volumes), I(d.side), Text(d.providerId), Text(d.posCode), regions});
  }

  std::shared_ptr<ScenarioView> mInner;
  // A list of pairs and not a map, because the order of the Rename calls decides which folder is
  // replaced first.
  std::vector<std::pair<std::string, std::string>> mRenames;
};

}  // namespace recording
