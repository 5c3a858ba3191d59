// ODomain (235): a navigation object that owns program chains (menu
// languages and titles): its PGC List, in PGC number order.
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <vector>

class ooOrderedList;

class MStringList;
class OPGC;

inline constexpr int32_t kODomainClassId = 235;
inline constexpr int32_t kOPGCAbstractClassId = 240;
inline constexpr uint32_t kODomainPGCListId = 0x20C05BCC;

class ODomain : public OAction {
  DM_PERSISTENT_CLASS(ODomain);
  DM_PROPERTY_INTERFACE();

 public:
  // The PGC List takes element class 240, unsorted.
  void InitNew() override;
  // A domain is its own domain.
  OAction* GetDomain() override { return this; }
  // The navigation children.
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  ooOrderedList* GetPGCList();

  // ---- the program chains ------------------------------------------------------
  // 1-based; null out of range.
  OAction* GetPGC(int32_t number);
  // The program chains in the order the chain tables list and number
  // them: the PGC List's, a block standing for its chains.
  std::vector<OPGC*> GetNumberedPGCs();
  using OAction::GetPGC;
  // Appended, then OnPGCAdded; false for null.
  bool AddPGC(OAction* pgc);
  // A new program chain named with the Windows-1252 text (made unique),
  // added; held for the calling thread.
  OAction* CreatePGCNamed(const char* name);
  // The targets of commands: the first numbered chain with the Name (a
  // block's chains among them, never a block), null when none; the
  // numbered chains' Names in order.
  OAction* FindPGC(const MString& name);
  void GetPGCNames(MStringList& names);
  // The largest count of a kind (1 audio streams, 11 sub-picture streams,
  // 12 sub-picture languages) among the program chains.
  int32_t GetMaxStreamCount(int32_t kind);
  int32_t GetMaxAudioStreamCount() { return GetMaxStreamCount(1); }
  int32_t GetMaxSubpictureStreamCount() { return GetMaxStreamCount(11); }
  int32_t GetMaxSubpictureLanguageCount() { return GetMaxStreamCount(12); }
  OAction* GetReferencePGC(int32_t kind);
  OAction* GetAudioReferencePGC() { return GetReferencePGC(1); }
  // "Add PGC...": a new program chain named `name` (made unique), placed
  // right of the domain's subtree one row below it.
  OPGC* AddVisiblePGC(const MString& name);

  // ---- hooks of the kinds of domain ---------------------------------------------
  // A plain domain keeps the program chain's Menu ID (refused silently).
  virtual int32_t ValidateMenuID(OAction* pgc, int32_t menuId);
  virtual void OnMenuIDChanged(OAction* pgc);
  virtual void OnPGCAdded(OAction* pgc);
  // "%s-pgc" after the track (the scene) with one program per scene; null,
  // and nothing left of the program chain, when a program cannot be made.
  virtual OAction* CreatePGCFromTrack(ooObj* track, const dmStorySelection* stories);
  virtual OAction* CreatePGCFromScene(ooObj* scene, int32_t story);
  // The program chain the number names in the chain table (the numbers
  // of GetNumberedPGCs); null out of range.
  virtual OAction* GetPGCByNumber(int32_t number);
  virtual void OnPGCRemoved(OAction*) {}
  virtual OAction* FindPGCByMenuID(int32_t) { return nullptr; }
  virtual MString GetQualifiedName() { return MString(); }
  // "There is no PGC in Domain<%s>." without program chains.
  virtual bool CheckHasPGC(message_action_t target);

  // ---- navigation and object-layer overrides --------------------------------------
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  // A new program chain (245) or program chain block (244).
  ooObj* CreateChild(int32_t classId) override;
  // With the delete flag the program chain goes into the trash with what
  // it holds; without it the caller keeps it.
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OAction::RemoveChild;
  OAction* CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) override;
  OAction* CreateChildFromScene(ooObj* scene) override;
  OAction* CreateNamedChild(const char* name) override;
  OAction* GetPGCAbstract() override { return GetPGC(1); }
  OAction* GetProgram() override;
  OAction* GetCellAbstract() override;
  OIcon* GetIcon() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t) override { return true; }
  // Every program chain into the trash, the last first.
  void DropReferences() override;
  // The PGC List scripted but hidden; "Add PGC...".
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  OPGC* AddNewPGC(const MString& name);
  // Takes a program chain whose making failed out into the trash; null.
  OAction* DiscardPGC(OAction* chain);

  TZuzIDSwizzler<ooObj> mPGCList;
};
