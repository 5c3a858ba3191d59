// OProgram (250): a program of a program chain: its cells and cell blocks
// (its Cell List, in playback order).
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"
#include "OTitle.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class MStringList;
class OCell;
class OCellAbstract;
class OCellBlock;
class ODomain;
class ooOrderedList;

inline constexpr uint32_t kOProgramCellListId = 0x20C061A8;

class OProgram : public OAction {
  DM_PERSISTENT_CLASS(OProgram);

 public:
  // The Cell List (unsorted, element class 251), made when missing.
  ooOrderedList* GetCellList();

  // ---- the program's operations, in slot order ------------------------------------------
  // GetStreamCount and GetCellWithMostStreams of kinds 1, 11 and 12.
  virtual int32_t GetAudioStreamCount();
  virtual int32_t GetSubPicStreamCount();
  virtual int32_t GetSubPicLanguageCount();
  // From the entries: the most streams of a kind (the first entry wins a
  // tie), the first cell's aspect ratio (3 without), the summed length (a
  // block counting its first cell). CheckHasCells: PENDING, program checks.
  virtual int32_t GetStreamCount(int32_t kind);
  virtual OCellAbstract* GetCellWithMostAudioStreams();
  virtual OCellAbstract* GetCellWithMostSubPicStreams();
  virtual OCellAbstract* GetCellWithMostSubPicLanguages();
  virtual OCellAbstract* GetCellWithMostStreams(int32_t kind);
  virtual int32_t GetAspectRatio();
  virtual int32_t GetLengthInFrames();
  virtual MString GetQualifiedName(bool qualified);
  virtual bool CheckHasCells(message_action_t target);

  // Entries added, found and removed (into the trash); cells by number, a
  // block counting its cells and standing for its first. Cells made from
  // scenes and tracks: PENDING, programs from scenes.
  bool AddCell(OCellAbstract* entry);
  bool RemoveCell(OCellAbstract* entry);
  OCellAbstract* FindCellByName(const MString& name);
  void CollectCellNames(MStringList& names);
  int32_t GetCellCount();
  OCell* GetCellByNumber(int32_t n);
  int32_t GetFirstCellNumber();
  OCell* GetFirstCell();
  OCell* GetLastCell();
  OProgram* GetPrevProgram();
  OProgram* GetNextProgram();
  OCell* GetCellBefore();
  OCell* GetCellAfter();
  OCell* CreateCellNamed(const char* name);
  OCellBlock* CreateCellBlockNamed(const char* name);
  OCellAbstract* CreateCell(ooObj* scene, bool check, int32_t story);
  bool CreateCellsFromTrack(ooObj* track, const dmStorySelection* stories);
  OCellBlock* CreateAngleCellBlock(ooObj* scene, int32_t story);
  OCellBlock* WrapCellInBlock(OCell* cell);
  // -1 outside a title; 0 when the program is no part of title.
  int32_t GetPTTNumber();
  bool CheckSceneAspectRatio(message_action_t target);
  // "Add Cell...": a new visible cell named `name` (made unique), placed
  // right of the program's subtree one row below it.
  OCell* AddVisibleCell(const MString& name);

  // ---- navigation children: the cells and cell blocks ----------------------------------------
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  OAction* GetProgram() override { return this; }
  // The first entry; null for an empty program.
  OAction* GetCellAbstract() override;
  // The Cell List element class and order.
  void InitNew() override;

  // Place, drops, creation by name or class, removal and moves (drops of
  // tracks and scenes and the checks: PENDING).
  OAction* GetDomain() override;
  OAction* GetVideoSpace() override;
  int32_t GetDomainKind() override;
  bool AcceptsClass(int32_t classId) override;
  OAction* CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) override;
  OAction* CreateChildFromScene(ooObj* scene) override;
  OAction* CreateNamedChild(const char* name) override;
  ooObj* CreateChild(int32_t classId) override;
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OAction::RemoveChild;
  OIcon* GetIcon() override;
  bool MoveBefore(OAction* sibling) override;
  void MoveChild(OAction* child, int32_t index) override;
  void DropReferences() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  // The Cell List scripted but hidden, a pasted program registered as a
  // part of title, "Chapter %d", "Add Cell...".
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanShow(CPropertyEntry* entry, uint32_t id) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  MString GetQuickDescription(int32_t kind) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  // A new entry of the class (named when a name is given) appended.
  OCellAbstract* AddNewEntry(int32_t classId, const MString* name);

  TZuzIDSwizzler<ooObj> mCellList;
};
