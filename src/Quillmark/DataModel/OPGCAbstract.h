// Program chains of the navigation scenario:
// OPGCAbstract (240): what every program chain holds apart from its
// programs and cells: the menu it stands for, the user-operation flags,
// the playback mode with its repeat count, the still time, the 8 audio and
// 32 sub-picture stream control entries (owned), the pre, post and cell
// command lists (owned) and the Next, Prev and Goup links;
// OFirstPGC (243): the first-play program chain of the scenario;
// OResumePGC (246): the program chain that stands for resuming.
// The program chain with programs and the block of program chains are in
// OPGC.h.
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"
#include "ODomain.h"
#include "OScenario.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class C_NVCommandList;
class MStringList;
class OCellAbstract;
class OColorPalette;
class OCommand;
class OPGCAudioAttr;
class OPGCSPAttr;
class OProgram;
class ooOrderedList;

inline constexpr uint32_t kOPGCMenuIDId = 0x5AC05DC0;
// UOP n is kOPGCUOPFirstId + n (n = 0..24); UOP4 is stored but never used.
inline constexpr uint32_t kOPGCUOPFirstId = 0x5AC05DD4;
inline constexpr int32_t kOPGCUOPCount = 25;
inline constexpr uint32_t kOPGCPlaybackModeId = 0x5AC05DC1;
inline constexpr uint32_t kOPGCRepeatTimesId = 0x56C05DC2;
inline constexpr uint32_t kOPGCStillTimeId = 0x56C05DC3;
// Audio entry n is kOPGCAudioAttrFirstId + n (n = 0..7), sub-picture entry
// n kOPGCSubpictureAttrFirstId + n (n = 0..31).
inline constexpr uint32_t kOPGCAudioAttrFirstId = 0x20C05DF2;
inline constexpr int32_t kOPGCAudioAttrCount = 8;
inline constexpr uint32_t kOPGCSubpictureAttrFirstId = 0x20C00000u + 24060u;
inline constexpr int32_t kOPGCSubpictureAttrCount = 32;
inline constexpr uint32_t kOPGCPreCommandId = 0x20C05DC4;
inline constexpr uint32_t kOPGCPostCommandId = 0x20C05DC5;
inline constexpr uint32_t kOPGCCellCommandId = 0x20C05DC6;
inline constexpr uint32_t kOPGCNextPGCId = 0x20C05DC7;
inline constexpr uint32_t kOPGCPrevPGCId = 0x20C05DC8;
inline constexpr uint32_t kOPGCGoUpPGCId = 0x20C05DC9;
inline constexpr int32_t kOPGCBlockClassId = 244;
inline constexpr int32_t kOPGCClassId = 245;
// Sent (with 0, 0) after the playback mode changed.
inline constexpr int32_t kOPGCPlaybackModeChanged = 1401;
// The class of the navigation commands the command lists hold.
inline constexpr int32_t kOCommandClassId = 262;
// The kinds of stream counts asked of program chains, programs and cells.
inline constexpr int32_t kStreamKindAudio = 1;
inline constexpr int32_t kStreamKindSubPicture = 11;
inline constexpr int32_t kStreamKindSubPictureLanguage = 12;
inline constexpr bool dmIsStreamKind(int32_t kind) {
  return kind == kStreamKindAudio || kind == kStreamKindSubPicture || kind == kStreamKindSubPictureLanguage;
}
// The aspect ratio of a program chain without one (no aspect ratio has it).
inline constexpr int32_t kNoAspectRatio = 3;
// The number by which commands address resuming.
inline constexpr int32_t kResumePGCNumber = 0xFFFF;
// The repeat count of random and shuffle playback.
inline constexpr uint16_t kMinRepeatTimes = 2;
inline constexpr uint16_t kMaxRepeatTimes = 128;

class OPGCAbstract : public OAction {
  DM_PERSISTENT_CLASS(OPGCAbstract);
  DM_PROPERTY_INTERFACE();

