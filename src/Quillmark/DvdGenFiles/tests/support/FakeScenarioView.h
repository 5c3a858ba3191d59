// FakeScenarioView: a scenario view over a short description instead of
// a project: title sets with titles, program chains of programs whose
// cells name their scenes (as the VOB units of test out lists are named),
// tracks with their media and scenes, and the settings the generator
// reads. The actions answer from a script, and every query and action is
// recorded in order ("ValidateRoot 5", "MarkTrackMultiplexed t1").
// ScopedFakeView installs it as the generator's view for one test.
//
// Its list-writing action writes a track's real multiplexer lists (CR LF):
// MPEG-2 video and AC-3 made by ffmpeg once per track in the media folder,
// one cell per scene and a navigation point with cleared PCI and DSI
// templates at each scene start; the VOB maker turns them into real VOBs.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <string>
#include <vector>

#include "MuxRunSupport.h"
#include "PciDsiData.h"
#include "ScenarioView.h"

namespace gentest {

// Gives the generator a project that exists only as data in memory: a test fills a FakeScenario,
// moves it into a FakeScenarioView, and ScopedFakeView makes the view factory hand that view out.
// The view's constructor numbers the described objects once; many queries then turn a handle's id
// back into a name and look up the scripted answer under it, so names tie the maps here to the
// titles, chains, scenes and tracks. The list-writing action goes further and puts media and
// multiplexer lists on disk. The description must be complete before the view is built; afterwards
// a track's record can still be changed through Of.
struct FakeScenario {
  struct Pgc {
    std::string name;
    // The programs, each the scene names of its cells.
    std::vector<std::vector<std::string>> programs;
  };
  struct Title {
    std::string name;
    std::vector<Pgc> pgcs;
  };
  struct TitleSet {
    std::string name;
    std::vector<Title> titles;
  };
  struct Track {
    std::string name;
    std::string media;  // the track's source media file
    std::vector<std::string> scenes;
    // Placement: domain bit and video space (0 the video manager, else
    // the title set's number).
    int domain = kDomainVtsTitle;
    int space = 1;
    // The media made for the lists.
    bool pal = false;
    // Sets the length of the made media and is part of their file names: 90 frames last 90 * 1001
    // / 30000 = 3.003 seconds in NTSC and 90 / 25 = 3.6 seconds in PAL. The scenes share these
    // frames evenly, so their starts differ only when there are at least as many frames as scenes.
    int frames = 90;
    int audioStreams = 1;
    int subPictureStreams = 0;
    // Answers of the track's queries.
    bool seamlessStart = false;
    bool seamlessEnd = false;
    bool entersAngleBlock = false;
    bool endsInAngleOrSeamless = false;
    bool line21Field1 = false;
    bool line21Field2 = false;
    bool multiplexed = false;  // the mark, set by MarkTrackMultiplexed
    // An info list written beforehand (with its mux, cell and navigation
    // lists beside it): the track's lists are a copy of it instead.
    std::string preparedInfo{};
    // Its files; without a VOB path "<mux>/<name>.VOB", ".lst" and no VOF.
    STrackPaths paths{};
    // Fills the highlight of the navigation packs' template (none: no
    // buttons).
    std::function<void(Hli&)> highlight{};
  };
  bool hasVideoManager = true;
  std::vector<TitleSet> titleSets;
  std::vector<Track> tracks;
  // Program chains, cells, scenes, tracks, titles and menu languages as
  // the chain and title tables read them, each found by name (a cell by
  // its scene's name; a cell with an empty scene name plays none).
  struct PgcInfo {
    // `kind` steers GetPgcNumber, while GetPgcAttributes works `hasContent` out anew, so a value
    // given to that field here has no effect.
    ScenarioView::SPgcAttributes attributes;
    // Linked chains by name.
    std::string next, previous, goUp;
    // 0: its position across its title set or in its language.
    int number = 0;
    // Decoding stream numbers; stream i plays i when not given.
    std::vector<int> audioStreams;
    std::vector<int> subPictureStreams[4];  // by shape 1 to 4
    std::vector<ScenarioView::SPaletteColor> palette;
    std::vector<ScenarioView::SNavCommandBytes> commands[3];
    // Empty: the track of the first cell's scene.
    std::string track;
    ScenarioView::SStreamAvailability availability;
  };
  std::map<std::string, PgcInfo> pgcInfo;
  std::map<std::string, ScenarioView::SCellAttributes> cellInfo;
  struct SceneInfo {
    int storyKind = ScenarioView::kPlainScene;
    std::string mainScene;
    bool layer1Start = false;
  };
  std::map<std::string, SceneInfo> sceneInfo;
  struct TrackInfo {
    int aspectRatio = 0;
    bool stillMenu = false;
    bool stillShow = false;
  };
  std::map<std::string, TrackInfo> trackInfo;
  int defaultVideoStandard = 0;
  // The chains of a language are numbered apart from the titles' chains but share one name lookup
  // with them, so a chain name has to be unique over the whole scenario for `entryPgcs` and the
  // links to reach the right chain.
  struct Language {
    ScenarioView::SLanguageInfo info;
    int space = 1;  // 0 the video manager, else the title set's number
    std::vector<Pgc> pgcs;
    std::map<int, std::string> entryPgcs;  // chain names by menu kind
  };
  std::vector<Language> languages;
  struct TitleInfo {
    int number = 0;          // 0: its position on the disc
    int oneSequential = -1;  // -1: one chain, sequential, outside a block
    // Parts of title as (chain name, 1-based program); without them each
    // program of the first chain is one.
    std::optional<std::vector<std::pair<std::string, int>>> parts;
  };
  std::map<std::string, TitleInfo> titleInfo;
  // Logically adjacent and seamless connectivity of a cell with its
  // previous cell, by the cell's scene name.
  std::map<std::string, std::pair<bool, bool>> cellLinks;

  // Settings.
  bool valid = true;
  bool rulesHold = true;
  int64_t sizeMuxed = 0;  // EstimateDvdVideoSize(1)
  int64_t sizePlain = 0;  // EstimateDvdVideoSize(0)
  bool encryptedTitleSet = false;
  std::string encryptedDiscKeyPath;
  std::string authenticationKeyPath;
  int jacketMode = 0;
  std::string jacketPictures[6];  // NTSC large, medium, small, PAL ...
  int apsValue = 0;
  bool spaceLine21Field1 = false;
  bool spaceLine21Field2 = false;
  // The title set upload's answers. Per track (by name): the video data
  // (none without an entry), still kind and display mode.
  struct TrackVideo {
    std::string path;
    int encoding = 0;
    bool still = false;
    int displayMode = 0;
  };
  std::map<std::string, TrackVideo> trackVideo;
  // Per title set (by number from 1; defaults without an entry).
  struct AudioStream {
    bool hasData = true;
    ScenarioView::SAudioData data;
    int languageType = 0;
    std::string languageCode;
    int codeExtension = 0;
    int applicationMode = 0;
    uint8_t applicationInfo = 0;  // the packed byte, whatever the mode asked
    std::array<uint8_t, 24> multiChannelExtension = {};
  };
  struct Subpicture {
    int languageType = 1;
    std::string languageCode;
    int codeExtension = 0;
  };
  struct SetAttributes {
    int applicationType = 0;
    int letterbox = 0;
    int filmMode = 0;
    int displayMode = 0;
    bool hasMenuAudio = false;
    ScenarioView::SAudioData menuAudio;
    // The streams of the title with the most of them (the set's first).
    std::vector<AudioStream> audio;
    std::vector<Subpicture> subpictures;
    // GetMenuLanguageCount answers with this number and does not count `languages`, so a test that
    // uses both has to keep them in step.
    int menuLanguages = 0;
    bool oneSequentialTitle = false;
    bool hasCopyManagement = true;
    ScenarioView::SCopyManagementData copy;
    std::string encryptKeyName;
  };
  std::map<int, SetAttributes> setAttributes;
  int defaultResolution = 0;
  std::string titleKeyFilePath;
  std::string dualScene;  // a scene's name; empty for none
  int dualSceneDomain = 0;
  int dualSceneSpace = 0;  // the title set's number
  int discLayerMode = 0;
  // Where the tracks' VOBs lie and their media are made.
  std::string muxDir;
  std::string mediaDir;

