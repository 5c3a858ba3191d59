// ooObj: the base of every object of the data model. One object is at once a
// persistent object of the object database (CZuzPersistATL), a property
// object that views and script text show and edit (CPropertyObject) and a
// notifier. It adds a parent, a list of dependents (the objects that refer
// to it), three small stored flags and the virtual operations through which
// the data-model classes take part in removal, trashing, selection, child
// creation, validity checks, file collection and time conversion.
//
// Stored members (after the engine's four): "Paste" 0x56C0157C, "Object
// Version" 0x56C01580, "Valid" 0x56C0157D (signed 16-bit), "Parent"
// 0x20C0157E (reference by ID to class 55) and "Dependents" 0x20C0157F (a
// maybe member holding an ooFlatList, class 52).
//
// The class operations that reach the database (FindObject ... CommitDatabase,
// ooObjDatabase.cpp) run under the application-wide re-entrant lock
// StGlobalLock::sSafe; objects they answer stay alive for the calling thread
// through its holder (ooObjectCache.h). Changes run on the engine thread
// (ooEngineThread.h).
#pragma once

#include "MString.h"
#include "MessageAction.h"
#include "PropertyObject.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"
#include "ZuzPersist.h"

#include <cstdint>
#include <vector>

class CExportFilePathList;
class CZuzDatabaseBase;
class CZuzKeyBase;
class CZuzRecordMember;
class ooFlatList;
class ooIterator;
struct ooClassRegistration;

inline constexpr int32_t kooObjClassId = 55;
inline constexpr int32_t kooFlatListClassId = 52;

inline constexpr uint32_t kooPasteId = 0x56C0157C;
inline constexpr uint32_t kooValidId = 0x56C0157D;
inline constexpr uint32_t kooParentId = 0x20C0157E;
inline constexpr uint32_t kooDependentsId = 0x20C0157F;
inline constexpr uint32_t kooObjectVersionId = 0x56C01580;

// Notifications the base sends (LNotifier::Notify(code, 0, 0)).
inline constexpr int32_t kooMessageSelected = 10;
inline constexpr int32_t kooMessageDeselected = 11;
inline constexpr int32_t kooMessageRemoving = 1101;
inline constexpr int32_t kooMessageTrashed = 1250;

class ooObj : public CZuzPersistATL, public CPropertyObject {
 public:
  // Paste 1, Valid 1, Object Version kDataFormatVersion; no parent, no
  // dependents, in no database.
  ooObj();
  // Gives back the loaded parent and dependents list.
  ~ooObj() override;
  ooObj(const ooObj&) = delete;
  ooObj& operator=(const ooObj&) = delete;

  // ---- registration -------------------------------------------------------
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  // The factory: a new default object into the counted pointer.
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  // The class's member table.
  virtual CZuzRecordMember* GetMetaClass() const;
  using CZuzPersistBase::GetMetaClass;
  CZuzRecordMember* GetMembers() override;

  // ---- engine operations ---------------------------------------------------
  void ReadObject(CZuzStream& stream) override;
  // In a database: the engine's purge. Outside one: every handle, maybe and
  // reference member lets go of what it holds; true.
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override;

  // ---- property interface ---------------------------------------------------
  MString GetObjectName() override;
  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  bool IsInstanceOf(int32_t classId) override;
  CPropertyObject* GetParentObject(int32_t classId) override;
  void MakeDirty(uint32_t id) override;
  CPropertyObject* AddChild(int32_t classId) override;
  void Lock(bool lock) override;
  // Asks the parent to give this child up (RemoveChild); false without one.
  bool RemoveThisSelf() override;
  bool SelectAction(select_t action) override;
  CPropertyObject* GetNextSelection() override;
  MString GetQuickDescription(int32_t kind) override;

