// CNavigationPlayInfoDB: the navigation simulator's current position over
// the project. This record is a stand-in that builds no navigation nodes:
// it keeps the position's numbers (its engine base), counts the builds of
// its nodes, holds what the simulator hands to the VMG and track nodes
// (the video manager, the dual-scene record), answers the VMG node's two
// lookups (a video manager menu language by name, a title set by number)
// from the video manager it holds, and records every PlayTo, answering as
// its user sets. Its PGC and cell nodes, and the data-model cell the
// position stands on, are what its user sets. The record with the real
// nodes replaces it and keeps these operations.
#pragma once

#include "NavigationPlayInfo.h"

#include "ZuzSwizzler.h"

#include <cstdint>
#include <vector>

class MString;
class OCellAbstract;
class OLanguage;
class OVTS;
class OVideoMgr;
class ooObj;

class CNavigationPlayInfoDB : public CNavigationPlayInfo {
 public:
  explicit CNavigationPlayInfoDB(CNavigationSimAbstract* sim);
  CNavigationPlayInfoDB(const CNavigationPlayInfoDB&) = delete;
  CNavigationPlayInfoDB& operator=(const CNavigationPlayInfoDB&) = delete;
  ~CNavigationPlayInfoDB() override;

  // The first call makes the nodes, every later one clears the position.
  void BuildNodes();
  // How often BuildNodes ran.
  int32_t GetBuildCount() const { return mBuilds; }

  // The VMG node takes the video manager (held); null lets it go.
  void SetVideoManager(OVideoMgr* manager);
  OVideoMgr* GetVideoManager() const;
  // The track node takes the object the simulator hands over at the first
  // play (the dual-scene record, or none); held.
  void SetTrackPlayObject(ooObj* object);
  ooObj* GetTrackPlayObject() const;
  // How often SetTrackPlayObject ran.
  int32_t GetTrackHandOverCount() const { return mTrackHandOvers; }

  // The VMG node's lookups over the video manager it holds: the menu
  // language of that Language Name, the title set of that 1-based number;
  // null without a video manager or such an object.
  OLanguage* FindManagerLanguage(const MString& name);
  OVTS* FindTitleSet(int32_t number);

  // The data-model cell of the cell node (held); null without one.
  void SetCurrentCell(OCellAbstract* cell);
  OCellAbstract* GetCurrentCell() const;
  // The engine's PGC and cell nodes, not owned; null until set.
  void SetNodes(CNavigationPGCAbstract* pgc, CNavigationCellAbstract* cell);

  // Every target PlayTo was given, in order, and what it answers.
  const std::vector<CNavigationPlayNumberInfo>& GetPlayToTargets() const { return mPlayToTargets; }
  void SetPlayToAnswer(int32_t answer) { mPlayToAnswer = answer; }

  // ---- the engine's current-position interface ---------------------------------------
  CNavigationVMGAbstract* GetVMGNode() override { return nullptr; }
  CNavigationVTSAbstract* GetVTSNode() override { return nullptr; }
  CNavigationLangAbstract* GetLangNode() override { return nullptr; }
  CNavigationTitleAbstract* GetTitleNode() override { return nullptr; }
  CNavigationPGCAbstract* GetCurrentPGC() override { return mPGCNode; }
  CNavigationProgramAbstract* GetProgramNode() override { return nullptr; }
  CNavigationCellAbstract* GetCellNode() override { return mCellNode; }
  CNavigationTrackAbstract* GetCurrentTrack() override { return nullptr; }
  int32_t PlayCurrent() override { return 0; }
  // Records a copy of the target; the answer set (0 at first).
  int32_t PlayTo(CNavigationPlayNumberInfo* target) override;
  int32_t PauseCurrent() override { return 0; }
  int32_t StopCurrent() override { return 0; }
  void ConditionChanged() override {}

 private:
  int32_t mBuilds = 0;
  int32_t mTrackHandOvers = 0;
  TZuzSwizzler<ooObj> mVideoManager;
  TZuzSwizzler<ooObj> mTrackPlayObject;
  TZuzSwizzler<ooObj> mCurrentCell;
  CNavigationPGCAbstract* mPGCNode = nullptr;    // not owned
  CNavigationCellAbstract* mCellNode = nullptr;  // not owned
  std::vector<CNavigationPlayNumberInfo> mPlayToTargets;
  int32_t mPlayToAnswer = 0;
};
