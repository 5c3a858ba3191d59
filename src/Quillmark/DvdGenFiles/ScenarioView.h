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

  // Program chains, cells and the title set's navigation as the chain and
  // title tables read them. A title's chains (GetPgcs) count the chains of
  // a chain block one by one, as a program's cells (GetCells) count the
  // cells of a cell block.
  //
  // A program chain's kinds: a plain chain, a chain block (its own chains
  // are listed among the title's chains), the first-play and the resume
  // chain.
  enum pgc_kind_t : int { kPgcPlain = 0, kPgcBlock = 1, kPgcFirstPlay = 2, kPgcResume = 3 };
  struct SPgcAttributes {
    int kind = kPgcPlain;
    // "Menu ID": 0 none, 1 title entry, 2 title, 3 root, 4 sub-picture,
    // 5 audio, 6 angle, 7 part-of-title menu.
    int menuId = 0;
    // The 1-based position of the chain's domain (its title) among its
    // parent's children, and the domain's qualified name (empty for the
    // first-play chain).
    int domainPosition = 1;
    std::string domainName;
    // A plain chain whose first cell plays a scene.
    bool hasContent = false;
    // Place in an enclosing chain block: 0 outside, 1 first, 2 middle, 3
    // last; the block's name.
    int blockPlace = 0;
    std::string blockName;
    // The parental ID mask, its two bytes in disc order.
    uint16_t parentalMask = 0;
    // Bit n set when user operation n ("UOP0" to "UOP24") is prohibited.
    uint32_t userOperations = 0;
    // "PG Playback Mode" (0 sequential, 1 random, 2 shuffle), "Repeat
    // Times", "PGC Still Time".
    int playbackMode = 0;
    int repeatTimes = 1;
    int stillTime = 0;
  };
  // What the chain's title makes available: the audio and sub-picture
  // availability policies and flags (bit i for stream i), and the largest
  // number of sub-picture streams any title of the title set makes
  // available.
  struct SStreamAvailability {
    int audioPolicy = 0;
    uint32_t audioFlags = 0;
    int subPicturePolicy = 0;
    uint32_t subPictureFlags = 0;
    int titleSetSubPictureStreams = 1;
  };
  struct SPaletteColor {
    int y = 0;
    int cr = 0;
    int cb = 0;
  };
  // A navigation command in its 8-byte form and its kind (0 no command).
  struct SNavCommandBytes {
    int kind = 0;
    unsigned char bytes[8] = {};
  };
  enum command_list_t : int { kPreCommands = 0, kPostCommands = 1, kCellCommands = 2 };
  enum pgc_link_t : int { kNextPgc = 0, kPrevPgc = 1, kGoUpPgc = 2 };
  // A duration: hours, minutes, seconds, frames and the frame type (1 25
  // frames/s, 3 30 frames/s).
  struct SCellDuration {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    int frameType = 3;
  };
  struct SCellAttributes {
    // The stream number of the angle its scene plays (0 a plain scene).
    int angle = 0;
    // In a cell block, its mode (0 outside, 1 first, 2 middle, 3 last, 4
    // a parent that is no cell block) and the block's angle type (0
    // seamless).
    bool inBlock = false;
    int blockMode = 0;
    int angleType = 1;
    // "Seamless Flag" (0 seamlessly by default, 1 seamlessly, 2 not),
    // "Access Restriction Flag", "Cell Type", "Cell Still Time", "Cell
    // Command".
    int seamlessFlag = 0;
    int accessRestriction = 0;
    int cellType = 0;
    int stillTime = 0;
    int commandNumber = 0;
    SCellDuration duration;
    // The connection kind with the previous cell.
    int connectionKind = 0;
  };
  enum story_kind_t : int { kPlainScene = 0, kStoryScene = 1, kSceneWithStories = 2 };
  struct SLanguageInfo {
    std::string name;         // its Language Name
    std::string elementName;  // the language object's name
    std::string symbol;       // its language symbol ("fr")
  };

  virtual SPgcAttributes GetPgcAttributes(PgcHandle pgc) = 0;
  // The linked chain of a pgc_link_t; none when the link is not set.
  virtual PgcHandle GetLinkedPgc(PgcHandle pgc, int link) = 0;
  // A menu chain's 1-based position in its language unit; a title chain's
  // number across its title set; 0xFFFF for the resume chain, -1 for the
  // first-play chain and a chain block.
  virtual int GetPgcNumber(PgcHandle pgc) = 0;
  // The track stream playing as the chain's audio stream i, and as its
  // sub-picture stream i for a display shape (1 4:3, 2 wide, 3
  // letterbox, 4 pan-scan).
  virtual int GetAudioDecodingStream(PgcHandle pgc, int stream) = 0;
  virtual int GetSubPictureDecodingStream(PgcHandle pgc, int stream, int shape) = 0;
  // The track the chain plays (none without one) and a track's aspect
  // ratio (0 4:3, 1 16:9, 2 4:3 pan-scan, 3 other).
  virtual TrackHandle GetTrackOfPgc(PgcHandle pgc) = 0;
  virtual int GetAspectRatio(TrackHandle track) = 0;
  virtual SStreamAvailability GetStreamAvailability(PgcHandle pgc) = 0;
  // The 16 colours of the palette of the first cell's scene (the
  // project's default palette without one).
  virtual std::vector<SPaletteColor> GetColorPalette(PgcHandle pgc) = 0;
  // A command_list_t list of the chain, destinations resolved.
  virtual std::vector<SNavCommandBytes> GetCommands(PgcHandle pgc, int list) = 0;
  virtual SCellAttributes GetCellAttributes(CellHandle cell) = 0;
  // The cell before it in playing order; none for the first.
  virtual CellHandle GetPreviousCell(CellHandle cell) = 0;
  // Whether a cell and its previous cell are logically adjacent and have
  // seamless connectivity.
  virtual bool IsLogicallyAdjacent(CellHandle cell, CellHandle previous) = 0;
  virtual bool HasSeamlessConnectivity(CellHandle cell, CellHandle previous) = 0;
  // A story_kind_t, and a story scene's main scene.
  virtual int GetStoryKind(SceneHandle scene) = 0;
  virtual SceneHandle GetMainScene(SceneHandle story) = 0;
  virtual bool IsLayer1StartScene(SceneHandle scene) = 0;
  // The video manager's dual scene; none without one.
  virtual SceneHandle GetDualScene() = 0;
  virtual bool IsStillMenuTrack(TrackHandle track) = 0;
  virtual bool IsStillShowTrack(TrackHandle track) = 0;
  // The project's default video standard and default resolution (0 NTSC,
  // 1 PAL).
  virtual int GetDefaultVideoStandard() = 0;
  virtual int GetDefaultResolution() = 0;
  // The menu languages of a video space, their names and symbols, their
  // chains and their entry chain of a menu kind ("Menu ID" 2 to 7).
  virtual std::vector<LanguageHandle> GetLanguages(VideoSpaceHandle space) = 0;
  virtual SLanguageInfo GetLanguageInfo(LanguageHandle language) = 0;
  virtual std::vector<PgcHandle> GetLanguagePgcs(LanguageHandle language) = 0;
  virtual PgcHandle GetEntryPgc(LanguageHandle language, int menuKind) = 0;
  // A track's display mode (0 pan-scan and letterbox, 1 pan-scan only, 2
  // letterbox only) and a title set's application type.
  virtual int GetDisplayMode(TrackHandle track) = 0;
  virtual int GetApplicationType(VideoSpaceHandle vts) = 0;
  // A title's number over the disc, whether it is one sequential chain,
  // its parts of title (programs in order) and a program's chain and name.
  virtual int GetTitleNumber(TitleHandle title) = 0;
  virtual bool IsOneSequentialPgc(TitleHandle title) = 0;
  virtual std::vector<ProgramHandle> GetPartsOfTitle(TitleHandle title) = 0;
  virtual PgcHandle GetPgcOfProgram(ProgramHandle program) = 0;
  virtual std::string GetName(ProgramHandle h) = 0;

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