 public:
  // ---- stored members ---------------------------------------------------------------
  int32_t GetMenuID() const { return mMenuID; }
  // User operation n (0 permitted, 1 prohibited); 2 for n = 4 or n > 24.
  int32_t GetUOP(uint16_t n) const;
  // UOP n as stored, UOP4 included (0 for n out of range).
  int32_t GetStoredUOP(int32_t n) const { return n >= 0 && n < kOPGCUOPCount ? mUOP[n] : 0; }
  int32_t GetPGPlaybackMode() const { return mPGPlaybackMode; }
  uint16_t GetRepeatTimes() const { return mRepeatTimes; }
  uint16_t GetPGCStillTime() const { return mPGCStillTime; }
  // Entry n (0..7, 0..31), made when missing; null out of range.
  OPGCAudioAttr* GetAudioAttr(int32_t n);
  OPGCSPAttr* GetSubpictureAttr(int32_t n);
  // The command lists (unsorted, element class 262), made when missing.
  ooOrderedList* GetPreCommandList();
  ooOrderedList* GetPostCommandList();
  ooOrderedList* GetCellCommandList();
  ooIterator* NewPreCommandIterator(ooKey* key, bool forward, int32_t start);
  ooIterator* NewPostCommandIterator(ooKey* key, bool forward, int32_t start);
  ooIterator* NewCellCommandIterator(ooKey* key, bool forward, int32_t start);
  int32_t GetPreCommandCount();
  int32_t GetPostCommandCount();
  int32_t GetCellCommandCount();
  bool HasPreCommands() { return GetPreCommandCount() > 0; }
  bool HasPostCommands() { return GetPostCommandCount() > 0; }
  // Cell command n, 1-based; null out of range.
  OCommand* GetCellCommand(uint16_t n);
  // The linked program chains (loaded by ID); null when none.
  OPGCAbstract* GetNextPGC();
  OPGCAbstract* GetPrevPGC();
  OPGCAbstract* GetGoUpPGC();
  // The stream control entries' decoding numbers; 0 out of range.
  uint16_t GetAudioDecodingStreamNumber(int32_t n);
  uint16_t GetSubpictureStreamNumber4By3(int32_t n);
  uint16_t GetSubpictureStreamNumberWide(int32_t n);
  uint16_t GetSubpictureStreamNumberLetterBox(int32_t n);
  uint16_t GetSubpictureStreamNumberPanScan(int32_t n);
  // The display shapes of a sub-picture stream's decoding numbers.
  enum SubpictureShape : int32_t { kShape4By3 = 1, kShapeWide = 2, kShapeLetterbox = 3, kShapePanScan = 4 };
  // The number for a SubpictureShape; 0 for any other shape.
  uint16_t GetSubpictureStreamNumber(int32_t n, int32_t shape);

  // ---- place ---------------------------------------------------------------------------
  // The domain above (past a block); null for the first-play and resume
  // program chains.
  ODomain* GetDomain() override;
  OAction* GetVideoSpace() override;
  int32_t GetDomainKind() override;
  OAction* GetPGCAbstract() override { return this; }
  bool IsMenuPGC();
  bool IsMenuOrFirstPlayPGC();
  bool IsTitlePGC();

  // ---- the kinds' operations, in slot order ---------------------------------------------
  // The answers of a program chain without programs: none, false, -1 for
  // the number, 3 for the aspect ratio, the still time as given.
  virtual bool HasContent();
  virtual bool IsInPGCBlock();
  virtual bool SetColorPalette(OColorPalette* palette);
  // The link each setter stores for the candidate (the link rule).
  virtual OPGCAbstract* CheckNextPGC(OPGCAbstract* candidate);
  virtual OPGCAbstract* CheckPrevPGC(OPGCAbstract* candidate);
  virtual OPGCAbstract* CheckGoUpPGC(OPGCAbstract* candidate);
  virtual void PreCommandsChanged();
  virtual void PostCommandsChanged();
  virtual void CellCommandsChanged();
  virtual uint16_t CheckPGCStillTime(uint16_t value);
  virtual int32_t GetPGCNumber();
  virtual bool IsFirstInBlock();
  virtual bool IsLastInBlock();
  virtual int32_t GetProgramCount();
  virtual int32_t GetCellCount();
  virtual uint16_t GetParentalMask();
  virtual OCellAbstract* GetCellByNumber(int32_t n);
  virtual OProgram* GetProgramByNumber(int32_t n);
  virtual int32_t GetAudioStreamCount();
  virtual int32_t GetSubPicStreamCount();
  virtual int32_t GetSubPicLanguageCount();
  // A title program chain's count of streams or languages, as its title's
  // sub-picture availability policy says; 0 for any other.
  virtual int32_t GetTitleSubPicStreamCount();
  virtual int32_t GetStreamCount(int32_t kind);
  virtual int32_t GetAspectRatio();
  virtual OProgram* GetProgramWithMostAudioStreams();
  virtual OProgram* GetProgramWithMostSubPicStreams();
  virtual OProgram* GetProgramWithMostSubPicLanguages();
  virtual OProgram* GetProgramWithMostStreams(int32_t kind);
  virtual OCellAbstract* GetCellWithMostAudioStreams();
  virtual OCellAbstract* GetCellWithMostSubPicStreams();
  virtual OCellAbstract* GetCellWithMostSubPicLanguages();
  virtual OCellAbstract* GetCellWithMostStreams(int32_t kind);
  virtual ooObj* GetAudioStream(int32_t n);
  virtual ooObj* GetSubPicStream(int32_t n, int32_t shape);
  virtual ooObj* GetSubPicStreamByLanguage(int32_t n, int32_t shape);
  virtual ooObj* GetTitleSubPicStream(int32_t n, int32_t shape);
  virtual ooObj* GetSubPicStreamOfKind(int32_t kind, int32_t n, int32_t shape);
  virtual void CollectProgramNames(MStringList& names);
  virtual void CollectCellNames(MStringList& names);
  // "PGC:<name>", followed by the domain's qualified name when asked and
  // the program chain lies in a domain.
  virtual MString GetQualifiedName(bool qualified);

