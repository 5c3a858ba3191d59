// The program chains of an older workstation script: a "PGC" block of a
// title or menu language (MPGC) and the video manager's "FirstPGC" block
// (MFirstPGC, pre and post commands only). A program chain keeps its
// command lists, its attribute record, its menu kind, its programs, its
// palette name and the names of the chains it links to; its passes make a
// project program chain of it: pass 1 its programs, pass 2 its attributes,
// links and palette, pass 3 its commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MAction.h"
#include "MString.h"
#include "NVCommandList.h"
#include "SGIPlaybackAttributes.h"

class CSGIScriptFile;
class CZuzDatabaseBase;
class MData;
class MProgram;
class OPGC;
class OPGCAbstract;

class MPGC : public MAction {
 public:
  MPGC();
  ~MPGC() override;
  bool IsAction() const override { return true; }

  // The keywords of a "PGC" block after the action members.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  // The check of every program's cells against the domain's tracks; false
  // at the first that fails.
  bool CheckPrograms(MData* tracks);
  // Pass 1: names the project program chain after this one and converts
  // each program into a new project program of its name.
  bool Convert(OPGC* pgc);
  // Pass 2: the attributes, links and palette, then each program's link.
  bool Link(OPGC* pgc);
  // The menu kind, user operations, playback, still time, stream control
  // entries, Next, Prev and Goup links and the palette; a palette the
  // project lacks is reported and fails.
  bool LinkAttributes(OPGC* pgc);
  // Pass 3: the pre, post and cell commands, each through the project's
  // own check; false at the first it refuses.
  bool LinkCommands(OPGCAbstract* pgc);
  // Enters the program chain into the element-name map with the project
  // chain, nothing else (the first-play chain).
  bool Register(OPGCAbstract* pgc);
  // The converted program chain of the database whose key is the name in
  // this chain's scope; none.
  OPGCAbstract* FindPGC(CZuzDatabaseBase* database, const MString& name) const;

  C_NVCommandList& GetPreCommands() { return mPreCommands; }
  C_NVCommandList& GetPostCommands() { return mPostCommands; }
  C_NVCommandList& GetCellCommands() { return mCellCommands; }
  const CPGCAttr& GetAttributes() const { return mAttributes; }
  // The "PlaybackMode" word as read (0 sequential, 1 random, 2 shuffle).
  int32_t GetPlaybackWord() const { return mPlaybackWord; }
  int32_t GetMenuKind() const { return mMenuKind; }
  int32_t GetProgramCount() const { return static_cast<int32_t>(mPrograms.size()); }
  MProgram* GetProgram(int32_t index) const;
  const MString& GetPaletteName() const { return mPaletteName; }
  const MString& GetPrevName() const { return mPrevName; }
  const MString& GetNextName() const { return mNextName; }
  const MString& GetGoUpName() const { return mGoUpName; }

 protected:
  explicit MPGC(int32_t elementKind);
  // "PreCommand" and "PostCommand": 1, 0 after a refused list, -1 for any
  // other key.
  int32_t ReadPrePostCommands(const MString& key, CSGIScriptFile& file);

 private:
  int32_t ReadProgram(CSGIScriptFile& file);
  // The members that fill the attribute record: 1, 0, or -1.
  int32_t ReadAttributeMember(const MString& key, CSGIScriptFile& file);
  void LinkPlayback(OPGC* pgc) const;
  void LinkStreams(OPGC* pgc) const;
  void LinkChains(OPGC* pgc) const;
  bool LinkPalette(OPGC* pgc) const;

  C_NVCommandList mPreCommands;
  C_NVCommandList mPostCommands;
  CPGCAttr mAttributes;
  // The playback mode and the repeat count share one byte of the record,
  // which reads "Random" without a count as sequential: the word is kept
  // here too, and the link takes the mode from it.
  int32_t mPlaybackWord = 0;
  int32_t mMenuKind = 0;
  std::vector<std::unique_ptr<MProgram>> mPrograms;
  MString mPaletteName;
  MString mPrevName;
  MString mNextName;
  MString mGoUpName;
  C_NVCommandList mCellCommands;
};

// The disc's first-play program chain: pre and post commands only.
class MFirstPGC : public MPGC {
 public:
  MFirstPGC() : MPGC(110) {}
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
};
