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

  // Actions on the project. Marks the track multiplexed and commits the
  // database; false when that failed.
  virtual bool MarkTrackMultiplexed(TrackHandle track) = 0;
  // Encodes the jacket source picture of index 1 to 6 into its MPEG still
  // (whose path it gives); false when the encoding failed.
  virtual bool EncodeJacketStill(const std::string& source, int index, std::string* encoded) = 0;
  // Writes the track's multiplexer lists for its placement (domain bits,
  // video space) into the folder; 0 or a negative status.
  virtual int WriteTrackMuxLists(TrackHandle track, int domain, VideoSpaceHandle space,
                                 const std::string& folder) = 0;
};

// Makes the view of the project a record names; null when it cannot.
using ScenarioViewFactory = std::function<std::shared_ptr<ScenarioView>(const GenFilesParams& params)>;

// The factory installed at start-up (process-wide); gives the one it
// replaces.
ScenarioViewFactory SetScenarioViewFactory(ScenarioViewFactory factory);
// The view of the record's project through the installed factory; null
// without a factory or when the factory gives none.
std::shared_ptr<ScenarioView> MakeScenarioView(const GenFilesParams& params);
