// The title and menu-language blocks of an older workstation script. A
// "Title" block (MVideoTitle) describes one title of a title set: its
// attribute record, its parts of title by program name, its program chains
// and PGC blocks; a "Language" block (MLanguage) one menu language: its
// program chains and PGC blocks only. Their containers run the check and
// the three conversion passes on them: pass 1 makes the project program
// chains, pass 2 links the title's attributes and parts of title and each
// chain's attributes, pass 3 each chain's commands. Passes 2 and 3 commit
// the project after each program chain.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MAction.h"
#include "MElement.h"
#include "MStringList.h"
#include "SGIPlaybackAttributes.h"

class CSGIScriptFile;
class CZuzDatabaseBase;
class MData;
class MPGC;
class MPGCBlock;
class ODomain;
class OLanguage;
class OTitle;

// The program chains and PGC blocks of a title or language, in file order,
// and the steps of the passes that both run on them.
class CSGIProgramChains {
 public:
  CSGIProgramChains();
  CSGIProgramChains(const CSGIProgramChains&) = delete;
  CSGIProgramChains& operator=(const CSGIProgramChains&) = delete;
  ~CSGIProgramChains();

  // "PGC" (read with the owner's scope) and "PGCBlock": 1, 0 after a
  // block that failed, -1 for any other key.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file, const MElement& owner);

  bool CheckPrograms(MData* tracks);
  // Pass 1: a project program chain of each chain's name in the domain,
  // then the chain's own conversion.
  bool Convert(ODomain* domain);
  // Pass 2 of the chains: each chain's link with the project chain it
  // became; with firstPlay a first-play chain found under a chain's key
  // is only registered.
  bool Link(CZuzDatabaseBase* database, bool firstPlay);
  // Pass 3: each chain's commands.
  bool LinkCommands(CZuzDatabaseBase* database);

  int32_t GetPGCCount() const { return static_cast<int32_t>(mPGCs.size()); }
  MPGC* GetPGC(int32_t index) const;
  int32_t GetPGCBlockCount() const { return static_cast<int32_t>(mBlocks.size()); }
  MPGCBlock* GetPGCBlock(int32_t index) const;

 private:
  std::vector<std::unique_ptr<MPGC>> mPGCs;
  std::vector<std::unique_ptr<MPGCBlock>> mBlocks;
};

class MVideoTitle : public MAction {
 public:
  MVideoTitle() : MAction(9) {}
  bool IsAction() const override { return true; }
  // The keywords of a "Title" block after the action members.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  // The check of the program chains' programs against the tracks of the
  // title's domain.
  bool CheckPrograms(MData* tracks);
  // Pass 1 (into the new project title), pass 2 and pass 3. A part of
  // title that names no converted program of the title's scope fails
  // pass 2.
  bool ConvertPGCs(OTitle* title);
  bool LinkTitle(OTitle* title);
  bool LinkPGCCommands(OTitle* title);

  const CTitleAttr& GetAttributes() const { return mAttributes; }
  CSGIProgramChains& GetChains() { return mChains; }
  MStringList& GetPTTNames() { return mPTTNames; }

 private:
  void LinkAttributes(OTitle* title);

  CTitleAttr mAttributes;
  CSGIProgramChains mChains;
  MStringList mPTTNames;
};

// A menu language: no action class, but adopted by action containers.
class MLanguage : public MElement {
 public:
  MLanguage() : MElement(9) {}
  bool IsAction() const override { return true; }
  // "PGC" and "PGCBlock" after "IconPosition".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  bool CheckPrograms(MData* tracks);
  // Pass 1 (into the new project language), pass 2 and pass 3.
  bool ConvertPGCs(OLanguage* language);
  bool LinkPGCs(OLanguage* language);
  bool LinkPGCCommands(OLanguage* language);

  CSGIProgramChains& GetChains() { return mChains; }

 private:
  CSGIProgramChains mChains;
};