  // Scripted answers of the actions.
  bool markAnswer = true;
  bool encodeAnswer = true;
  int muxListsAnswer = 0;

  // The video manager's tables: settings, the tracks' video and audio
  // data (by track name), the titles' answers (by title name), the title
  // sets' parental masks (by name), angle blocks (by the scene name of
  // their cell) and the parental countries.
  ScenarioView::SDiscSettings disc;
  bool hasVmgCmi = true;
  ScenarioView::SCopyManagementData vmgCmi;
  std::string discKeyName;
  int textDataMode = 0;
  std::string textDataPath;
  // The first-play chain; its commands and attributes are the `pgcInfo`
  // under kFirstPlayName.
  bool hasFirstPlay = false;
  static constexpr const char* kFirstPlayName = "first play";
  int sourcePictureLetterboxed = 0;
  // The video manager's first menu audio (its menu tracks' video data
  // are the title set upload's `trackVideo`).
  bool hasVmgMenuAudio = false;
  ScenarioView::SAudioData vmgMenuAudio;
  // An entry for a title, even one made just to set `frames`, also takes over IsOneSequentialPgc,
  // where its default is false. In the queries that read these fields alone, a title without an
  // entry has one part of title and 300 frames.
  struct TitleAnswers {
    bool oneSequentialPgc = false;
    int ptts = 1;
    int64_t frames = 300;
    bool timePlayProhibited = false;
    bool chapterProhibited = false;
    bool jumps[4] = {};
  };
  std::map<std::string, TitleAnswers> titleAnswers;
  std::map<std::string, uint16_t> parentalMasks;
  std::map<std::string, int> cellBlockAngles;
  struct Country {
    std::string name;
    std::string symbol;
    // Video spaces (title set numbers, FakeScenarioView::kVmg for the
    // video manager) given no level in this country; the others have level
    // 1, as a country added to a project gives them, unless `assigned`
    // names another.
    std::vector<int> unassigned = {};
    std::map<uint32_t, int> assigned = {};
  };
  std::vector<Country> countries;
};

// Id 0 is the empty handle for every kind of object, since numbering starts at 1. A query leaves a
// line in `calls` only where its body adds one; GetName and GetPgcNumber, for instance, leave
// none. Queries that call other queries record those too, which matters to a test that compares
// the whole list.
class FakeScenarioView : public ScenarioView {
 public:
  // Index runs in the body because it needs both mScenario, filled by the initialiser list, and
  // the lookup maps declared further down. It runs this one time, so the maps match the scenario
  // as it was handed over.
  explicit FakeScenarioView(FakeScenario scenario) : mScenario(std::move(scenario)) { Index(); }

  std::vector<std::string> calls;

  VideoSpaceHandle GetVideoManager() override {
    calls.push_back("GetVideoManager");
    return VideoSpaceHandle{mScenario.hasVideoManager ? kVmg : 0u};
  }
  std::vector<VideoSpaceHandle> GetTitleSets() override {
    calls.push_back("GetTitleSets");
    std::vector<VideoSpaceHandle> sets;
    for (size_t v = 0; v < mScenario.titleSets.size(); ++v) sets.push_back({static_cast<uint32_t>(v + 1)});
    return sets;
  }
  std::vector<TitleHandle> GetTitles(VideoSpaceHandle vts) override {
    calls.push_back("GetTitles " + Name(vts));
    return Children<TitleHandle>(mTitlesOf, vts.id);
  }
  std::vector<PgcHandle> GetPgcs(TitleHandle title) override {
    calls.push_back("GetPgcs " + Name(title));
    return Children<PgcHandle>(mPgcsOf, title.id);
  }
  std::vector<ProgramHandle> GetPrograms(PgcHandle pgc) override {
    calls.push_back("GetPrograms " + Name(pgc));
    return Children<ProgramHandle>(mProgramsOf, pgc.id);
  }
  std::vector<CellHandle> GetCells(ProgramHandle program) override {
    calls.push_back("GetCells");
    return Children<CellHandle>(mCellsOf, program.id);
  }
  SceneHandle GetLinkedScene(CellHandle cell) override {
    calls.push_back("GetLinkedScene");
    // A cell with an empty scene name was never entered in the map and gives the empty handle, as
    // an unknown cell does.
    const auto found = mSceneOfCell.find(cell.id);
    return SceneHandle{found == mSceneOfCell.end() ? 0u : found->second};
  }
  TrackHandle GetTrackOfScene(SceneHandle scene) override {
    calls.push_back("GetTrackOfScene " + Name(scene));
    const auto found = mTrackOfScene.find(scene.id);
    return TrackHandle{found == mTrackOfScene.end() ? 0u : found->second};
  }
  std::string GetName(VideoSpaceHandle h) override { return Name(h); }
  std::string GetName(TitleHandle h) override { return Name(h); }
  std::string GetName(PgcHandle h) override { return Name(h); }
  std::string GetName(SceneHandle h) override { return Name(h); }
  std::string GetName(TrackHandle h) override { return Name(h); }

