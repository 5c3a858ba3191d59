// CNavigationDomainDB: what the language and title navigation nodes share
// as the level above the PGC node (a menu language and a title are the
// two domains whose PGCs play): their link to the PGC node, and passing
// the play, pause and stop requests and condition changes on to it; the
// range check of a PGC number and the PGC play both share.
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationNodeLog.h"

#include <cstdint>

class CNavigationPGCDB;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;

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
  // The PGC numbers a language or title looks up. The text names 65536
  // although 65535 is the largest number looked up; players read it so.
  static constexpr int32_t kMostPGCNumber = 65535;
  static constexpr const char16_t* kBadPGCNumberText = u"Bad PGC Number. (1 <= pgcNum <= 65536)";
  static bool IsPGCNumberInRange(int32_t n) { return n >= 1 && n <= kMostPGCNumber; }

  // Plays the target's PGC: when its number differs from the current one
  // (or `changed` is set) the PGC node loads it first (-1 when that
  // fails) and, with `selectStreams`, chooses the streams; then the PGC
  // node's DoPlay and its result.
  int32_t PlayDomainPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed,
                        bool selectStreams);

  CNavigationPGCDB* mPGC = nullptr;  // not owned
};
