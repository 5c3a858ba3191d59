// CNavigationDomainDB: what the language and title navigation nodes share
// as the level above the PGC node (a menu language and a title are the
// two domains whose PGCs play): their link to the PGC node, and passing
// the play, pause and stop requests and condition changes on to it.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationNodeLog.h"

#include <cstdint>

class CNavigationPGCDB;
class CNavigationPlayInfoDB;

class CNavigationDomainDB : public CNavigationNodeLog {
 public:
  void SetPGCNode(CNavigationPGCDB* node) { mPGC = node; }
  CNavigationPGCDB* GetPGCNode() const { return mPGC; }

  // ---- forwarding to the PGC node ----------------------------------------------------
  int32_t PlayCurrent(CNavigationPlayInfoDB* position);
  int32_t PauseCurrent(CNavigationPlayInfoDB* position);
  int32_t StopCurrent(CNavigationPlayInfoDB* position);
  // The PGC node's condition handling (not from a play); its result.
  int32_t ConditionChanged(CNavigationPlayInfoDB* position);

 protected:
  CNavigationPGCDB* mPGC = nullptr;  // not owned
};
