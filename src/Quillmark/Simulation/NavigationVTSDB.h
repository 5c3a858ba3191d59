// CNavigationVTSDB: the navigation node of a title set, the second entry
// point of the current position's node graph. The position hands it every
// play in a title set's menus (domain 6) and titles (domain 4): on a
// change of domain (or of title set) it uploads the title set (the
// position's title set number, menu language and domain, the parental
// ID, the name reported), then passes the play to the language node
// (menus) or the title node (titles). It finds the title set's menu
// languages and its titles, by their number in the title set or on the
// disc.
//
// Runs on the simulator's thread only. Lookups answer objects parked in
// the calling thread's object holder.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationNodeLog.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationLangDB;
class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class CNavigationTitleDB;
class CNavigationVMGDB;
class OLanguage;
class OTitle;
class OVTS;
class ooObj;

class CNavigationVTSDB : public CNavigationVTSAbstract, public CNavigationNodeLog {
 public:
  explicit CNavigationVTSDB(CNavigationPlayInfoDB* parent);
  CNavigationVTSDB(const CNavigationVTSDB&) = delete;
  CNavigationVTSDB& operator=(const CNavigationVTSDB&) = delete;
  ~CNavigationVTSDB() override;

  // ---- links -------------------------------------------------------------------------
  void SetTitleNode(CNavigationTitleDB* node) { mTitle = node; }
  void SetLangNode(CNavigationLangDB* node) { mLang = node; }
  void SetVMGNode(CNavigationVMGDB* node) { mVMG = node; }
  CNavigationTitleDB* GetTitleNode() const { return mTitle; }
  CNavigationLangDB* GetLangNode() const { return mLang; }
  CNavigationVMGDB* GetVMGNode() const { return mVMG; }

  // ---- what it holds -----------------------------------------------------------------
  // The title set of the last upload; null before one.
  OVTS* GetHeldVTS() const;
  // The domain of the last upload or play (6 at first).
  nvinfo_domain_t GetDomain() const { return mDomain; }

  // ---- lookups -----------------------------------------------------------------------
  // The held title set's menu language of that Language Name, or its first
  // language (with a text saying so); null when it has none.
  OLanguage* FindMenuLanguage(const char16_t* name);
  // Title vtsTitleNumber of the held title set, or with vtsTitleNumber
  // below 1 title titleNumber of the disc (counted over the title sets in
  // order); null after "Bad Number. ..." (both below 1, or either above
  // 99) or "No Title in %s. (Step: Get Title%d)".
  OTitle* GetTitle(int32_t titleNumber, int32_t vtsTitleNumber);

  // ---- playing (0 on success, -1 on failure) -----------------------------------------
  // Holds the position's title set and sets the position's parental ID for
  // it; -1 after "VTS not found. (vtsnum=%d)".
  int32_t UpdateParentalID(CNavigationPlayInfoDB* current);
  // Makes the target's title set current: its number, the target's menu
  // language and domain, the parental ID, the name reported.
  int32_t UploadVTS(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // Menus: the language (uploaded when it changed), then the language
  // node's PGC play. Titles: the title (uploaded when it changed), then
  // the title node's PGC play.
  int32_t Play(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);

  // ---- forwarding by the domain of the last play (menus to the language
  // node, titles to the title node; 0 otherwise) ---------------------------------------
  int32_t PlayCurrent(CNavigationPlayInfoDB* position);
  int32_t PauseCurrent(CNavigationPlayInfoDB* position);
  int32_t StopCurrent(CNavigationPlayInfoDB* position);
  int32_t ConditionChanged(CNavigationPlayInfoDB* position);

 private:
  // Holds title set n through the VMG node; false (after "VTS not found.
  // (vtsnum=%d)") when there is none.
  bool HoldVTS(int32_t n);

  CNavigationTitleDB* mTitle = nullptr;  // not owned
  CNavigationLangDB* mLang = nullptr;    // not owned
  CNavigationVMGDB* mVMG = nullptr;      // not owned
  TZuzSwizzler<ooObj> mVTS;
  nvinfo_domain_t mDomain = NV_DOMAIN_VTS_MENU;
};
