// The program chains that hold others:
// OPGC (245): a program chain with its programs (its Program List, in
// playback order);
// OPGCBlock (244): a block of program chains (its PGC List), interleaved
// or not.
#pragma once

#include "dmPersistentClass.h"

#include "OPGCAbstract.h"

#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OCell;

inline constexpr uint32_t kOPGCProgramListId = 0x20C05FB4;
inline constexpr uint32_t kOPGCBlockPGCListId = 0x20C05F50;
inline constexpr uint32_t kOPGCBlockInterleaveId = 0x52C05F51;
inline constexpr uint32_t kOPGCBlockVOBUInterleaveId = 0x5AC05F52;

class OPGC : public OPGCAbstract {
  DM_PERSISTENT_CLASS(OPGC);

 public:
  // The Program List (unsorted, element class 250), made when missing.
  ooOrderedList* GetProgramList();
  ooIterator* NewProgramIterator(ooKey* key, bool forward, int32_t start);
  // Program n, 1-based; null out of range.
  OProgram* GetProgramByNumber(int32_t n) override;
  int32_t GetProgramCount() override { return GetChildCount(); }

  // The sum of the programs' lengths; the first negative one at once.
  virtual int32_t GetLengthInFrames();

  // A new program named `name` (Windows-1252, made unique), added; held
  // for the calling thread. Null when AddProgram refuses it.
  OProgram* CreateProgram(const char* name, bool registerPTT);
  // A program named `name` (made unique), added as a part of title where
  // the chain's rule makes it one, shown and placed right of the chain's
  // subtree one row below the chain. Null when AddProgram refuses it.
  OProgram* AddVisibleProgram(const MString& name);
  // A program "%s-pg" after the scene (made unique), added (it may become
  // a part of title) with the cell made by OProgram::CreateCell (checked,
  // the story given); when no cell is made the program goes into the trash
  // again and the answer is null. Held for the calling thread.
  OProgram* CreateProgramForScene(ooObj* scene, int32_t story);
  // One program per scene of the track, scene i with story i of the list
  // (0 without); the first program, null at the first failure (programs
  // made before stay) or for a track without scenes.
  OProgram* CreateProgramsFromTrack(ooObj* track, const dmStorySelection* stories);
  // Appends the program (entering the database); with `registerPTT` it may
  // become a part of title (RegisterPTT). False for null, and, after an
  // error, when the chain already holds the most programs (99) or the
  // program's cells would pass the most cells (255).
  bool AddProgram(OProgram* program, bool registerPTT);
  // Whether `more` cells may join the chain's: false, after an error with
  // the chain as sender, when its cells would pass 255.
  bool AcceptsCells(int32_t more);
  // Removes the program into the trash; false when it is not here.
  bool RemoveProgram(OProgram* program);
  OProgram* FindProgramByName(const MString& name);
  // The first program's entry of that name (cells in blocks not searched).
  OCellAbstract* FindCellByName(const MString& name);
  // Cell 1 of program 1; null without.
  OCell* GetFirstCell();
  // What cell n plays: the scene of its unit's first cell, its name, and
  // the duration of its own scene (00:00:00:00 without cell n).
  ooObj* GetCellScene(int32_t number);
  MString GetCellSceneName(int32_t number);
  CTimecode GetCellDuration(int32_t number);
  // The track of the cell richest in streams of the kind (1, 11, 12).
  ooObj* GetTrackOfRichestCell(int32_t kind);
  // In a title: program 1 of a title-entry chain becomes part of title 1,
  // a program of a sequential chain the next part of title.
  void RegisterPTT(OProgram* program);
  // Warnings (with the limits module's texts) for a LinkCN to a cell
  // numbered 16 or higher in the pre, post or cell commands.
  bool CheckLinkCNCommands(message_action_t target);
  // Errors for a CallSS in the pre or post commands of a dummy program
  // chain outside the menus and first play, and in any list of a program
  // chain that does not play its programs in sequence.
  bool CheckCallSSCommands(message_action_t target);
  // Errors for more programs (99) or cells (255) than a program chain
  // holds, as a project written elsewhere may keep.
  bool CheckProgramAndCellCounts(message_action_t target);

