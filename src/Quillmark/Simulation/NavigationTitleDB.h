// CNavigationTitleDB: the navigation node of the title whose PGCs play in
// a title set's title domain. It finds a PGC of the title by number for
// the PGC node, uploads the target's title (the title numbers in the
// position and the registers) and decides whether the PGC must be loaded
// again, and passes the play, pause and stop requests and condition
// changes on to the PGC node.
//
// The title's own operations (the PGC lookup, the upload and the PGC
// play) answer -1 (null for the lookup) without any other effect for now;
// each is logged.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationDomainDB.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class CNavigationVTSDB;
class OPGCAbstract;
class OTitle;
class ooObj;

class CNavigationTitleDB : public CNavigationTitleAbstract, public CNavigationDomainDB {
 public:
  explicit CNavigationTitleDB(CNavigationPlayInfoDB* parent);
  CNavigationTitleDB(const CNavigationTitleDB&) = delete;
  CNavigationTitleDB& operator=(const CNavigationTitleDB&) = delete;
  ~CNavigationTitleDB() override;

  // ---- links (the PGC node's: CNavigationDomainDB) ---------------------------------
  void SetVTSNode(CNavigationVTSDB* node) { mVTS = node; }
  CNavigationVTSDB* GetVTSNode() const { return mVTS; }

  // The title of the last upload; null before one.
  OTitle* GetHeldTitle() const;

  // ---- the title's operations --------------------------------------------------------
  // PGC n (1-based) of the held title.
  OPGCAbstract* GetPGC(int32_t n);
  int32_t UploadTitle(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  int32_t PlayPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);

 private:
  CNavigationVTSDB* mVTS = nullptr;  // not owned
  TZuzSwizzler<ooObj> mTitle;
};