  ScenarioView::SPgcAttributes GetPgcAttributes(PgcHandle pgc) override {
    calls.push_back("GetPgcAttributes " + Name(pgc));
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    ScenarioView::SPgcAttributes attributes = info ? info->attributes : ScenarioView::SPgcAttributes();
    if (pgc.id == kFirstPlay) attributes.kind = kPgcFirstPlay;
    // FlatCells may add an empty list for a chain it does not know; the reference stays good
    // because a std::map does not move its elements when others are added.
    const std::vector<CellHandle>& cells = FlatCells(pgc);
    // Only a plain chain whose first cell plays a scene has content. The order of the tests also
    // decides what is recorded: GetLinkedScene adds its line to `calls` only for a plain chain
    // with cells.
    attributes.hasContent = attributes.kind == kPgcPlain && !cells.empty() && GetLinkedScene(cells.front());
    return attributes;
  }
  PgcHandle GetLinkedPgc(PgcHandle pgc, int link) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    if (!info) return {};
    // Every link value other than next and previous is read as go-up. The name is looked up over
    // all chains of titles and languages, and a name that none of them has gives the empty handle;
    // the first-play chain is not in that lookup and so cannot be linked to.
    const std::string& name = link == kNextPgc ? info->next : link == kPrevPgc ? info->previous : info->goUp;
    const auto found = mPgcByName.find(name);
    return PgcHandle{found == mPgcByName.end() ? 0u : found->second};
  }
  int GetPgcNumber(PgcHandle pgc) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    const int kind = info ? info->attributes.kind : kPgcPlain;
    // The kind is tested before the scripted number, so resume, first-play and block chains keep
    // these fixed answers even when `number` is set.
    if (kind == kPgcResume) return 0xFFFF;
    if (kind == kPgcFirstPlay || kind == kPgcBlock) return -1;
    if (info && info->number != 0) return info->number;
    // Falls back to the position counted by IndexNavigation. With two chains in the first title of
    // a set and one in the second, these are 1, 2 and 3, and the next title set starts at 1 again.
    const auto found = mPgcNumber.find(pgc.id);
    return found == mPgcNumber.end() ? -1 : found->second;
  }
  int GetAudioDecodingStream(PgcHandle pgc, int stream) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    // Streams past the end of the scripted list play themselves: with {2} given, stream 0 is
    // decoded as 2 and stream 1 stays 1.
    return info && stream < static_cast<int>(info->audioStreams.size()) ? info->audioStreams[stream] : stream;
  }
  int GetSubPictureDecodingStream(PgcHandle pgc, int stream, int shape) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    if (!info || shape < 1 || shape > 4) return stream;
    // Shapes count from 1 and the array from 0, so shape 4 reads the last list. The range test
    // above keeps any other shape away from the array and lets the stream answer as itself.
    const std::vector<int>& streams = info->subPictureStreams[shape - 1];
    return stream < static_cast<int>(streams.size()) ? streams[stream] : stream;
  }
  TrackHandle GetTrackOfPgc(PgcHandle pgc) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    // A scripted track name is final: when no track has that name the answer is the empty handle,
    // not the track of the first cell.
    if (info && !info->track.empty()) {
      const auto found = mTrackByName.find(info->track);
      return TrackHandle{found == mTrackByName.end() ? 0u : found->second};
    }
    const std::vector<CellHandle>& cells = FlatCells(pgc);
    // The fallback goes from the chain's first cell to its scene and on to the track holding that
    // scene, and both steps are recorded in `calls`. A first cell without a scene ends in the
    // empty handle.
    return cells.empty() ? TrackHandle{} : GetTrackOfScene(GetLinkedScene(cells.front()));
  }
  int GetAspectRatio(TrackHandle track) override { return TrackInfoOf(track).aspectRatio; }
  ScenarioView::SStreamAvailability GetStreamAvailability(PgcHandle pgc) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    return info ? info->availability : ScenarioView::SStreamAvailability();
  }
  std::vector<ScenarioView::SPaletteColor> GetColorPalette(PgcHandle pgc) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    if (info && !info->palette.empty()) return info->palette;
    // A chain with no palette of its own still gets a full table of 16 equal colours. A scripted
    // palette is returned as it stands, whatever its length.
    return std::vector<ScenarioView::SPaletteColor>(16, ScenarioView::SPaletteColor{16, 128, 128});
  }
  std::vector<ScenarioView::SNavCommandBytes> GetCommands(PgcHandle pgc, int list) override {
    const FakeScenario::PgcInfo* info = InfoOf(pgc);
    return info && list >= 0 && list < 3 ? info->commands[list]
                                         : std::vector<ScenarioView::SNavCommandBytes>();
  }
  ScenarioView::SCellAttributes GetCellAttributes(CellHandle cell) override {
    // Attributes hang on the scene's name, not on the cell, so two cells playing the same scene
    // share one entry. Cells without a scene are all looked up under the empty name.
    const auto found = mScenario.cellInfo.find(Name(GetLinkedScene(cell)));
    return found == mScenario.cellInfo.end() ? ScenarioView::SCellAttributes() : found->second;
  }
  CellHandle GetPreviousCell(CellHandle cell) override {
    const auto found = mPgcOfCell.find(cell.id);
    if (found == mPgcOfCell.end()) return {};
    const std::vector<CellHandle>& cells = mFlatCells[found->second];
    // Starts at 1 because the first cell of a chain has none before it; it falls through to the
    // empty handle. The search stays inside the cell's own chain and does not cross into the chain
    // before.
    for (size_t i = 1; i < cells.size(); ++i)
      if (cells[i] == cell) return cells[i - 1];
    return {};
  }
  // The second cell is ignored: `cellLinks` holds both flags under the later cell's scene name,
  // adjacency first and seamless connectivity second.
  bool IsLogicallyAdjacent(CellHandle cell, CellHandle) override { return Flags(cell).first; }
  bool HasSeamlessConnectivity(CellHandle cell, CellHandle) override { return Flags(cell).second; }
  int GetStoryKind(SceneHandle scene) override {
    const auto found = mScenario.sceneInfo.find(Name(scene));
    return found == mScenario.sceneInfo.end() ? kPlainScene : found->second.storyKind;
  }
  SceneHandle GetMainScene(SceneHandle story) override {
    const auto found = mScenario.sceneInfo.find(Name(story));
    // A scene without an entry is its own main scene. Once it has an entry, even one made only for
    // `layer1Start`, `mainScene` decides, and a name that no scene has gives the empty handle.
    if (found == mScenario.sceneInfo.end()) return story;
    const auto main = mSceneByName.find(found->second.mainScene);
    return SceneHandle{main == mSceneByName.end() ? 0u : main->second};
  }
  bool IsLayer1StartScene(SceneHandle scene) override {
    const auto found = mScenario.sceneInfo.find(Name(scene));
    return found != mScenario.sceneInfo.end() && found->second.layer1Start;
  }
  bool IsStillMenuTrack(TrackHandle track) override { return TrackInfoOf(track).stillMenu; }
  bool IsStillShowTrack(TrackHandle track) override { return TrackInfoOf(track).stillShow; }
  int GetDefaultVideoStandard() override { return mScenario.defaultVideoStandard; }
  std::vector<LanguageHandle> GetLanguages(VideoSpaceHandle space) override {
    calls.push_back("GetLanguages " + Name(space));
    std::vector<LanguageHandle> found;
    // The description writes the video manager as space 0 while its handle carries kVmg, so the id
    // is translated before it is compared.
    const uint32_t number = space.id == kVmg ? 0u : space.id;
    for (size_t i = 0; i < mScenario.languages.size(); ++i)
      if (static_cast<uint32_t>(mScenario.languages[i].space) == number) found.push_back(mLanguageIds[i]);
    return found;
  }
  ScenarioView::SLanguageInfo GetLanguageInfo(LanguageHandle language) override {
    const FakeScenario::Language* l = Of(language);
    return l ? l->info : ScenarioView::SLanguageInfo();
  }
  std::vector<PgcHandle> GetLanguagePgcs(LanguageHandle language) override {
    return Children<PgcHandle>(mPgcsOfLanguage, language.id);
  }
  PgcHandle GetEntryPgc(LanguageHandle language, int menuKind) override {
    const FakeScenario::Language* l = Of(language);
    if (!l) return {};
    const auto name = l->entryPgcs.find(menuKind);
    if (name == l->entryPgcs.end()) return {};
    const auto found = mPgcByName.find(name->second);
    return PgcHandle{found == mPgcByName.end() ? 0u : found->second};
  }
  int GetTitleNumber(TitleHandle title) override {
    const auto info = mScenario.titleInfo.find(Name(title));
    // A scripted number of 0 means not given. The title then takes its place on the disc, counted
    // through all title sets in order: after a set with two titles, the first title of the next
    // set is 3.
    if (info != mScenario.titleInfo.end() && info->second.number != 0) return info->second.number;
    const auto found = mTitleNumber.find(title.id);
    return found == mTitleNumber.end() ? 0 : found->second;
  }
  bool IsOneSequentialPgc(TitleHandle title) override {
    // A title scripted among the video manager's answers answers from there.
    const auto answers = mScenario.titleAnswers.find(Name(title));
    // The mere presence of an entry decides here, before `titleInfo` and before the chains are
    // looked at.
    if (answers != mScenario.titleAnswers.end()) return answers->second.oneSequentialPgc;
    const auto info = mScenario.titleInfo.find(Name(title));
    if (info != mScenario.titleInfo.end() && info->second.oneSequential >= 0)
      return info->second.oneSequential;
    const std::vector<PgcHandle> pgcs = Children<PgcHandle>(mPgcsOf, title.id);
    // Without a scripted answer the chains are judged: exactly one, with playback mode 0 and block
    // place 0. A single chain that has no `pgcInfo` entry counts as sequential.
    if (pgcs.size() != 1) return false;
    const FakeScenario::PgcInfo* pgc = InfoOf(pgcs.front());
    return !pgc || (pgc->attributes.playbackMode == 0 && pgc->attributes.blockPlace == 0);
  }
  std::vector<ProgramHandle> GetPartsOfTitle(TitleHandle title) override {
    const std::vector<PgcHandle> pgcs = Children<PgcHandle>(mPgcsOf, title.id);
    const auto info = mScenario.titleInfo.find(Name(title));
    if (info == mScenario.titleInfo.end() || !info->second.parts) {
      return pgcs.empty() ? std::vector<ProgramHandle>() : Children<ProgramHandle>(mProgramsOf, pgcs[0].id);
    }
    std::vector<ProgramHandle> parts;
    // A part that names an unknown chain or a program out of range is dropped without a sign, and
    // the later parts move up. With two programs in chain P and no chain X, the parts (P,1),
    // (X,1), (P,2) give two programs. The chain is not required to belong to this title.
    for (const auto& [pgcName, program] : *info->second.parts) {
      const auto pgc = mPgcByName.find(pgcName);
      if (pgc == mPgcByName.end()) continue;
      const std::vector<ProgramHandle> programs = Children<ProgramHandle>(mProgramsOf, pgc->second);
      if (program >= 1 && program <= static_cast<int>(programs.size()))
        parts.push_back(programs[program - 1]);
    }
    return parts;
  }
  PgcHandle GetPgcOfProgram(ProgramHandle program) override {
    const auto found = mPgcOfProgram.find(program.id);
    return PgcHandle{found == mPgcOfProgram.end() ? 0u : found->second};
  }
  std::string GetName(ProgramHandle h) override {
    // Programs have no names in the description, so one is built from the chain and the 1-based
    // position in it, such as "main-pg2" for the second program of the chain "main". An unknown
    // program has no chain and gives an empty name.
    const PgcHandle pgc = GetPgcOfProgram(h);
    const std::vector<ProgramHandle> programs = Children<ProgramHandle>(mProgramsOf, pgc.id);
    for (size_t i = 0; i < programs.size(); ++i)
      if (programs[i] == h) return Name(pgc) + "-pg" + std::to_string(i + 1);
    return "";
  }
  // The chain's cells in playing order.
  const std::vector<CellHandle>& FlatCells(PgcHandle pgc) { return mFlatCells[pgc.id]; }

  bool ValidateRoot(int page) override {
    calls.push_back("ValidateRoot " + std::to_string(page));
    return mScenario.valid;
  }
  bool CheckRootTree(int page) override {
    calls.push_back("CheckRootTree " + std::to_string(page));
    return mScenario.rulesHold;
  }
  int64_t EstimateDvdVideoSize(int mode) override {
    calls.push_back("EstimateDvdVideoSize " + std::to_string(mode));
    return mode == 1 ? mScenario.sizeMuxed : mScenario.sizePlain;
  }
  bool HasEncryptedTitleSet() override {
    calls.push_back("HasEncryptedTitleSet");
    return mScenario.encryptedTitleSet;
  }
  std::string GetEncryptedDiscKeyPath() override {
    calls.push_back("GetEncryptedDiscKeyPath");
    return mScenario.encryptedDiscKeyPath;
  }
  std::string GetAuthenticationKeyPath() override {
    calls.push_back("GetAuthenticationKeyPath");
    return mScenario.authenticationKeyPath;
  }
  int GetJacketMode() override {
    calls.push_back("GetJacketMode");
    return mScenario.jacketMode;
  }

  std::vector<TrackHandle> GetMenuTracks(VideoSpaceHandle space) override {
    calls.push_back("GetMenuTracks " + Name(space));
    // A track is found only when its domain and its space both fit: a menu track of the video
    // manager needs domain kDomainVmgMenu and space 0, since changing the space alone leaves it in
    // the title domain.
    return TracksOf(space, space.id == kVmg ? kDomainVmgMenu : kDomainVtsMenu);
  }
  std::vector<TrackHandle> GetTitleTracks(VideoSpaceHandle vts) override {
    calls.push_back("GetTitleTracks " + Name(vts));
    return TracksOf(vts, kDomainVtsTitle);
  }
  int GetApsValue(VideoSpaceHandle) override { return mScenario.apsValue; }
  int GetAudioStreamCount(TrackHandle track) override { return Of(track) ? Of(track)->audioStreams : 0; }
  int GetSubPictureStreamCount(TrackHandle track) override {
    return Of(track) ? Of(track)->subPictureStreams : 0;
  }
  STrackPaths GetTrackPaths(TrackHandle track, int, VideoSpaceHandle) override {
    // The VOB path decides for the whole record. If it is set, the other paths are returned as
    // scripted, even when empty; if it is empty, anything scripted in the others is passed over.
    // Domain and space play no part, so a track has the same files wherever it is asked for.
    if (Of(track) && !Of(track)->paths.vob.empty()) return Of(track)->paths;
    const std::string base = mScenario.muxDir + "/" + Name(track);
    return {base + ".VOB", base + ".lst", ""};
  }
  bool TrackNeedsMultiplex(TrackHandle track, int domain, VideoSpaceHandle space) override {
    calls.push_back("TrackNeedsMultiplex " + Name(track) + " " + std::to_string(domain) + " " + Name(space));
    const FakeScenario::Track* t = Of(track);
    // The mark alone is not enough: the VOB must also be on disk. A track marked as multiplexed
    // whose file has been deleted needs multiplexing again, and an unknown track always does.
    return !t || !t->multiplexed || !std::filesystem::exists(GetTrackPaths(track, domain, space).vob);
  }
  bool IsSeamlessStart(TrackHandle track, int, VideoSpaceHandle) override {
    return Of(track) && Of(track)->seamlessStart;
  }
  bool IsSeamlessEnd(TrackHandle track, int, VideoSpaceHandle) override {
    return Of(track) && Of(track)->seamlessEnd;
  }
  bool EntersAngleBlock(TrackHandle track, int, VideoSpaceHandle) override {
    return Of(track) && Of(track)->entersAngleBlock;
  }
  bool EndsInAngleOrSeamless(TrackHandle track, int, VideoSpaceHandle) override {
    return Of(track) && Of(track)->endsInAngleOrSeamless;
  }
  bool TrackHasLine21Field(TrackHandle track, int selector) override {
    const FakeScenario::Track* t = Of(track);
    return t && (selector == 1 ? t->line21Field1 : t->line21Field2);
  }
  bool SpaceHasLine21Field(VideoSpaceHandle, int, int field) override {
    return field == 1 ? mScenario.spaceLine21Field1 : mScenario.spaceLine21Field2;
  }

  // The title set upload's answers.
  int GetApplicationType(VideoSpaceHandle vts) override { return SetOf(vts).applicationType; }
  int GetLetterbox(VideoSpaceHandle vts) override { return SetOf(vts).letterbox; }
  int GetFilmMode(VideoSpaceHandle vts) override { return SetOf(vts).filmMode; }
  int GetDisplayMode(VideoSpaceHandle vts) override { return SetOf(vts).displayMode; }
  int GetDefaultResolution() override { return mScenario.defaultResolution; }
  bool GetTrackVideoData(TrackHandle track, STrackVideoData* data) override {
    const auto found = mScenario.trackVideo.find(Name(track));
    if (found == mScenario.trackVideo.end()) return false;
    // A null pointer just asks whether the track has video data. When there is none, the caller's
    // record is left as it was.
    if (data) *data = {found->second.path, found->second.encoding};
    return true;
  }
  bool IsStillTrack(TrackHandle track) override {
    const auto found = mScenario.trackVideo.find(Name(track));
    return found != mScenario.trackVideo.end() && found->second.still;
  }
  int GetTrackDisplayMode(TrackHandle track) override {
    const auto found = mScenario.trackVideo.find(Name(track));
    return found == mScenario.trackVideo.end() ? 0 : found->second.displayMode;
  }
  bool GetMenuAudioData(VideoSpaceHandle space, SAudioData* data) override {
    if (space.id == kVmg) {
      // The video manager's audio lies outside `setAttributes` and has its own flag. Here as in
      // the title set case below, the record is written only when there is data and the caller
      // passed a place for it.
      if (mScenario.hasVmgMenuAudio && data) *data = mScenario.vmgMenuAudio;
      return mScenario.hasVmgMenuAudio;
    }
    const FakeScenario::SetAttributes& set = SetOf(space);
    if (set.hasMenuAudio && data) *data = set.menuAudio;
    return set.hasMenuAudio;
  }
  // Streams are described per title set and not per title, so the first title can stand for the
  // one with the most. GetTitleAudioStreamCount goes back from a title to its set, which gives all
  // titles of a set the same count.
  TitleHandle GetTitleWithMostAudioStreams(VideoSpaceHandle vts) override { return FirstTitle(vts); }
  TitleHandle GetTitleWithMostSubpictureStreams(VideoSpaceHandle vts) override { return FirstTitle(vts); }
  int GetTitleAudioStreamCount(TitleHandle title) override {
    return static_cast<int>(SetOf(SetOfTitle(title)).audio.size());
  }
  int GetTitleSubpictureStreamCount(TitleHandle title) override {
    return static_cast<int>(SetOf(SetOfTitle(title)).subpictures.size());
  }
  bool GetAudioData(VideoSpaceHandle vts, int stream, SAudioData* data) override {
    const FakeScenario::AudioStream* a = AudioOf(vts, stream);
    if (!a || !a->hasData) return false;
    if (data) *data = a->data;
    return true;
  }
  int GetAudioLanguageType(VideoSpaceHandle vts, int stream) override {
    return AudioOf(vts, stream) ? AudioOf(vts, stream)->languageType : 0;
  }
  std::string GetAudioLanguageCode(VideoSpaceHandle vts, int stream) override {
    return AudioOf(vts, stream) ? AudioOf(vts, stream)->languageCode : "";
  }
  int GetAudioLanguageCodeExtension(VideoSpaceHandle vts, int stream) override {
    return AudioOf(vts, stream) ? AudioOf(vts, stream)->codeExtension : 0;
  }
  int GetAudioApplicationMode(VideoSpaceHandle vts, int stream) override {
    return AudioOf(vts, stream) ? AudioOf(vts, stream)->applicationMode : 0;
  }
  uint8_t EncodeAudioApplicationInfo(VideoSpaceHandle vts, int stream, int mode) override {
    // The mode does not change the returned byte, so a test can see which mode was asked for only
    // in this recorded line.
    calls.push_back("EncodeAudioApplicationInfo " + std::to_string(stream) + " " + std::to_string(mode));
    return AudioOf(vts, stream) ? AudioOf(vts, stream)->applicationInfo : 0;
  }
  std::array<uint8_t, 24> GetAudioMultiChannelExtension(VideoSpaceHandle vts, int stream) override {
    return AudioOf(vts, stream) ? AudioOf(vts, stream)->multiChannelExtension : std::array<uint8_t, 24>{};
  }
  int GetSubpictureLanguageType(VideoSpaceHandle vts, int stream) override {
    // A missing subpicture stream reports language type 1, the same default as the Subpicture
    // record, whereas a missing audio stream reports 0.
    return SubpictureOf(vts, stream) ? SubpictureOf(vts, stream)->languageType : 1;
  }
  std::string GetSubpictureLanguageCode(VideoSpaceHandle vts, int stream) override {
    return SubpictureOf(vts, stream) ? SubpictureOf(vts, stream)->languageCode : "";
  }
  int GetSubpictureLanguageCodeExtension(VideoSpaceHandle vts, int stream) override {
    return SubpictureOf(vts, stream) ? SubpictureOf(vts, stream)->codeExtension : 0;
  }
  int GetMenuLanguageCount(VideoSpaceHandle space) override { return SetOf(space).menuLanguages; }
  bool HasOneSequentialPgcTitle(VideoSpaceHandle vts) override { return SetOf(vts).oneSequentialTitle; }
  bool GetCopyManagement(VideoSpaceHandle space, SCopyManagementData* data) override {
    calls.push_back("GetCopyManagement " + Name(space));
    if (space.id == kVmg) {
      if (mScenario.hasVmgCmi && data) *data = mScenario.vmgCmi;
      return mScenario.hasVmgCmi;
    }
    const FakeScenario::SetAttributes& set = SetOf(space);
    if (set.hasCopyManagement && data) *data = set.copy;
    return set.hasCopyManagement;
  }
  std::string GetEncryptKeyName(VideoSpaceHandle space) override { return SetOf(space).encryptKeyName; }
  std::string GetTitleKeyFilePath() override {
    calls.push_back("GetTitleKeyFilePath");
    return mScenario.titleKeyFilePath;
  }
  SceneHandle GetDualScene() override {
    calls.push_back("GetDualScene");
    // A name that no scene has gives the same empty handle as no name at all.
    return SceneHandle{mScenario.dualScene.empty() ? 0u : SceneIdOf(mScenario.dualScene)};
  }
  int GetDualSceneDomain() override { return mScenario.dualSceneDomain; }
  VideoSpaceHandle GetDualSceneVideoSpace() override {
    return VideoSpaceHandle{static_cast<uint32_t>(mScenario.dualSceneSpace)};
  }
  int GetDiscLayerMode() override { return mScenario.discLayerMode; }
  SceneHandle GetFirstScene(VideoSpaceHandle vts) override {
    // Menu tracks come before title tracks, whatever their order in the description. The first
    // track that fits decides: if it has no scenes the answer is the empty handle, and later
    // tracks are not tried.
    for (const int domain : {kDomainVtsMenu, kDomainVtsTitle}) {
      for (const FakeScenario::Track& t : mScenario.tracks) {
        if (t.domain == domain && static_cast<uint32_t>(t.space) == vts.id)
          return SceneHandle{t.scenes.empty() ? 0u : SceneIdOf(t.scenes.front())};
      }
    }
    return SceneHandle{};
  }

  bool MarkTrackMultiplexed(TrackHandle track) override {
    calls.push_back("MarkTrackMultiplexed " + Name(track));
    // With a scripted refusal the mark stays as it was, so TrackNeedsMultiplex does not change its
    // answer. A track that is not known still gets the scripted answer.
    if (mScenario.markAnswer && Of(track)) Of(track)->multiplexed = true;
    return mScenario.markAnswer;
  }
  std::string GetJacketPicture(int index) override {
    // Indexes run from 1 to 6 over an array that starts at 0: 1 to 3 are the NTSC pictures and 4
    // to 6 the PAL ones, the same split by which EncodeJacketStill picks the size.
    return index >= 1 && index <= 6 ? mScenario.jacketPictures[index - 1] : std::string();
  }
  std::string GetEncodedJacketPath(const std::string& source, int index) override {
    return source + "." + std::to_string(index) + ".m2v";
  }
  // Makes the still with ffmpeg when the source picture exists: one
  // MPEG-2 picture of the index's standard.
  bool EncodeJacketStill(const std::string& source, int index, std::string* encoded) override {
    calls.push_back("EncodeJacketStill " + source + " " + std::to_string(index));
    const std::string still = GetEncodedJacketPath(source, index);
    // The path is handed over before any outcome is known, so the caller has it even when the
    // action fails.
    if (encoded) *encoded = still;
    // A source that does not exist makes the action return its scripted answer with no file
    // written, so success here does not promise a still on disk. A scripted failure returns before
    // ffmpeg is started.
    if (!mScenario.encodeAnswer || !std::filesystem::exists(source)) return mScenario.encodeAnswer;
    int status = -1;
    filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", source, "-vf",
                             index <= 3 ? "scale=720:480" : "scale=720:576", "-frames:v", "1", "-c:v",
                             "mpeg2video", "-f", "mpeg2video", still},
                            &status);
    if (status != 0) return false;
    // Appends the MPEG sequence end code 00 00 01 B7. The length 4 has to be given because the
    // literal begins with zero bytes, and a string built from the bare literal would be empty. The
    // old content is read in full before the file is written again.
    filetest::WriteAll(still, filetest::ReadAll(still) + std::string("\0\0\x01\xB7", 4));
    return true;
  }
  int WriteTrackMuxLists(TrackHandle track, int kind, VideoSpaceHandle space,
                         const std::string& infoListPath) override {
    calls.push_back("WriteTrackMuxLists " + Name(track) + " " + std::to_string(kind) + " " + Name(space) +
                    " " + infoListPath);
    // A scripted answer other than 0 comes back before anything is written, so no list appears on
    // disk.
    if (mScenario.muxListsAnswer != 0) return mScenario.muxListsAnswer;
    const FakeScenario::Track* t = Of(track);
    if (t && !t->preparedInfo.empty()) {
      // Only the information list is copied. The lists it names stay where they are, so they must
      // still exist when the copy is used.
      filetest::WriteAll(infoListPath, filetest::ReadAll(t->preparedInfo));
      return 0;
    }
    return t ? WriteLists(*t, infoListPath) : -1;
  }

  ScenarioView::SDiscSettings GetDiscSettings() override { return mScenario.disc; }
  std::string GetDiscKeyName() override { return mScenario.discKeyName; }
  int GetTextDataMode() override { return mScenario.textDataMode; }
  std::string GetTextDataPath() override { return mScenario.textDataPath; }
  PgcHandle GetFirstPlayPgc() override { return PgcHandle{mScenario.hasFirstPlay ? kFirstPlay : 0u}; }
  int GetSourcePictureLetterboxed(VideoSpaceHandle) override { return mScenario.sourcePictureLetterboxed; }
  // Answers from `titleAnswers` and does not count what GetPartsOfTitle returns, so a test that
  // uses both has to make them agree.
  int GetPttCount(TitleHandle title) override { return Answers(title).ptts; }
  int64_t GetTitleLengthInFrames(TitleHandle title) override { return Answers(title).frames; }
  bool IsTitleOrTimePlayProhibited(TitleHandle title) override { return Answers(title).timePlayProhibited; }
  bool IsChapterSearchOrPlayProhibited(TitleHandle title) override {
    return Answers(title).chapterProhibited;
  }
  bool HasJumpLinkCall(TitleHandle title, int place) override {
    return place >= 0 && place < 4 && Answers(title).jumps[place];
  }
  int GetCellBlockAngles(CellHandle cell) override {
    // Reads the map directly instead of calling GetLinkedScene, so this query leaves no line in
    // `calls`. A cell without a scene or without an entry has one angle.
    const auto scene = mSceneOfCell.find(cell.id);
    if (scene == mSceneOfCell.end()) return 1;
    const auto found = mScenario.cellBlockAngles.find(Name(SceneHandle{scene->second}));
    return found == mScenario.cellBlockAngles.end() ? 1 : found->second;
  }
  uint16_t GetParentalMask(VideoSpaceHandle space) override {
    const auto found = mScenario.parentalMasks.find(Name(space));
    return found == mScenario.parentalMasks.end() ? 0 : found->second;
  }
  std::vector<ParentalCountryHandle> GetParentalCountries() override {
    std::vector<ParentalCountryHandle> countries;
    for (size_t i = 0; i < mScenario.countries.size(); ++i)
      countries.push_back({static_cast<uint32_t>(i + 1)});
    return countries;
  }
  std::string GetName(ParentalCountryHandle h) override { return CountryOf(h) ? CountryOf(h)->name : ""; }
  std::string GetCountrySymbol(ParentalCountryHandle country) override {
    return CountryOf(country) ? CountryOf(country)->symbol : "";
  }
  int GetParentalIdBit(ParentalCountryHandle country, int level) override {
    // Levels 1 to 8 become bits 9 to 16, for example level 3 gives 11, in the same way for each
    // country. 0 stands for no bit, after an unknown country or a level out of range.
    return CountryOf(country) && level >= 1 && level <= 8 ? level + 8 : 0;
  }
  int GetParentalIdBitForVts(ParentalCountryHandle country, int level, VideoSpaceHandle vts) override {
    const FakeScenario::Country* c = CountryOf(country);
    if (!c || level < 1 || level > 8) return 0;
    // A title set listed as unassigned has no bit at any level. The levels in `assigned` are not
    // consulted here; they count only in GetAssignedParentalLevel.
    for (int unassigned : c->unassigned)
      if (static_cast<uint32_t>(unassigned) == vts.id) return 0;
    return level + 8;
  }
  int GetAssignedParentalLevel(ParentalCountryHandle country, VideoSpaceHandle space) override {
    const FakeScenario::Country* c = CountryOf(country);
    if (!c) return 0;
    for (int unassigned : c->unassigned)
      if (static_cast<uint32_t>(unassigned) == space.id) return 0;
    // The unassigned list was searched first and wins over `assigned`. With unassigned {2} and
    // assigned {3: 5}, title set 1 has level 1, set 2 has 0 and set 3 has 5.
    const auto found = c->assigned.find(space.id);
    return found == c->assigned.end() ? 1 : found->second;
  }
  // The handle of the first-play chain.
  static constexpr uint32_t kFirstPlay = 900000;
  FakeScenario::TitleAnswers Answers(TitleHandle title) const {
    const auto found = mScenario.titleAnswers.find(Name(title));
    return found == mScenario.titleAnswers.end() ? FakeScenario::TitleAnswers() : found->second;
  }
  const FakeScenario::Country* CountryOf(ParentalCountryHandle h) const {
    // Country ids are positions from 1, as GetParentalCountries hands them out, so the empty
    // handle fails the lower bound and gives null.
    return h.id >= 1 && h.id <= mScenario.countries.size() ? &mScenario.countries[h.id - 1] : nullptr;
  }

  // The track's record (null for none).
  FakeScenario::Track* Of(TrackHandle track) {
    const auto found = mTrackIndex.find(track.id);
    return found == mTrackIndex.end() ? nullptr : &mScenario.tracks[found->second];
  }

  // The recorded calls that begin with the text.
  std::vector<std::string> CallsOf(const std::string& start) const {
    std::vector<std::string> found;
    // Matches the beginning of the line and not a whole word: "MarkTrackMultiplexed t1" also finds
    // the line for a track t10, and "GetPgc" finds both GetPgcs and GetPgcAttributes.
    for (const std::string& c : calls)
      if (c.rfind(start, 0) == 0) found.push_back(c);
    return found;
  }

  // The video manager's handle.
  static constexpr uint32_t kVmg = 1000;

 private:
  // The title set upload's lookups.
  const FakeScenario::SetAttributes& SetOf(VideoSpaceHandle space) const {
    // A static record, so that the returned reference outlives the call. Title sets without an
    // entry all share it and show the defaults of SetAttributes.
    static const FakeScenario::SetAttributes kNone;
    const auto found = mScenario.setAttributes.find(static_cast<int>(space.id));
    return found == mScenario.setAttributes.end() ? kNone : found->second;
  }
  VideoSpaceHandle SetOfTitle(TitleHandle title) const {
    // Searches all sets, as a title's id does not tell where it belongs. An unknown title gives
    // the empty handle, for which SetOf normally finds the defaults.
    for (const auto& [set, titles] : mTitlesOf)
      if (std::find(titles.begin(), titles.end(), title.id) != titles.end()) return VideoSpaceHandle{set};
    return VideoSpaceHandle{};
  }
  TitleHandle FirstTitle(VideoSpaceHandle vts) const {
    const auto found = mTitlesOf.find(vts.id);
    return TitleHandle{found == mTitlesOf.end() || found->second.empty() ? 0u : found->second.front()};
  }
  const FakeScenario::AudioStream* AudioOf(VideoSpaceHandle vts, int stream) const {
    const auto& audio = SetOf(vts).audio;
    return stream >= 0 && static_cast<size_t>(stream) < audio.size() ? &audio[static_cast<size_t>(stream)]
                                                                     : nullptr;
  }
  const FakeScenario::Subpicture* SubpictureOf(VideoSpaceHandle vts, int stream) const {
    const auto& subpictures = SetOf(vts).subpictures;
    return stream >= 0 && static_cast<size_t>(stream) < subpictures.size()
               ? &subpictures[static_cast<size_t>(stream)]
               : nullptr;
  }
  uint32_t SceneIdOf(const std::string& name) const {
    // Searches the names backwards, from name to id. Keys are the handle type's name, "#" and the
    // id, so cutting the last character off the key of id 0 leaves the stem shared by all scenes.
    // The test for that stem keeps a track or chain of the same name from being taken, and the
    // digits after it are the id.
    for (const auto& [key, found] : mNames) {
      const std::string prefix = Key<SceneHandle>(0);
      const std::string stem = prefix.substr(0, prefix.size() - 1);
      if (found == name && key.rfind(stem, 0) == 0)
        return static_cast<uint32_t>(std::stoul(key.substr(stem.size())));
    }
    return 0;
  }

  std::vector<TrackHandle> TracksOf(VideoSpaceHandle space, int domain) const {
    std::vector<TrackHandle> found;
    const uint32_t number = space.id == kVmg ? 0u : space.id;
    // The map is ordered by id, and ids were given in description order, so the tracks come out in
    // the order in which the test listed them.
    for (const auto& [id, index] : mTrackIndex) {
      const FakeScenario::Track& t = mScenario.tracks[index];
      if (t.domain == domain && static_cast<uint32_t>(t.space) == number) found.push_back(TrackHandle{id});
    }
    return found;
  }

  // The track's video and AC-3 audio, made once; false when ffmpeg failed.
  bool MakeMedia(const FakeScenario::Track& t, std::string* video, std::string* audio) {
    const muxrun::VideoFormat& format = t.pal ? muxrun::kPal : muxrun::kNtsc;
    const std::string base =
        mScenario.mediaDir + "/" + t.name + (t.pal ? "_pal_" : "_ntsc_") + std::to_string(t.frames);
    *video = base + ".m2v";
    *audio = base + ".ac3";
    // Files from an earlier call are reused when both exist, found by track name, standard and
    // frame count, such as "t1_ntsc_90.m2v". Other changes to a track do not make new media, and
    // tracks that share a media folder need different names unless they may share the files.
    if (std::filesystem::exists(*video) && std::filesystem::exists(*audio)) return true;
    if (muxrun::MakeVideo(*video, format, t.frames).empty()) return false;
    // Every sequence header marks the pictures 4:3, as a disc's video is.
    std::string bytes = filetest::ReadAll(*video);
    for (size_t i = 0; i + 7 < bytes.size(); ++i) {
      // Finds the sequence header start code 00 00 01 B3. The next three bytes hold the picture
      // size; the byte at offset 7 holds the aspect code in its high half and the frame rate code
      // in its low half. The mask keeps the rate and 0x20 sets aspect 2, which is 4:3, so 0x14
      // becomes 0x24. The loop bound keeps offset 7 inside the data.
      if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 &&
          static_cast<uint8_t>(bytes[i + 3]) == 0xB3)
        bytes[i + 7] = static_cast<char>((bytes[i + 7] & 0x0F) | 0x20);
    }
    filetest::WriteAll(*video, bytes);
    // NTSC runs at 30000/1001 pictures a second and not at 30, so the tone is made a little longer
    // than the time code suggests and covers the whole video.
    const double seconds = t.pal ? t.frames / 25.0 : t.frames * 1001.0 / 30000.0;
    int status = -1;
    filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds),
                             "-ac", "2", "-c:a", "ac3", "-b:a", "192k", "-f", "ac3", *audio},
                            &status);
    return status == 0;
  }

  // The information list of one MAIN block with its mux, cell and
  // navigation lists, as the track writer lays them out (CR LF).
  int WriteLists(const FakeScenario::Track& t, const std::string& info) {
    std::string video, audio;
    if (!MakeMedia(t, &video, &audio)) return -1;
    // This is the counting rate of the time codes, which is 30 for NTSC, and not the exact picture
    // rate used for the length of the audio.
    const int fps = t.pal ? 25 : 30;
    // The time of the last picture itself, hence one less than the count: with 90 frames it is
    // frame 89, which is 2 seconds and 29 frames at 30. The information list below also gets the
    // time of frame 90, just past the end.
    const std::string last = muxrun::Time(t.frames - 1, fps);
    const std::string mux = info + ".mux-1.lst", cel = info + ".cel-1.lst", nav = info + ".nav-1.lst";
    filetest::WriteAll(mux, "V  1  00:00:00:00 \"" + video + "\" 00:00:00:00 " + last + " 00:00:00:00 " +
                                last + " \"" + t.name + "\" 0 \"-\" \"-\" \r\nA  1  00:00:00:00 \"" + audio +
                                "\" 00:00:00:00 " + last + " 00:00:00:00 " + last + " \"" + t.name +
                                " audio\" \r\n");
    PciDsiData templates;
    // The converted paths are kept in variables because the text behind c_str() must still exist
    // when the templates are given their files.
    const MString pci = MString::FromUtf8(nav + ".pci"), dsi = MString::FromUtf8(nav + ".dsi");
    if (templates.Init() != 0) return -1;
    // The buttons go in after Init and before WriteFiles, so that they are part of the written
    // template. All scenes name the same two template files, so the highlight is the same at each
    // scene start of the track.
    if (t.highlight) t.highlight(*templates.GetPci()->GetHli());
    if (templates.SetFiles(pci.c_str(), dsi.c_str()) != 0 || templates.WriteFiles() != 0) return -1;
    std::string cells, navs;
    // A track without scenes still gets one cell, which carries the track's own name.
    const size_t scenes = std::max<size_t>(t.scenes.size(), 1);
    for (size_t i = 0; i < scenes; ++i) {
      // Multiplies before dividing, so the starts spread over the whole track and are rounded
      // down: three scenes in 90 frames start at 0, 30 and 60, and in 100 frames at 0, 33 and 66.
      const std::string at = muxrun::Time(static_cast<int>(i * static_cast<size_t>(t.frames) / scenes), fps);
      const std::string scene = i < t.scenes.size() ? t.scenes[i] : t.name;
      const std::string n = std::to_string(i + 1);
      cells += "CEL " + n + " " + at + " \"" + scene + "\"\r\n";
      // Each cell gets one PCI and one DSI line with its own number and time, which keeps the
      // navigation list in step with the cell list.
      navs +=
          "PCI " + n + " " + at + " \"" + nav + ".pci\"\r\nDSI " + n + " " + at + " \"" + nav + ".dsi\"\r\n";
    }
    filetest::WriteAll(cel, cells);
    filetest::WriteAll(nav, navs);
    // Written last, once the three lists it names are on disk. A return of -1 further up therefore
    // leaves no information list from this call.
    filetest::WriteAll(info, "MAIN  0  1   00:00:00:00 " + last + " " + muxrun::Time(t.frames, fps) +
                                 "   \"" + mux + "\" \"" + cel + "\" \"" + nav + "\" 0\r\n");
    return 0;
  }

  // Turns the stored ids into handles of the wanted type. A parent without children and an unknown
  // parent, the empty handle included, both give an empty list.
  template <class Handle>
  static std::vector<Handle> Children(const std::map<uint32_t, std::vector<uint32_t>>& of, uint32_t parent) {
    std::vector<Handle> children;
    const auto found = of.find(parent);
    if (found != of.end())
      for (uint32_t id : found->second) children.push_back(Handle{id});
    return children;
  }

  std::string Name(VideoSpaceHandle h) const {
    // Title sets are named by position and do not appear in mNames, which is why they need this
    // overload beside the general one. kVmg is tested first because it lies outside the range of
    // set numbers.
    if (h.id == kVmg) return "VMG";
    return h.id >= 1 && h.id <= mScenario.titleSets.size() ? mScenario.titleSets[h.id - 1].name : "";
  }
  template <class Handle>
  std::string Name(Handle h) const {
    const auto found = mNames.find(Key<Handle>(h.id));
    return found == mNames.end() ? "" : found->second;
  }
  template <class Handle>
  static std::string Key(uint32_t id) {
    // The type is part of the key, so an id used with the wrong kind of handle finds no name.
    // SceneIdOf and IndexNavigation also rely on this form to pick out the scenes.
    return std::string(typeid(Handle).name()) + "#" + std::to_string(id);
  }

  // Numbers every object (titles, chains, programs, cells, scenes,
  // tracks) from 1 in description order.
  void Index() {
    // One counter serves all kinds of object, so no two share an id. A set with one title, one
    // chain, one program and one cell playing "s1" numbers them 1, 2, 3 and 4, the scene 5, and a
    // first track 6.
    uint32_t next = 1;
    std::map<std::string, uint32_t> scenes;
    // A scene gets its id where its name first turns up, in a cell or in a track, and each later
    // mention gives the same id. This is what joins a cell to the track that holds its scene.
    const auto sceneId = [&](const std::string& name) {
      auto [at, added] = scenes.emplace(name, 0);
      if (added) {
        at->second = next++;
        mNames[Key<SceneHandle>(at->second)] = name;
      }
      return at->second;
    };
    for (size_t v = 0; v < mScenario.titleSets.size(); ++v) {
      for (const FakeScenario::Title& title : mScenario.titleSets[v].titles) {
        const uint32_t t = next++;
        mNames[Key<TitleHandle>(t)] = title.name;
        mTitlesOf[static_cast<uint32_t>(v + 1)].push_back(t);
        for (const FakeScenario::Pgc& pgc : title.pgcs) {
          const uint32_t p = next++;
          mNames[Key<PgcHandle>(p)] = pgc.name;
          mPgcsOf[t].push_back(p);
          for (const std::vector<std::string>& program : pgc.programs) {
            const uint32_t g = next++;
            mProgramsOf[p].push_back(g);
            for (const std::string& scene : program) {
              const uint32_t c = next++;
              mCellsOf[g].push_back(c);
              if (!scene.empty()) mSceneOfCell[c] = sceneId(scene);
            }
          }
        }
      }
    }
    for (size_t i = 0; i < mScenario.tracks.size(); ++i) {
      const FakeScenario::Track& track = mScenario.tracks[i];
      const uint32_t k = next++;
      mTrackIndex[k] = i;
      mNames[Key<TrackHandle>(k)] = track.name;
      // If two tracks list the same scene, the later one replaces the earlier, and GetTrackOfScene
      // then answers with the later track.
      for (const std::string& scene : track.scenes) mTrackOfScene[sceneId(scene)] = k;
    }
    // Runs after the titles and tracks because it reads their maps. It counts on with the same
    // `next`, which `sceneId` also advances, so the menu objects cannot take an id already given.
    IndexNavigation(next, sceneId);
    mNames[Key<PgcHandle>(kFirstPlay)] = FakeScenario::kFirstPlayName;
  }

  FakeScenario mScenario;
  std::map<std::string, std::string> mNames;
  // Only mTitlesOf is keyed by title set number; the other three are keyed by the id of the parent
  // object. The order in each list is the order of the description.
  std::map<uint32_t, std::vector<uint32_t>> mTitlesOf, mPgcsOf, mProgramsOf, mCellsOf;
  std::map<uint32_t, uint32_t> mSceneOfCell, mTrackOfScene;
  // Holds positions in the scenario's track list, so that list must keep its order and length for
  // as long as the view lives.
  std::map<uint32_t, size_t> mTrackIndex;

  // Chain, cell, title and language lookups of the chain and title tables.
  const FakeScenario::PgcInfo* InfoOf(PgcHandle pgc) const {
    // Looks up by name, so chains with the same name share one entry. The first-play chain comes
    // through here as well, under the name that Index gave its handle.
    const auto found = mScenario.pgcInfo.find(Name(pgc));
    return found == mScenario.pgcInfo.end() ? nullptr : &found->second;
  }
  FakeScenario::TrackInfo TrackInfoOf(TrackHandle track) const {
    const auto found = mScenario.trackInfo.find(Name(track));
    return found == mScenario.trackInfo.end() ? FakeScenario::TrackInfo() : found->second;
  }
  std::pair<bool, bool> Flags(CellHandle cell) {
    // Goes through GetLinkedScene, so each question about a link adds a line to `calls`. Cells
    // without an entry have neither flag.
    const auto found = mScenario.cellLinks.find(Name(GetLinkedScene(cell)));
    return found == mScenario.cellLinks.end() ? std::pair<bool, bool>() : found->second;
  }
  const FakeScenario::Language* Of(LanguageHandle language) const {
    for (size_t i = 0; i < mLanguageIds.size(); ++i)
      if (mLanguageIds[i] == language) return &mScenario.languages[i];
    return nullptr;
  }
  // Numbers the menu languages' chains after the titles' objects and
  // keeps the lookups of the chain and title tables.
  void IndexNavigation(uint32_t& next, const std::function<uint32_t(const std::string&)>& sceneId) {
    const auto addPgc = [&](uint32_t p, const std::vector<std::vector<std::string>>* programs) {
      // For a title's chain the programs were numbered by Index, and only the flat cell list and
      // the ways back to the chain are filled in. A menu chain has no programs yet, so this loop
      // does nothing for it and the part below numbers them from the description.
      for (uint32_t g : mProgramsOf[p]) {
        mPgcOfProgram[g] = p;
        for (uint32_t c : mCellsOf[g]) {
          mFlatCells[p].push_back(CellHandle{c});
          mPgcOfCell[c] = p;
        }
      }
      if (!programs) return;
      for (const std::vector<std::string>& program : *programs) {
        const uint32_t g = next++;
        mProgramsOf[p].push_back(g);
        mPgcOfProgram[g] = p;
        for (const std::string& scene : program) {
          const uint32_t c = next++;
          mCellsOf[g].push_back(c);
          if (!scene.empty()) mSceneOfCell[c] = sceneId(scene);
          mFlatCells[p].push_back(CellHandle{c});
          mPgcOfCell[c] = p;
        }
      }
    };
    int titleNumber = 0;
    // The map runs through the title sets in ascending number. The title count goes on from set to
    // set, while the chain count starts again in each.
    for (const auto& [vts, titles] : mTitlesOf) {
      int pgcNumber = 0;
      for (uint32_t t : titles) {
        mTitleNumber[t] = ++titleNumber;
        for (uint32_t p : mPgcsOf[t]) {
          mPgcNumber[p] = ++pgcNumber;
          // emplace keeps the first entry, so of several chains with one name the earliest is
          // found, and a title's chain comes before a menu chain of the same name.
          mPgcByName.emplace(Name(PgcHandle{p}), p);
          addPgc(p, nullptr);
        }
      }
    }
    for (const FakeScenario::Language& language : mScenario.languages) {
      const uint32_t l = next++;
      // Pushed in the order of the scenario's languages, which GetLanguages and Of depend on when
      // they use one index for both lists.
      mLanguageIds.push_back(LanguageHandle{l});
      int pgcNumber = 0;
      for (const FakeScenario::Pgc& pgc : language.pgcs) {
        const uint32_t p = next++;
        mNames[Key<PgcHandle>(p)] = pgc.name;
        mPgcsOfLanguage[l].push_back(p);
        mPgcNumber[p] = ++pgcNumber;
        mPgcByName.emplace(pgc.name, p);
        addPgc(p, &pgc.programs);
      }
    }
    for (const auto& [id, index] : mTrackIndex) mTrackByName.emplace(mScenario.tracks[index].name, id);
    const std::string scenePrefix = Key<SceneHandle>(0).substr(0, Key<SceneHandle>(0).size() - 1);
    // Built at the very end, because cells of the menu chains may have brought in scenes that no
    // title or track names.
    for (const auto& [key, name] : mNames)
      if (key.rfind(scenePrefix, 0) == 0)
        mSceneByName.emplace(name, std::stoul(key.substr(scenePrefix.size())));
  }

  std::map<uint32_t, std::vector<uint32_t>> mPgcsOfLanguage;
  // The cells of all programs of a chain in one row, so that finding the previous cell can step
  // over a program border.
  std::map<uint32_t, std::vector<CellHandle>> mFlatCells;
  std::map<uint32_t, uint32_t> mPgcOfProgram, mPgcOfCell, mPgcNumber, mTitleNumber;
  std::map<std::string, uint32_t> mPgcByName, mTrackByName, mSceneByName;
  std::vector<LanguageHandle> mLanguageIds;
};

// Installs a view factory giving the fake for the test's life, then puts
// the previous factory back.
class ScopedFakeView {
 public:
  // The lambda holds its own shared pointer, so the view lives for as long as the factory is
  // installed. SetScenarioViewFactory returns the factory it replaces, which is kept for the
  // destructor.
  explicit ScopedFakeView(std::shared_ptr<FakeScenarioView> view)
      : mPrevious(SetScenarioViewFactory([view](const GenFilesParams&) { return view; })) {}
  // Puts back what was there when this object was made, so nested instances must end in the
  // reverse order of their creation, as local variables do.
  ~ScopedFakeView() { SetScenarioViewFactory(std::move(mPrevious)); }
  // A copy would put the previous factory back a second time, at the end of its own life, perhaps
  // over one installed since.
  ScopedFakeView(const ScopedFakeView&) = delete;
  ScopedFakeView& operator=(const ScopedFakeView&) = delete;

 private:
  ScenarioViewFactory mPrevious;
};

}  // namespace gentest
