// CNavigationTrackDB: the bottom node of the current position's graph. It
// turns a cell's start into requests to the player controller through the
// simulator (the scene to play, the streams, the angle, the resume point,
// the start), and asks the player to pause.
//
// It keeps a log of its UpdateScene, Play and Pause calls (see
// CNavigationNodeLog): the cell node's calls to it are watched there. The
// object the simulator hands over at the first play is held and not used
// otherwise.
//
// The scene held is the cell's linked scene of any kind: a main scene
// (OScene), or the story or angle scene (OStoryScene, OAngleScene) of a
// cell of a story or angle block, which are not OScenes.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationNodeLog.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationCellDB;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class CNavigationSimDB;
class OSceneAbstract;
class ooObj;

class CNavigationTrackDB : public CNavigationTrackAbstract, public CNavigationNodeLog {
 public:
  explicit CNavigationTrackDB(CNavigationPlayInfoDB* parent);
  CNavigationTrackDB(const CNavigationTrackDB&) = delete;
  CNavigationTrackDB& operator=(const CNavigationTrackDB&) = delete;
  ~CNavigationTrackDB() override;

  // ---- links -------------------------------------------------------------------------
  void SetCellNode(CNavigationCellDB* node) { mCell = node; }
  CNavigationCellDB* GetCellNode() const { return mCell; }

  // ---- state -------------------------------------------------------------------------
  // Holds the object the simulator hands over when it finds the first play
  // (the video manager's dual-scene record, or none) until the node goes.
  void SetPlayObject(ooObj* object);
  ooObj* GetPlayObject() const;
  // The scene of the current cell; null before one and for a cell without
  // a linked scene.
  OSceneAbstract* GetHeldScene() const;
  // The domain of the last player start (9 before one).
  nvinfo_domain_t GetDomain() const { return mDomain; }

  // ---- the track's operations --------------------------------------------------------
  // The scene becomes the cell node's linked scene.
  void UpdateScene();
  // Starts the player on the scene through the simulator: stop, the scene
  // (57001), the cell play count (57003), the streams and the angle (in a
  // title: SPRMs 1 to 3; elsewhere streams 0 and no angle), a story
  // scene's stream as the angle, the resume offset (56900), the start
  // (57002); then reads the controller's cell play count back (57004)
  // into the current position. 0, or -1 (after the text) without a scene.
  int32_t Play(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  // Asks the player to pause (56903); 0.
  int32_t Pause();

  // ---- the end of the forwarding chain: a pause asks the player to pause,
  // play and stop do nothing; each answers 0 --------------------------------------------
  int32_t PlayCurrent();
  int32_t PauseCurrent();
  int32_t StopCurrent();

 private:
  // The simulator the position belongs to; null without one.
  CNavigationSimDB* GetSimulator() const;

  CNavigationCellDB* mCell = nullptr;  // not owned
  TZuzSwizzler<ooObj> mScene;
  TZuzSwizzler<ooObj> mPlayObject;
  nvinfo_domain_t mDomain = NV_DOMAIN_HALT;
};