  // ---- settings -------------------------------------------------------------------------
  // Each answers whether the value changed (listeners hear the member id).
  // With `check` the rules apply; without (import, adjustments) the value
  // is stored as given.
  bool SetMenuID(int32_t id, bool check);
  bool SetUOP(uint16_t n, int32_t value);
  bool SetPGPlaybackMode(int32_t mode, bool check);
  void ApplyPGPlaybackMode();
  bool SetRepeatTimes(uint16_t count, bool check);
  bool SetPGCStillTime(uint16_t value, bool check);
  bool SetNextPGC(OPGCAbstract* pgc);
  bool SetPrevPGC(OPGCAbstract* pgc);
  bool SetGoUpPGC(OPGCAbstract* pgc);

  // ---- command lists and stream control entries -------------------------------------------
  // The listing text of stream n (for sub-pictures: of the display modes
  // in the mask, 0 for 4:3) as the track of the first cell that carries
  // the program chain's stream count lists it; false without such a cell
  // or track.
  bool GetAudioStreamText(int32_t n, MString& text);
  bool GetSubPicStreamText(int32_t n, int32_t displayModes, MString& text);
  OCellAbstract* FindCellWithAudioStreamCount();
  OCellAbstract* FindCellWithSubPicStreamCount();
  // A cell got a new scene of the track: the sub-picture entries follow.
  void UpdateStreamAttributes(ooObj* track);
  // Re-derives the sub-picture entries' decoding numbers from the track's
  // aspect ratio, streams and languages (unchecked).
  void ResetSubPicAttributes(ooObj* track);
  // Sub-picture entry n's Wide, Letter Box and (on a pan-scan track)
  // Pan-scan numbers from the track's first streams in the language.
  void AssignSubPicStreamsByLanguage(int32_t n, ooObj* track, const MString& language);
  // The palette of the scene that cell 1 plays, else the project's default.
  OColorPalette* GetColorPalette();
  // Whether the property list shows audio entry n, sub-picture entry n.
  bool IsAudioAttrShown(int32_t n);
  bool IsSubpictureAttrShown(int32_t n);
  // The command lists read as commands, destination numbers up to date
  // (the list given is emptied first).
  void GetPreCommands(C_NVCommandList& commands);
  void GetPostCommands(C_NVCommandList& commands);
  void GetCellCommands(C_NVCommandList& commands);
  // Replace a command list. Refused (false, with the error) when the
  // program chain would hold more than 128 commands: the list given is
  // then cut from its end to the length that fits. `byNumber` finds the
  // destinations by the commands' numbers rather than their object names.
  bool SetPreCommands(C_NVCommandList& commands, bool byNumber);
  bool SetPostCommands(C_NVCommandList& commands, bool byNumber);
  bool SetCellCommands(C_NVCommandList& commands, bool byNumber);
  // Brings the list's command objects to the commands' number (new ones
  // named "<program chain>_cmd_<n>", the surplus from the front trashed)
  // and stores the commands in them in order. True.
  bool SyncCommandList(ooOrderedList* list, C_NVCommandList& commands, bool byNumber);
  // Whether the pre or post (cell) commands hold a jump or call; with
  // `withLinks` a link too.
  bool HasLinkJumpCallInPrePost(bool withLinks);
  bool HasLinkJumpCallInCells(bool withLinks);

  // ---- checks ----------------------------------------------------------------------------
  // The DVD rules of a program chain (OPGCChecks.cpp): decoding stream
  // numbers within the streams the cells carry (each list stops at its
  // first failing entry; a missing entry is made), the aspect ratio of
  // its video space, one colour palette for all cells' scenes.
  bool CheckAudioStreamNumbers(message_action_t target);
  bool CheckAudioStreamNumber(int32_t n, int32_t count, message_action_t target);
  bool CheckSubPicStreamNumbers(message_action_t target);
  bool CheckSubPicStreamNumber(int32_t n, int32_t limit, message_action_t target);
  bool CheckAspectRatio(message_action_t target);
  bool CheckColorPalettes(message_action_t target);

