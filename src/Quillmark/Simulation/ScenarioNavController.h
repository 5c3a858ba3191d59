// CScenarioNavController: the player controller that plays the authored
// scenario in the simulation window. It owns a navigation simulator over
// the project (CThreadNavigationSimDB) and, each time navigation reaches a
// cell, makes the cell's scene and the cells that follow it on the same
// track playable, in this order of preference:
//   - the scenes' sector range in the track's multiplexed VOB, found
//     through the cell lines of the track's VOB information file (a player
//     that reads VOB data);
//   - a preparation thread that multiplexes the scenes for the preview,
//     into the track's own files when the whole track's main angle is
//     wanted, else into temporary preview files (the player waits for it
//     through the delayed play), or, for a player of elementary streams,
//     the track described by the multiplexer-list generator;
//   - a warning VOB (place holder or missing VOB).
// Around it the controller turns the remote-control keys into navigation
// actions under the user operations the current PGC prohibits (each
// refusal is a text on the "Simulation" page), keeps the player's audio,
// sub-picture, angle and display settings in step with the simulator's
// system parameters (1 audio, 2 sub-picture with the display flag in bit
// 6, 3 angle, 14 video configuration), runs a highlight's forced button at
// the end of a cell, and hears the simulator's scene requests (57001 to
// 57004).
//
// Threads: the user-interface thread (the object layer's engine thread).
#pragma once

#include "NavigationSimDB.h"
#include "QuillmarkNavController.h"

#include "Duration.h"
#include "FileSpec.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>

// The controller's broadcast when navigation reaches a scene, with the
// scene's track.
inline constexpr int32_t kMessageNavTrackChanged = 93454;

class CVobCellTable;
class OHighlightPlay;
class OScene;
class OTrack;

class CScenarioNavController : public CQuillmarkNavController {
 public:
  // The system parameters the controller reads and writes: audio stream
  // (0-based), sub-picture stream (low six bits, 0-based; display flag in
  // bit 6), angle (1-based), video configuration.
  static constexpr int32_t kSprmAudio = 1;
  static constexpr int32_t kSprmSubPic = 2;
  static constexpr int32_t kSprmAngle = 3;
  static constexpr int32_t kSprmVideoConfiguration = 14;

  // The user operations tested and the texts of their refusal.
  static constexpr int32_t kUopStop = 3;
  static constexpr int32_t kUopPreviousProgram = 6;
  static constexpr int32_t kUopNextProgram = 7;
  static constexpr int32_t kUopTitleMenu = 10;
  static constexpr int32_t kUopRootMenu = 11;
  static constexpr int32_t kUopButton = 17;
  static constexpr int32_t kUopAudioChange = 20;
  static constexpr int32_t kUopSubPicChange = 21;
  static constexpr int32_t kUopAngleChange = 22;
  // The text for a prohibited user operation; null for one not tested.
  static const char16_t* GetUserOperationText(int32_t operation);

  // Listens to the simulator from the start.
  CScenarioNavController();
  ~CScenarioNavController() override;

  // ---- the engine's operations, in slot order ----------------------------------------
  // Remembers system parameters 1 to 3, runs the selected button of the
  // current highlight play, and brings the player in step with what the
  // command changed.
  void ButtonAction() override;
  // The simulator's player settings and command decoder.
  CNavigationPlayerSetting* GetPlayerSetting() override;
  CNavigationParams* GetDvdParameter() override;
  // From the current track's main video (CapableDisplayModeOf).
  int32_t GetCapableDisplayMode() override;
  // Bits 8 and 9 of system parameter 14: 2 letterbox, 1 pan-scan, else 0;
  // a new shape goes to the player.
  void SetDisplayMode(decoder_tv_shape_t mode) override;
  // Angle, audio, sub-picture and its display from the system parameters.
  void PrepareSettingsFromNavigation() override;
  // The engine's settings, then the current track's video, angle block
  // type, streams and audio coding type.
  void PrepareSettings() override;
  // The colours of the current scene's palette.
  void PrepareColorPalette() override;
  // Starts navigation from the PGC of the play object; see the source.
  // False (playing goes on through the simulator).
  bool Play() override;
  // Kills the preparation thread; the simulator stops unless user
  // operation 3 is prohibited. The delete-on-stop flag is not set here.
  bool Stop() override;
  bool Menu() override;
  bool Title() override;
  bool Return() override;
  bool Jump() override;
  void Left() override;
  void Right() override;
  void Up() override;
  void Down() override;
  void Enter() override;
  bool ForwardSkip() override;
  bool BackwardSkip() override;
  // The forced button of the highlight runs, or the simulator finishes
  // the cell. True.
  bool ProcessNext() override;
  // 93452 while the cell's still time runs; the still time again to the
  // player once it has elapsed.
  void UpdateTime() override;
  void NextAngle() override;
  void NextAudioSelf() override;
  void NextSubPicSelf() override;
  void EnableSubPic(bool on) override;
  uint32_t GetAngleCount() override;
  void SetAngleId(unsigned long angle) override;
  void SwitchAngle() override;
  void SetAudioId(unsigned long id) override;
  void SetSubPicId(unsigned long id) override;
  bool IsStillShowPlay() override;

