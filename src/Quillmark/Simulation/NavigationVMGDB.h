// CNavigationVMGDB: the navigation node of the video manager, one of the
// two entry points of the current position's node graph. The position
// hands it every play in the video manager's menus (domain 2) and the
// first play (domain 8): on a change of domain it uploads the video
// manager (the player's parental ID, the domain, the names reported),
// then passes the play to the language node (menus) or the PGC node
// (first play). It also answers the lookups that need the whole scenario:
// the first-play chain, a title set by number and the video manager's
// menu languages, and works out the parental ID of the video manager and
// of a title set.
//
// Runs on the simulator's thread only. Lookups answer objects parked in
// the calling thread's object holder.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationNodeLog.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationLangDB;
class CNavigationPGCDB;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class OLanguage;
class OPGCAbstract;
class OScenario;
class OVTS;
class OVideoMgr;
class ooObj;

class CNavigationVMGDB : public CNavigationVMGAbstract, public CNavigationNodeLog {
 public:
  explicit CNavigationVMGDB(CNavigationPlayInfoDB* parent);
  CNavigationVMGDB(const CNavigationVMGDB&) = delete;
  CNavigationVMGDB& operator=(const CNavigationVMGDB&) = delete;
  ~CNavigationVMGDB() override;

  // ---- links -------------------------------------------------------------------------
  void SetLangNode(CNavigationLangDB* node) { mLang = node; }
  void SetPGCNode(CNavigationPGCDB* node) { mPGC = node; }
  CNavigationLangDB* GetLangNode() const { return mLang; }
  CNavigationPGCDB* GetPGCNode() const { return mPGC; }

  // ---- what it holds -----------------------------------------------------------------
  // Holds the video manager and the scenario of its project; null lets
  // both go.
  void SetVideoManager(OVideoMgr* manager);
  OVideoMgr* GetVideoManager() const;
  OScenario* GetScenario() const;
  // The domain of the last upload or play (6 at first).
  nvinfo_domain_t GetDomain() const { return mDomain; }

  // ---- lookups -----------------------------------------------------------------------
  // The scenario's first-play chain; null after "No First PGC found.
  // Check scenario.".
  OPGCAbstract* GetFirstPGC();
  // Title set n (1-based); null after "No Video Title Set. (VTS:%d)"
  // ("No Video Title Set." for 0).
  OVTS* GetVTS(int32_t n);
  // The video manager's menu language of that Language Name, or its first
  // language (with a text saying so); null when it has none.
  OLanguage* FindMenuLanguage(const char16_t* name);

  // ---- parental ID -------------------------------------------------------------------
  // Sets the position's parental ID from the player's country (SPRM 12)
  // and level (SPRM 13): the bit of that level of that country in the
  // scenario, 0xFFFF (no restriction) when the player has no country or
  // the scenario lacks the country or the level. `vts` 0 works it out for
  // the video manager, n for title set n (whose level must lie in 1..8).
  void ApplyParentalID(CNavigationPlayNumberInfo* current, int32_t vts);

  // ---- playing (0 on success, -1 on failure) -----------------------------------------
  // Makes the target's domain current: parental ID, domain, the video
  // manager's name reported and the lower levels' names emptied.
  int32_t UploadVMG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // Menus: the language (uploaded when it or the domain changed), then the
  // language node's PGC play. First play: the first-play chain (uploaded
  // when the domain changed), then the PGC node's play.
  int32_t Play(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);

  // ---- forwarding by the domain of the last play (menus to the language
  // node, first play to the PGC node; 0 otherwise) -------------------------------------
  int32_t PlayCurrent(CNavigationPlayInfoDB* position);
  int32_t PauseCurrent(CNavigationPlayInfoDB* position);
  int32_t StopCurrent(CNavigationPlayInfoDB* position);
  int32_t ConditionChanged(CNavigationPlayInfoDB* position);

 private:
  CNavigationLangDB* mLang = nullptr;  // not owned
  CNavigationPGCDB* mPGC = nullptr;    // not owned
  TZuzSwizzler<ooObj> mScenario;
  TZuzSwizzler<ooObj> mVideoManager;
  nvinfo_domain_t mDomain = NV_DOMAIN_VTS_MENU;
};
