// ScenarioView: the narrow read-only window through which the navigation
// file generator reaches the project: queries over opaque handles (video
// spaces, titles, program chains, programs, cells, scenes, tracks,
// languages, parental countries, highlights, menus; never data-model
// objects) and the few actions the generator takes on the project. The
// program installs a factory over its data model at start-up (reading
// under the object layer's lock, running the changing actions on the
// engine thread); tests install a scripted view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GenFilesParams;

// A handle of one kind; id 0 is "none".
template <class Kind>
struct ScenarioHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(ScenarioHandle a, ScenarioHandle b) { return a.id == b.id; }
};

using VideoSpaceHandle = ScenarioHandle<struct VideoSpaceKind>;
using TitleHandle = ScenarioHandle<struct TitleKind>;
using PgcHandle = ScenarioHandle<struct PgcKind>;
using ProgramHandle = ScenarioHandle<struct ProgramKind>;
using CellHandle = ScenarioHandle<struct CellKind>;
using SceneHandle = ScenarioHandle<struct SceneKind>;
using TrackHandle = ScenarioHandle<struct TrackKind>;
using LanguageHandle = ScenarioHandle<struct LanguageKind>;
using ParentalCountryHandle = ScenarioHandle<struct ParentalCountryKind>;
using HighlightHandle = ScenarioHandle<struct HighlightKind>;
using MenuHandle = ScenarioHandle<struct MenuKind>;

// The domain bits of a track's placement.
enum scenario_domain_t : int {
  kDomainVmgMenu = 1,
  kDomainVtsMenu = 2,
  kDomainVtsTitle = 4,
};

// Where a track's multiplexed files lie for one placement.
struct STrackPaths {
  std::string vob;      // the VOB file
  std::string outList;  // its out list (the VOBU list)
  std::string vof;      // its VOF file; empty without one
};

class ScenarioView {
 public:
  virtual ~ScenarioView() = default;

  // Navigation, every list in the project's order. The video manager (none
  // when the project has none) and the title sets (numbered 1 to 99).
  virtual VideoSpaceHandle GetVideoManager() = 0;
  virtual std::vector<VideoSpaceHandle> GetTitleSets() = 0;
  virtual std::vector<TitleHandle> GetTitles(VideoSpaceHandle vts) = 0;
  virtual std::vector<PgcHandle> GetPgcs(TitleHandle title) = 0;
  virtual std::vector<ProgramHandle> GetPrograms(PgcHandle pgc) = 0;
  virtual std::vector<CellHandle> GetCells(ProgramHandle program) = 0;
  virtual SceneHandle GetLinkedScene(CellHandle cell) = 0;
  virtual TrackHandle GetTrackOfScene(SceneHandle scene) = 0;
  // The object's name (at most 255 characters).
  virtual std::string GetName(VideoSpaceHandle h) = 0;
  virtual std::string GetName(TitleHandle h) = 0;
  virtual std::string GetName(PgcHandle h) = 0;
  virtual std::string GetName(SceneHandle h) = 0;
  virtual std::string GetName(TrackHandle h) = 0;

  // The root's validity check and the rule check of its whole tree, each
  // reporting to the given message page.
  virtual bool ValidateRoot(int page) = 0;
  virtual bool CheckRootTree(int page) = 0;
  // The summed size in bytes of all menu and title tracks: mode 1 counts
  // the tracks still to be multiplexed with their multiplex estimate, mode
  // 0 every track with its plain size.
  virtual int64_t EstimateDvdVideoSize(int mode) = 0;
  // Whether at least one title set is marked for encryption.
  virtual bool HasEncryptedTitleSet() = 0;
  // The encrypted disc key file ("SMA3_ED.BIN") and the authentication key
  // file ("SMA3_AC.BIN") of the encryption settings; empty without a
  // folder.
  virtual std::string GetEncryptedDiscKeyPath() = 0;
  virtual std::string GetAuthenticationKeyPath() = 0;
  // The jacket mode: 0 no jacket pictures, 1 make them.
  virtual int GetJacketMode() = 0;
  // The jacket source picture of index 1 to 6 (NTSC large, medium, small,
  // PAL large, medium, small); empty for none.
  virtual std::string GetJacketPicture(int index) = 0;
  // Where the encoded still of that source and index is kept.
  virtual std::string GetEncodedJacketPath(const std::string& source, int index) = 0;

  // VOB production. The menu tracks of the video manager or of a title
  // set, and a title set's title tracks.
  virtual std::vector<TrackHandle> GetMenuTracks(VideoSpaceHandle space) = 0;
  virtual std::vector<TrackHandle> GetTitleTracks(VideoSpaceHandle vts) = 0;
  // The APS value (0 to 3) of the video space's copy management.
  virtual int GetApsValue(VideoSpaceHandle space) = 0;
  virtual int GetAudioStreamCount(TrackHandle track) = 0;
  virtual int GetSubPictureStreamCount(TrackHandle track) = 0;
  // The track's files for its placement (a domain bit).
  virtual STrackPaths GetTrackPaths(TrackHandle track, int domain) = 0;
  // False only when the track carries the multiplexed mark, its VOB exists
  // and nothing since asks for a new multiplex.
  virtual bool TrackNeedsMultiplex(TrackHandle track, int domain, VideoSpaceHandle space) = 0;
  // Seamless connection from the previous track and to the next one.
  virtual bool IsSeamlessStart(TrackHandle track, int domain) = 0;
  virtual bool IsSeamlessEnd(TrackHandle track, int domain) = 0;
  // The track's last scene is no angle scene and it connects seamlessly to
  // a next track beginning with an angle block.
  virtual bool EntersAngleBlock(TrackHandle track, int domain) = 0;
  // The track's last scene is an angle scene, or it connects seamlessly.
  virtual bool EndsInAngleOrSeamless(TrackHandle track, int domain) = 0;
  // The track's own closed-caption use: field selector 1 field 1, 0 field 2.
  virtual bool TrackHasLine21Field(TrackHandle track, int selector) = 0;
  // The video space's caption use of field 1 or 2 for the domain's menus
  // (domain bits 1, 2) or titles (bit 4).
  virtual bool SpaceHasLine21Field(VideoSpaceHandle space, int domain, int field) = 0;

  // Actions on the project. Marks the track multiplexed and commits the
  // database; false when that failed.
  virtual bool MarkTrackMultiplexed(TrackHandle track) = 0;
  // Encodes the jacket source picture of index 1 to 6 into its MPEG still
  // (whose path it gives); false when the encoding failed.
  virtual bool EncodeJacketStill(const std::string& source, int index, std::string* encoded) = 0;
  // Writes the track's multiplexer information list for its placement
  // (kind 0 video manager menu, 1 title set menu, 2 title set title) at
  // the path, its mux, cell and navigation lists beside it; 0 or a
  // negative status.
  virtual int WriteTrackMuxLists(TrackHandle track, int kind, VideoSpaceHandle space,
                                 const std::string& infoListPath) = 0;
};

// Makes the view of the project a record names; null when it cannot.
using ScenarioViewFactory = std::function<std::shared_ptr<ScenarioView>(const GenFilesParams& params)>;

// The factory installed at start-up (process-wide); gives the one it
// replaces.
ScenarioViewFactory SetScenarioViewFactory(ScenarioViewFactory factory);
// The view of the record's project through the installed factory; null
// without a factory or when the factory gives none.
std::shared_ptr<ScenarioView> MakeScenarioView(const GenFilesParams& params);
