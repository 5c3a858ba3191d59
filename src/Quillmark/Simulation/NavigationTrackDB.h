// CNavigationTrackDB: the bottom node of the current position's graph. It
// turns a cell's start into requests to the player controller through the
// simulator (the scene to play, the streams, the angle, the resume point,
// the start), and asks the player to pause.
//
// It keeps a log of its UpdateScene, Play and Pause calls (see
// CNavigationNodeLog): the cell node's calls to it are watched there. For
// now UpdateScene does nothing else and Play and Pause answer -1; the
// object the simulator hands over at the first play is held.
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
class OScene;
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
  // The scene of the current cell; null before one.
  OScene* GetHeldScene() const;
  // The domain of the last player start (9 before one).
  nvinfo_domain_t GetDomain() const { return mDomain; }

  // ---- the track's operations --------------------------------------------------------
  // The scene becomes the cell node's linked scene.
  void UpdateScene();
  // Starts the player on the scene.
  int32_t Play(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);
  // Asks the player to pause.
  int32_t Pause();

  // ---- the end of the forwarding chain: a pause asks the player to pause,
  // play and stop do nothing; each answers 0 --------------------------------------------
  int32_t PlayCurrent();
  int32_t PauseCurrent();
  int32_t StopCurrent();

 private:
  CNavigationCellDB* mCell = nullptr;  // not owned
  TZuzSwizzler<ooObj> mScene;
  TZuzSwizzler<ooObj> mPlayObject;
  nvinfo_domain_t mDomain = NV_DOMAIN_HALT;
};
