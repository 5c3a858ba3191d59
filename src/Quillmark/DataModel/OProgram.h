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
  // block counting its first cell). CheckHasCells reports a program without cells.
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
  // block counting its cells and standing for its first.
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
  // The cell for a scene, appended: with `check` the scene must join the
  // cells around (CheckSceneConnection) and match the video space's
  // aspect ratio (page 1); a multi-angle scene makes an angle block; a
  // story (not 0) of a scene with story scenes plays that story scene.
  // The cell is named "%s-cell" after its scene (made unique). Null when
  // refused; nothing made stays then.
  OCellAbstract* CreateCell(ooObj* scene, bool check, int32_t story);
  // One cell per scene of the track (scene i with story i of the list),
  // the whole track checked against the cells around first; the first
  // entry made, null at the first failure (earlier cells stay) or for a
  // track without scenes.
  OCellAbstract* CreateCellsFromTrack(ooObj* track, const dmStorySelection* stories);
  // "Multi angle can create Title Domain only." outside a title; else a
  // block "%s_cellB" after the scene filled with its angle cells (trashed
  // when that fails: null).
  OCellBlock* CreateAngleCellBlock(ooObj* scene, bool check);
  // A new block "%s_cellB" after the cell in the cell's place, holding the
  // cell; placed right of the program's subtree one row below the program
  // and laid out. Null for a cell not in this program.
  OCellBlock* WrapCellInBlock(OCell* cell);
  // -1 outside a title; 0 when the program is no part of title.
  int32_t GetPTTNumber();
  // The scene's track against the first menu track (menus) or the first
  // title track (titles); passes elsewhere and without such a track.
  bool CheckSceneAspectRatio(ooObj* scene, message_action_t target);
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

  // Place, drops (CreateCellsFromTrack, CreateCell with the checks),
  // creation by name or class, removal and moves; the checks (every entry's
  // and CheckHasCells) are in OPGCChecks.cpp.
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
