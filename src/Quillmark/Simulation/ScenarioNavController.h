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
// So far this holds the scene playback with the state it reads: the
// current scene, the run of cells to play from it, the preview mode and
// the simulator's system parameters 3 (angle) and 14 (video
// configuration).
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

class CVobCellTable;
class OScene;
class OTrack;

class CScenarioNavController : public CQuillmarkNavController {
 public:
  CScenarioNavController();
  ~CScenarioNavController() override;

  // Plays the current scene and the cells of the run that follow it: see
  // above. Needs a current scene and a run of at least one cell. An
  // information file that cannot be read is an error on the default page
  // ("Cannot Read Info File : %s") and nothing plays.
  virtual void PlayCurrentScene();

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

 protected:
  CThreadNavigationSimDB mSimulator;
  TZuzSwizzler<OScene> mCurrentScene;
  int32_t mCellPlayCount = 0;
  bool mPreviewMode = false;

 private:
  // Both preparations; start is null from navigation.
  bool PrepareScene(OScene* scene, int32_t count, const CTimecode* start);
  // Plays the run's sectors of the track's VOB; false when the information
  // file holds no cell line (the VOB is not usable then).
  bool PlaySectorsOfTrackVob(OTrack* track, CVobCellTable& table);
};
