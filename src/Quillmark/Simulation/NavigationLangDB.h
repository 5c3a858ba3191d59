// CNavigationLangDB: the navigation node of the menu language (language
// unit) of the video manager or of a title set whose menu PGCs play. It
// finds a PGC of the language by number for the PGC node, uploads the
// target's language and decides whether the PGC must be loaded again, and
// passes the play, pause and stop requests and condition changes on to
// the PGC node.
//
// The language's operations (the PGC lookup, the upload and the PGC
// play) are logged as they are called (CNavigationNodeLog).
//
// Runs on the simulator's thread only.
#pragma once

#include "NavigationAbstract.h"
#include "NavigationDomainDB.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class CNavigationPlayInfoDB;
class CNavigationPlayNumberInfo;
class CNavigationVMGDB;
class CNavigationVTSDB;
class OLanguage;
class OPGCAbstract;
class ooObj;

class CNavigationLangDB : public CNavigationLangAbstract, public CNavigationDomainDB {
 public:
  explicit CNavigationLangDB(CNavigationPlayInfoDB* parent);
  CNavigationLangDB(const CNavigationLangDB&) = delete;
  CNavigationLangDB& operator=(const CNavigationLangDB&) = delete;
  ~CNavigationLangDB() override;

  // ---- links (the PGC node's: CNavigationDomainDB) ---------------------------------
  void SetVMGNode(CNavigationVMGDB* node) { mVMG = node; }
  void SetVTSNode(CNavigationVTSDB* node) { mVTS = node; }
  CNavigationVMGDB* GetVMGNode() const { return mVMG; }
  CNavigationVTSDB* GetVTSNode() const { return mVTS; }

  // The menu language of the last upload; null before one.
  OLanguage* GetHeldLanguage() const;

  // ---- the language's operations -----------------------------------------------------
  // PGC n (1-based) of the held language, parked in the thread's object
  // holder; null (after the text) for n outside 1 to 65535 or a missing
  // PGC. Virtual, as are the two below, so that a test can stand a node
  // of its own in for this one.
  virtual OPGCAbstract* GetPGC(int32_t n);
  // Holds the menu language the target names, of the title set (domain 6)
  // or the video manager (domain 2), and makes it the current one; -1
  // (after the text) without one or for one without a two-letter symbol.
  virtual int32_t UploadLanguage(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target);
  // The PGC node plays the target, loading its PGC first when it changes.
  virtual int32_t PlayPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target, int32_t changed);

 private:
  CNavigationVMGDB* mVMG = nullptr;  // not owned
  CNavigationVTSDB* mVTS = nullptr;  // not owned
  TZuzSwizzler<ooObj> mLanguage;
};
