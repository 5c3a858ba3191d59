// CNavigationTitleDB: the navigation node of the title whose PGCs play in
// a title set's title domain. It finds a PGC of the title by number for
// the PGC node, uploads the target's title (the title numbers in the
// position and the registers) and decides whether the PGC must be loaded
// again, and passes the play, pause and stop requests and condition
// changes on to the PGC node.
//
// The title's operations (the PGC lookup, the upload and the PGC play)
// are logged as they are called (CNavigationNodeLog).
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
  // PGC n of the held title (numbered across its title set), parked in
  // the thread's object holder; null (after the text) for n outside 1 to
  // 65535 or a missing PGC. Virtual, as are the two below, so that a test
  // can stand a node of its own in for this one.
  virtual OPGCAbstract* GetPGC(int32_t n);
  // Holds the title the target names in the title set and makes its
  // numbers the current ones (the position, SPRMs 4 and 5; SPRM 7 = 1 for
  // a title that is not one sequential PGC); -1 (after the text) without
  // one.
  virtual int32_t UploadTitle(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // The PGC node plays the target, loading its PGC first when it changes
  // and then choosing the audio and sub-picture streams.
  virtual int32_t PlayPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);

 private:
  CNavigationVTSDB* mVTS = nullptr;  // not owned
  TZuzSwizzler<ooObj> mTitle;
};
