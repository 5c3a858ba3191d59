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
#include <array>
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
  // sub-picture stream i for a display shape.
  enum subpicture_shape_t : int { kShape4By3 = 1, kShapeWide = 2, kShapeLetterbox = 3, kShapePanScan = 4 };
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
  virtual bool IsStillMenuTrack(TrackHandle track) = 0;
  virtual bool IsStillShowTrack(TrackHandle track) = 0;
  // The project's default video standard (0 NTSC, 1 PAL; the default
  // resolution is GetDefaultResolution).
  virtual int GetDefaultVideoStandard() = 0;
  // The menu languages of a video space, their names and symbols, their
  // chains and their entry chain of a menu kind ("Menu ID" 2 to 7).
  virtual std::vector<LanguageHandle> GetLanguages(VideoSpaceHandle space) = 0;
  virtual SLanguageInfo GetLanguageInfo(LanguageHandle language) = 0;
  virtual std::vector<PgcHandle> GetLanguagePgcs(LanguageHandle language) = 0;
  virtual PgcHandle GetEntryPgc(LanguageHandle language, int menuKind) = 0;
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
  // The track's files for its placement (a domain bit) in a video space: a
  // track placed in a second title set gets files of its own.
  virtual STrackPaths GetTrackPaths(TrackHandle track, int domain, VideoSpaceHandle space) = 0;
  // False only when the track carries the multiplexed mark, its VOB exists
  // and nothing since asks for a new multiplex.
  virtual bool TrackNeedsMultiplex(TrackHandle track, int domain, VideoSpaceHandle space) = 0;
  // Seamless connection from the previous track and to the next one.
  virtual bool IsSeamlessStart(TrackHandle track, int domain, VideoSpaceHandle space) = 0;
  virtual bool IsSeamlessEnd(TrackHandle track, int domain, VideoSpaceHandle space) = 0;
  // The track's last scene is no angle scene and it connects seamlessly to
  // a next track beginning with an angle block.
  virtual bool EntersAngleBlock(TrackHandle track, int domain, VideoSpaceHandle space) = 0;
  // The track's last scene is an angle scene, or it connects seamlessly.
  virtual bool EndsInAngleOrSeamless(TrackHandle track, int domain, VideoSpaceHandle space) = 0;
  // The track's own closed-caption use: field selector 1 field 1, 0 field 2.
  virtual bool TrackHasLine21Field(TrackHandle track, int selector) = 0;
  // The video space's caption use of field 1 or 2 for the domain's menus
  // (domain bits 1, 2) or titles (bit 4).
  virtual bool SpaceHasLine21Field(VideoSpaceHandle space, int domain, int field) = 0;

  // Title set attributes, copy management and the layer break (the
  // title set upload), with the records its answers fill.
  //
  // A track's video data: its MPEG video file, its encoding setting and
  // its video standard.
  struct STrackVideoData {
    std::string path;
    int encoding = 0;    // 0 MPEG-2, 1 MPEG-1
    int resolution = 2;  // 0 NTSC, 1 PAL, 2 unknown
  };

  // An audio data object.
  struct SAudioData {
    int type = 0;  // 0 AC-3, 1 MPEG-1, 2 MPEG-2, 3 linear PCM (WAV, AIFF), 4 DTS
    // AC-3 and MPEG: the channel count (AC-3's with the low-frequency
    // channel counted); DTS: the main channels.
    int channels = 2;
    bool lowFrequency = false;  // DTS: a low-frequency channel
    int dynamicRange = 0;       // MPEG: 0 off
    int quantization = 16;      // PCM: 16, 20 or 24 bits
    int samplingRate = 48000;   // PCM: 48000 or 96000
    std::string path;           // the data file (for AC-3, its AC-3 file)
  };

  // A video space's copy-management record.
  struct SCopyManagementData {
    int cpm = 0;
    int cpSec = 0;
    int cgms = 0;
  };

  // A title set's application
  // type (0 not specified, 1 karaoke), letterbox setting (1 letterboxed
  // source), film setting (0 camera, 1 film) and display mode.
  virtual int GetApplicationType(VideoSpaceHandle vts) = 0;
  virtual int GetLetterbox(VideoSpaceHandle vts) = 0;
  virtual int GetFilmMode(VideoSpaceHandle vts) = 0;
  virtual int GetDisplayMode(VideoSpaceHandle vts) = 0;
  // The project's default video standard: 0 NTSC, 1 PAL.
  virtual int GetDefaultResolution() = 0;
  // A track's video data: false when it has none.
  virtual bool GetTrackVideoData(TrackHandle track, STrackVideoData* data) = 0;
  // Whether the track is a still track.
  virtual bool IsStillTrack(TrackHandle track) = 0;
  // A track's display mode: 0 pan-scan and letterbox, 1 pan-scan only, 2
  // letterbox only.
  virtual int GetTrackDisplayMode(TrackHandle track) = 0;
  // The first audio data of the video space's first menu track; false
  // when there is none.
  virtual bool GetMenuAudioData(VideoSpaceHandle space, SAudioData* data) = 0;
  // The titles of the title set with the most audio and sub-picture
  // streams (none without titles) and their stream counts.
  virtual TitleHandle GetTitleWithMostAudioStreams(VideoSpaceHandle vts) = 0;
  virtual TitleHandle GetTitleWithMostSubpictureStreams(VideoSpaceHandle vts) = 0;
  virtual int GetTitleAudioStreamCount(TitleHandle title) = 0;
  virtual int GetTitleSubpictureStreamCount(TitleHandle title) = 0;
  // Audio stream n (from 0) of a title set: its audio data (false when it
  // has none), language type (0 none, 1 language code), two-letter
  // language code, code extension (0 to 4), application mode (0 not
  // specified, 1 karaoke, 2 surround), its karaoke (mode 1) or surround
  // (mode 2) settings packed into the application information byte, and
  // its 24-byte multichannel extension.
  virtual bool GetAudioData(VideoSpaceHandle vts, int stream, SAudioData* data) = 0;
  virtual int GetAudioLanguageType(VideoSpaceHandle vts, int stream) = 0;
  virtual std::string GetAudioLanguageCode(VideoSpaceHandle vts, int stream) = 0;
  virtual int GetAudioLanguageCodeExtension(VideoSpaceHandle vts, int stream) = 0;
  virtual int GetAudioApplicationMode(VideoSpaceHandle vts, int stream) = 0;
  virtual uint8_t EncodeAudioApplicationInfo(VideoSpaceHandle vts, int stream, int mode) = 0;
  virtual std::array<uint8_t, 24> GetAudioMultiChannelExtension(VideoSpaceHandle vts, int stream) = 0;
  // Sub-picture stream n (from 0) of a title set: language type (1 none,
  // 2 language code), two-letter language code, code extension (0 to 16).
  virtual int GetSubpictureLanguageType(VideoSpaceHandle vts, int stream) = 0;
  virtual std::string GetSubpictureLanguageCode(VideoSpaceHandle vts, int stream) = 0;
  virtual int GetSubpictureLanguageCodeExtension(VideoSpaceHandle vts, int stream) = 0;
  // The number of menu languages of the video space.
  virtual int GetMenuLanguageCount(VideoSpaceHandle space) = 0;
  // Whether at least one title of the title set is one sequential program
  // chain whose programs are its parts of title.
  virtual bool HasOneSequentialPgcTitle(VideoSpaceHandle vts) = 0;
  // The video space's copy-management record; false when it has none.
  virtual bool GetCopyManagement(VideoSpaceHandle space, SCopyManagementData* data) = 0;
  // The name of the video space's encrypt key.
  virtual std::string GetEncryptKeyName(VideoSpaceHandle space) = 0;
  // The title key file ("SMA3_ET.BIN") of the encryption settings; empty
  // without a folder.
  virtual std::string GetTitleKeyFilePath() = 0;
  // The scene where layer 1 of a two-layer disc begins (none), its domain
  // (2 menus, 4 titles; others invalid) and the title set holding it.
  virtual SceneHandle GetDualScene() = 0;
  virtual int GetDualSceneDomain() = 0;
  virtual VideoSpaceHandle GetDualSceneVideoSpace() = 0;
  // The disc information's layer mode (1: a two-layer disc whose layer
  // break lies at a scene).
  virtual int GetDiscLayerMode() = 0;
  // The first scene of a title set: of its first menu track, else of its
  // first title track; none without tracks.
  virtual SceneHandle GetFirstScene(VideoSpaceHandle vts) = 0;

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

  // The video manager's tables. The disc information (its texts in UTF-8;
  // the regional codes of regions 1 to 8: 0 "May be played", 1 "Shall not
  // be played").
  struct SDiscSettings {
    int volumeNumber = 1;
    int volumes = 1;
    int side = 0;
    std::string providerId;
    std::string posCode;
    int regionalCodes[8] = {};
  };
  virtual SDiscSettings GetDiscSettings() = 0;
  // The name of the encryption settings' disc key object: the disc key as
  // decimal text. A secret: never shown.
  virtual std::string GetDiscKeyName() = 0;
  // The project's text data: its mode (1 on) and its input file.
  virtual int GetTextDataMode() = 0;
  virtual std::string GetTextDataPath() = 0;
  // The scenario's first-play program chain (none without one).
  virtual PgcHandle GetFirstPlayPgc() = 0;
  // The video manager's "Source Picture Letterboxed".
  virtual int GetSourcePictureLetterboxed(VideoSpaceHandle vmg) = 0;
  // Titles: one sequential PGC whose programs are its parts of title; the
  // number of parts of title; the length in frames; the prohibitions.
  virtual int GetPttCount(TitleHandle title) = 0;
  virtual int64_t GetTitleLengthInFrames(TitleHandle title) = 0;
  virtual bool IsTitleOrTimePlayProhibited(TitleHandle title) = 0;
  virtual bool IsChapterSearchOrPlayProhibited(TitleHandle title) = 0;
  // Whether a jump, link or call exists in the title's cell commands,
  // pre and post commands, button commands or title domain.
  enum jump_place_t : int {
    kJumpInCellCommands = 0,
    kJumpInPrePostCommands = 1,
    kJumpInButtonCommands = 2,
    kJumpInTitleDomain = 3,
  };
  virtual bool HasJumpLinkCall(TitleHandle title, int place) = 0;
  // The number of angles of a cell that is an angle block; 1 for a cell
  // outside one.
  virtual int GetCellBlockAngles(CellHandle cell) = 0;
  // The video space's parental ID field (bit 16 - level set for each
  // assigned level) as a 16-bit value.
  virtual uint16_t GetParentalMask(VideoSpaceHandle space) = 0;
  // The parental-management countries, their names and two-letter
  // symbols, and the parental ID bit number (level + 8, 0 for none) of a
  // level 1 to 8 for the video manager and for a title set.
  virtual std::vector<ParentalCountryHandle> GetParentalCountries() = 0;
  virtual std::string GetName(ParentalCountryHandle h) = 0;
  virtual std::string GetCountrySymbol(ParentalCountryHandle country) = 0;
  virtual int GetParentalIdBit(ParentalCountryHandle country, int level) = 0;
  virtual int GetParentalIdBitForVts(ParentalCountryHandle country, int level, VideoSpaceHandle vts) = 0;
  // The level (1 to 8) the video space (the video manager or a title set)
  // is given in the country; 0 when it has none there.
  virtual int GetAssignedParentalLevel(ParentalCountryHandle country, VideoSpaceHandle space) = 0;
};

// Makes the view of the project a record names; null when it cannot.
using ScenarioViewFactory = std::function<std::shared_ptr<ScenarioView>(const GenFilesParams& params)>;

// The factory installed at start-up (process-wide); gives the one it
// replaces.
ScenarioViewFactory SetScenarioViewFactory(ScenarioViewFactory factory);
// The view of the record's project through the installed factory; null
// without a factory or when the factory gives none.
std::shared_ptr<ScenarioView> MakeScenarioView(const GenFilesParams& params);