  // ---- the object layer's own virtual operations -------------------------
  virtual void OnRemove();
  virtual void AfterRemove();
  virtual void BeforeInsert(CZuzDatabaseBase* database);
  virtual void AddDependent(ooObj* object);
  virtual void RemoveDependent(ooObj* object);
  // The database's file name; "Unknown" outside a database (at most 255
  // characters).
  virtual MString GetDatabaseName();
  virtual void InitNew();
  virtual void DeleteContents();
  virtual ooObj* GetViewChild(int32_t index, int32_t view);
  virtual void DescendantChanged(ooObj* changed, uint32_t id);
  virtual MString GetCopySpecialText();
  // Sets the Parent reference (null clears it) and reports the change.
  virtual void SetParent(ooObj* parent);
  virtual bool Remove();
  virtual bool CanRemove();
  virtual bool RemoveChild(ooObj* child);
  virtual void DropReferences();
  virtual void LinkObject(ooObj* object, uint32_t id, int32_t value);
  virtual ooIterator* NewDependentsIterator(int32_t key, bool forward, int32_t start);
  virtual void LinkedObjectChanged(ooObj* object, uint32_t id, int32_t value);
  virtual void OnDependencyRemoved(ooObj* object);
  virtual void OnDependencyTrashed(ooObj* object);
  virtual CTimecode ConvertTime(const CTimecode& time);
  virtual int32_t GetKind();
  virtual void OnSelect();
  virtual void OnDeselect();
  virtual ooObj* CreateChild(int32_t classId);
  virtual bool CanAddChild(ooObj* container, int32_t classId);
  virtual void DeleteGeneratedFiles();
  virtual void CollectFiles(CExportFilePathList* list);
  virtual bool CheckValidity(message_action_t target);
  virtual bool CheckTree(message_action_t target);
  virtual bool CheckChildren(message_action_t target);
  virtual bool CheckSelf(message_action_t target);

  // ---- non-virtual operations --------------------------------------------------
  // Loaded on first use (class 55, deep) and kept; null when none.
  ooObj* GetParent();
  // Whether a parent is named (loaded or by ID), without loading it.
  bool HasParent() const;
  ooObj* FindParentOfClass(int32_t classId);
  bool IsDescendantOf(ooObj* object);
  bool HasDependents();
  int32_t GetDependentCount();
  bool HasDependentOfClass(int32_t classId);
  void NotifyDependents(uint32_t id, int32_t value);
  void NotifyTrashed();
  void MoveToTrash();
  bool Validate(message_action_t target);
  void SetPasted(bool paste);
  ooObj* CopyAttributes(ooObj* source);
  ooIterator* NewDirectIterator();
  static ooFlatList* NewFlatList();
  // A new initialised object of the registered class, held for the calling
  // thread (in no database); null when the class is not registered.
  static ooObj* CreateHeld(int32_t classId);
  // Marks the record changed for the next commit without telling the
  // parent or the dependents.
  void MarkRecordChanged();
  void Select();
  void ExtendSelection();
  void Deselect();
  bool IsSelected();
  static void DeselectAll();
  static void RemoveSelected();

  int16_t GetPaste() const { return mPaste; }
  int16_t GetObjectVersion() const { return mObjectVersion; }
  int16_t GetValid() const { return mValid; }
  // The dependents list when there is one (loaded by ID on first use).
  ooFlatList* GetDependentsList();

  // ---- class operations on a database (under the global lock) ---------------
  static ooObj* FindObject(CZuzDatabaseBase* database, int32_t classId, int32_t objectId, bool deep,
                           int32_t unused1 = 0, int32_t unused2 = 0, int32_t selector = -1);
  static ooObj* FindObjectDeep(CZuzDatabaseBase* database, int32_t classId, int32_t objectId, bool deep);
  static ooObj* FindObjectByKey(CZuzDatabaseBase* database, int32_t classId, CZuzKeyBase* key, bool deep,
                                int32_t unused1 = 0, int32_t unused2 = 0, int32_t selector = -1);
  static void InsertIntoDatabase(CZuzDatabaseBase* database, ooObj* object);
  static void RemoveFromDatabase(CZuzDatabaseBase* database, ooObj* object);
  static bool CommitDatabase(CZuzDatabaseBase* database);
  // A new iterator over the objects of the class (with its subclasses when
  // deep) that the key matches (null: all); forward and start go to the
  // database. The caller deletes it; null without a database.
  static ooIterator* NewClassIterator(CZuzDatabaseBase* database, int32_t classId, CZuzKeyBase* key,
                                      bool deep, bool forward = true, int32_t start = -1);

  static ooClassRegistration sClass;

 protected:
  // Sets the owner of Parent and of every reference member registered
  // after it (kinds 0x20C0, 'mb', 'hd', 'rf') to this object.
  void OwnReferenceFields();

  int16_t mPaste = 1;
  int16_t mObjectVersion;
  int16_t mValid = 1;
  TZuzIDSwizzler<ooObj> mParent;
  TZuzIDSwizzler<ooObj> mDependents;

  // The dependents present now, each held, so that a walk over them
  // survives dependents that leave the list during the walk.
  std::vector<TZuzSwizzler<CZuzPersistBase>> TakeDependents();

 private:
  template <typename Visit>
  void ForEachReferenceMember(Visit visit);
};

// Whether a member kind is one of the object-reference kinds (by ID, 'mb',
// 'hd', 'rf').
bool ooIsReferenceKind(uint16_t kind);