  // ---- navigation children: the programs -------------------------------------------------
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  // The Program List element class and order.
  void InitNew() override;

  // The program chain's answers over its programs.
  bool HasContent() override;
  bool IsInPGCBlock() override;
  bool SetColorPalette(OColorPalette* palette) override;
  uint16_t CheckPGCStillTime(uint16_t value) override;
  int32_t GetPGCNumber() override;
  bool IsFirstInBlock() override;
  bool IsLastInBlock() override;
  int32_t GetCellCount() override;
  uint16_t GetParentalMask() override;
  OCellAbstract* GetCellByNumber(int32_t n) override;
  int32_t GetAudioStreamCount() override;
  int32_t GetSubPicStreamCount() override;
  int32_t GetSubPicLanguageCount() override;
  int32_t GetStreamCount(int32_t kind) override;
  int32_t GetAspectRatio() override;
  OProgram* GetProgramWithMostStreams(int32_t kind) override;
  OCellAbstract* GetCellWithMostStreams(int32_t kind) override;
  ooObj* GetAudioStream(int32_t n) override;
  ooObj* GetSubPicStream(int32_t n, int32_t shape) override;
  ooObj* GetSubPicStreamByLanguage(int32_t n, int32_t shape) override;
  ooObj* GetTitleSubPicStream(int32_t n, int32_t shape) override;
  ooObj* GetSubPicStreamOfKind(int32_t kind, int32_t n, int32_t shape) override;
  void CollectProgramNames(MStringList& names) override;
  void CollectCellNames(MStringList& names) override;
  void DropReferences() override;
  ooObj* CreateChild(int32_t classId) override;
  OAction* CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) override;
  OAction* CreateChildFromScene(ooObj* scene) override;
  OAction* CreateNamedChild(const char* name) override;
  OAction* GetProgram() override;
  OAction* GetCellAbstract() override;
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OPGCAbstract::RemoveChild;
  bool MoveBefore(OAction* sibling) override;
  void MoveChild(OAction* child, int32_t index) override;
  // The base's checks and those of every program; the CallSS rules
  // with the children; the LinkCN warnings, then the players' note, with
  // CheckSelf (OPGCChecks.cpp).
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  // The base's rows, then the Program List (scripted, never shown).
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  TZuzIDSwizzler<ooObj> mProgramList;
};

class OPGCBlock : public OPGCAbstract {
  DM_PERSISTENT_CLASS(OPGCBlock);

 public:
  bool GetInterleave() const { return mInterleave != 0; }
  int32_t GetVOBUInterleave() const { return mVOBUInterleave; }
  // Stored as given (no range); true when the value changed, which the
  // listeners hear with the member id.
  bool SetInterleave(bool interleave);
  bool SetVOBUInterleave(int32_t value);
  // The PGC List (unsorted, element class 245), made when missing.
  ooOrderedList* GetPGCList();
  ooIterator* NewPGCIterator(ooKey* key, bool forward, int32_t start);

  // ---- navigation children: the program chains ---------------------------------------------
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  // The PGC List element class and order.
  void InitNew() override;

  // Its first program chain answers for programs and cells; its program
  // chains leave into the trash; a palette goes to each of them (the
  // checks, the base's and every program chain's, in OPGCChecks.cpp).
  OAction* GetPGC() override;
  OAction* GetProgram() override;
  OAction* GetCellAbstract() override;
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OPGCAbstract::RemoveChild;
  void MoveChild(OAction* child, int32_t index) override;
  bool SetColorPalette(OColorPalette* palette) override;
  void DropReferences() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  void AddEnum(CPropertyEntry* entry) override;

 private:
  TZuzIDSwizzler<ooObj> mPGCList;
  int8_t mInterleave = 0;
  int32_t mVOBUInterleave = 2;
};