  // ---- overrides --------------------------------------------------------------------------
  // The defaults: "Is Visible" from sExpandPGC, the 40 numbered entries,
  // the command lists' element class.
  void InitNew() override;
  // The Next, Prev and Goup links restored after a paste or import (by
  // position within the own domain when `value` is set); anything else as
  // the base.
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  // A title-entry, title-menu or root-menu Menu ID goes to the first other
  // program chain of the domain. Once only: a program chain deleted through
  // ooObj::Remove drops its references there and again as its list trashes
  // it.
  void DropReferences() override;
  bool AcceptsClass(int32_t classId) override;
  OIcon* GetIcon() override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  // For a cell command, the cell that uses its number; else this program
  // chain when it is the object's nearest navigation ancestor.
  OAction* OwnsChild(ooObj* object) override;
  // A command to the target put in the pre commands (placement 1 replaces
  // them, 2 goes first, 3 last) or the post commands (4 to 6 alike).
  void ConnectTo(OAction* target, int32_t placement) override;
  // The aspect ratio (with content) and the decoding stream numbers.
  bool CheckValidity(message_action_t target) override;
  // CheckSelf, the colour palettes, then the tree check of every pre,
  // post and cell command.
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  // The names of the group rows; kinds 1 to 7 of the descriptions (pre and
  // post commands, menu, button commands, Prev, Next and Goup links); the
  // link and command-list context commands (a chosen program chain comes
  // as its object id).
  bool GetPropertyName(uint32_t id, MString& name) const override;
  MString GetQuickDescription(int32_t kind) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 protected:
  // Whether DropReferences already ran (kept in memory only).
  bool ReferencesDropped() const { return mReferencesDropped; }
  // SetPreCommands, SetPostCommands or SetCellCommands by the list's
  // member id.
  bool ReplaceCommands(uint32_t memberId, C_NVCommandList& commands, bool byNumber);
  OPGCAbstract* LinkedPGC(CZuzIDSwizzlerBase& field);
  OPGCAbstract* ApplyLinkRule(uint32_t memberId, OPGCAbstract* candidate, OPGCAbstract* current);
  bool SetLink(CZuzIDSwizzlerBase& field, OPGCAbstract* target, uint32_t memberId);
  // A decoding number of sub-picture entry n; 0 out of range.
  uint16_t SubpictureNumber(int32_t n, int16_t (OPGCSPAttr::*number)() const);

 private:
  int32_t mMenuID = 0;
  int32_t mUOP[kOPGCUOPCount] = {};
  int32_t mPGPlaybackMode = 0;
  uint16_t mRepeatTimes = 0;
  uint16_t mPGCStillTime = 0;
  TZuzIDSwizzler<ooObj> mAudioAttr[kOPGCAudioAttrCount];
  TZuzIDSwizzler<ooObj> mSubpictureAttr[kOPGCSubpictureAttrCount];
  TZuzIDSwizzler<ooObj> mPreCommands;
  TZuzIDSwizzler<ooObj> mPostCommands;
  TZuzIDSwizzler<ooObj> mCellCommands;
  TZuzIDSwizzler<ooObj> mNextPGC;
  TZuzIDSwizzler<ooObj> mPrevPGC;
  TZuzIDSwizzler<ooObj> mGoUpPGC;
  bool mReferencesDropped = false;
};

class OFirstPGC : public OPGCAbstract {
  DM_PERSISTENT_CLASS(OFirstPGC);

 public:
  // The first-play program chain of the database's scenario (the root made
  // when missing); null when the scenario has none.
  static OFirstPGC* GetFirstPGC(CZuzDatabaseBase* database);
  // The first play.
  int32_t GetDomainKind() override { return kDomainFirstPlay; }
  // No links, nothing dropped, no icon; the menu, user-operation and
  // playback rows read-only; the scenario removes it.
  OPGCAbstract* CheckNextPGC(OPGCAbstract* candidate) override;
  OPGCAbstract* CheckPrevPGC(OPGCAbstract* candidate) override;
  OPGCAbstract* CheckGoUpPGC(OPGCAbstract* candidate) override;
  bool AcceptsClass(int32_t classId) override;
  OIcon* GetIcon() override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  bool RemoveThisSelf() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
};

class OResumePGC : public OPGCAbstract {
  DM_PERSISTENT_CLASS(OResumePGC);

 public:
  // The resume program chain of the database's scenario, made (named
  // "__Resume()__") when missing.
  static OResumePGC* GetResumePGC(CZuzDatabaseBase* database);
  int32_t GetPGCNumber() override { return kResumePGCNumber; }
  int32_t GetDomainKind() override { return kDomainNone; }
  OIcon* GetIcon() override;
  bool CheckValidity(message_action_t target) override;
};
