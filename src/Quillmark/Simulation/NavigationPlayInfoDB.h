// CNavigationPlayInfoDB: the navigation simulator's current position over
// the project. Besides the position's numbers (its engine base) it owns
// one navigation node per level of the disc (video manager, title set,
// menu language, title, program chain, program, cell, track), each
// standing for the project's object at that level and carrying the
// playing logic of its level. The engine plays every position through
// PlayTo and acts on what plays through PlayCurrent, PauseCurrent,
// StopCurrent and ConditionChanged; the record passes them to the node of
// the position's domain.
//
// Graph of the nodes (A -> B: A links to B, a plain pointer):
//   track -> cell; cell -> track, program; program -> cell, PGC;
//   PGC -> program, title, language, VMG; title -> PGC, VTS;
//   language -> PGC, VTS, VMG; VTS -> language, title, VMG;
//   VMG -> language, PGC.
//
// Runs on the simulator's thread only (the engine thread in the program).
#pragma once

#include "NavigationCellDB.h"
#include "NavigationLangDB.h"
#include "NavigationPGCDB.h"
#include "NavigationPlayInfo.h"
#include "NavigationProgramDB.h"
#include "NavigationTitleDB.h"
#include "NavigationTrackDB.h"
#include "NavigationVMGDB.h"
#include "NavigationVTSDB.h"

#include <cstdint>
#include <memory>

class OVideoMgr;

class CNavigationPlayInfoDB : public CNavigationPlayInfo {
 public:
  explicit CNavigationPlayInfoDB(CNavigationSimAbstract* sim = nullptr);
  CNavigationPlayInfoDB(const CNavigationPlayInfoDB&) = delete;
  CNavigationPlayInfoDB& operator=(const CNavigationPlayInfoDB&) = delete;
  // Deletes the nodes: track, cell, program, PGC, title, language, VTS,
  // VMG.
  ~CNavigationPlayInfoDB() override;

  // The first call makes the nodes (track, cell, program, PGC, title,
  // language, VTS, VMG), each with this record as its position, and links
  // them; every later call only clears the position.
  void BuildNodes();
  // Hands the video manager to the VMG node; nothing before the nodes.
  void SetVideoManager(OVideoMgr* manager);
  // Whether two positions name the same menu language.
  static bool SameMenuLanguage(const CNavigationPlayNumberInfo& a, const CNavigationPlayNumberInfo& b);

  // ---- the engine's current-position interface ---------------------------------------
  // The nodes; null before BuildNodes.
  CNavigationVMGDB* GetVMGNode() override { return mVMG.get(); }
  CNavigationVTSDB* GetVTSNode() override { return mVTS.get(); }
  CNavigationLangDB* GetLangNode() override { return mLang.get(); }
  CNavigationTitleDB* GetTitleNode() override { return mTitle.get(); }
  CNavigationPGCDB* GetCurrentPGC() override { return mPGC.get(); }
  CNavigationProgramDB* GetProgramNode() override { return mProgram.get(); }
  CNavigationCellDB* GetCellNode() override { return mCell.get(); }
  CNavigationTrackDB* GetCurrentTrack() override { return mTrack.get(); }
  // Forwarded by the position's domain: 2 and 8 to the VMG node, 6 and 4
  // to the VTS node; 0 in any other domain.
  int32_t PlayCurrent() override;
  // Plays the target: its seamless flag is taken; a target in the video
  // manager's menus or the first play goes to the VMG node, one in a title
  // set's menus or titles to the VTS node, each uploading its level first
  // when the domain (or the title set) changes; -1 when that upload fails.
  // A target in any other domain plays nothing and answers 0.
  int32_t PlayTo(CNavigationPlayNumberInfo* target) override;
  int32_t PauseCurrent() override;
  int32_t StopCurrent() override;
  // The PGC node decides what follows the new play condition; when that
  // fails the simulation stops.
  void ConditionChanged() override;

 protected:
  // The nodes BuildNodes makes, one level each.
  virtual std::unique_ptr<CNavigationTrackDB> NewTrackNode();
  virtual std::unique_ptr<CNavigationCellDB> NewCellNode();
  virtual std::unique_ptr<CNavigationProgramDB> NewProgramNode();
  virtual std::unique_ptr<CNavigationPGCDB> NewPGCNode();
  virtual std::unique_ptr<CNavigationTitleDB> NewTitleNode();
  virtual std::unique_ptr<CNavigationLangDB> NewLangNode();
  virtual std::unique_ptr<CNavigationVTSDB> NewVTSNode();
  virtual std::unique_ptr<CNavigationVMGDB> NewVMGNode();

 private:
  void LinkNodes();
  // The request passed to the VMG node (domains 2 and 8) or the VTS node
  // (6 and 4); its result, 0 in any other domain.
  int32_t Forward(int32_t (CNavigationVMGDB::*toManager)(CNavigationPlayInfoDB*),
                  int32_t (CNavigationVTSDB::*toTitleSet)(CNavigationPlayInfoDB*));

  std::unique_ptr<CNavigationVMGDB> mVMG;
  std::unique_ptr<CNavigationVTSDB> mVTS;
  std::unique_ptr<CNavigationLangDB> mLang;
  std::unique_ptr<CNavigationTitleDB> mTitle;
  std::unique_ptr<CNavigationPGCDB> mPGC;
  std::unique_ptr<CNavigationProgramDB> mProgram;
  std::unique_ptr<CNavigationCellDB> mCell;
  std::unique_ptr<CNavigationTrackDB> mTrack;
};