  // ---- the base controller's -----------------------------------------------------------
  // Only navigation objects (OAction and its classes) are kept; null
  // clears.
  void SetPlayObject(ooObj* object) override;
  // The track of the current scene.
  OTrack* GetCurrentTrack() override;
  CTimecode ConvertTime(const CTimecode& time) override;
  int32_t GetResolution() override;

  // ---- added ------------------------------------------------------------------------------
  void SetPreviewMode(bool on) { mPreviewMode = on; }
  // Plays the current scene and the cells of the run that follow it: see
  // above. Needs a current scene and a run of at least one cell. An
  // information file that cannot be read is an error on the default page
  // ("Cannot Read Info File : %s") and nothing plays.
  virtual void PlayCurrentScene();

  // 57001 to 57004 from the simulator; anything else to the base.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // The highlight play of the current track at the player's button time;
  // null without one.
  OHighlightPlay* CurrentHighlightPlay();
  // The forced-activated button of the current highlight play runs
  // (unless the cell's still is infinite); true when it names one.
  bool ActivateForcedButton();

  // True when the track is marked multiplexed and the controller's VOB
  // file exists; a mark whose VOB is missing is cleared (false).
  bool IsTrackVobUsable(OTrack* track);
  // The current scene's track's VOB and information files; false without
  // a current scene or track.
  bool GetTrackVobFiles(MFileSpecWin& vobFile, MFileSpecWin& infoFile);
  // Makes the run of `count` scenes from the scene playable for the delayed
  // play: the track described for a player of elementary streams, or a
  // preparation thread started for a player of VOB data in preview mode.
  // From navigation the run starts at the scene's start and gives up only
  // when the track plays place holders alone; from a time (an angle
  // switch) it starts at that time and gives up on any place holder.
  bool PrepareSceneFromNavigation(OScene* scene, int32_t count);
  bool PrepareSceneFromTime(OScene* scene, int32_t count, const CTimecode& start);

  CThreadNavigationSimDB& GetSimulator() { return mSimulator; }
  OScene* GetCurrentScene() const;
  int32_t GetCellPlayCount() const { return mCellPlayCount; }
  bool GetPreviewMode() const { return mPreviewMode; }

 protected:
  // The simulator over the position given (a plain one for null).
  explicit CScenarioNavController(std::unique_ptr<CNavigationPlayInfoDB> position);

  CThreadNavigationSimDB mSimulator;
  TZuzSwizzler<OScene> mCurrentScene;
  int32_t mCellPlayCount = 0;
  bool mPreviewMode = false;

 private:
  // True (after its text) when the user operation is prohibited.
  bool Prohibited(int32_t operation);
  // The sub-picture bits of system parameter 2 set to stream - 1, the
  // display flag kept.
  void SetSubPicParameter(int32_t stream);
  // Both preparations; start is null from navigation.
  bool PrepareScene(OScene* scene, int32_t count, const CTimecode* start);
  // Plays the run's sectors of the track's VOB; false when the information
  // file holds no cell line (the VOB is not usable then).
  bool PlaySectorsOfTrackVob(OTrack* track, CVobCellTable& table);
};
