// The kind registry of property entries: one CPropertyEntryMetaClass per
// kind (kind code, parent kind code, factory) in the process-wide
// CPropertyEntryMetaList, in registration order. Entries are made by kind
// code, so the program can add kinds of its own that every tree, sheet and
// script handles. RegisterPropertyEntryKinds registers the engine's kinds.
#pragma once

#include <cstdint>

class CPropertyEntry;
class LList;

using NewPropertyEntryFunc = CPropertyEntry* (*)();

class CPropertyEntryMetaClass {
 public:
  // Both constructors append the registration to the process-wide list;
  // the destructor removes it.
  CPropertyEntryMetaClass();
  CPropertyEntryMetaClass(uint32_t kind, uint32_t parentKind, NewPropertyEntryFunc factory);
  CPropertyEntryMetaClass(const CPropertyEntryMetaClass&) = delete;
  CPropertyEntryMetaClass& operator=(const CPropertyEntryMetaClass&) = delete;
  virtual ~CPropertyEntryMetaClass();

  void SetType(uint32_t kind) { mKind = kind; }
  uint32_t GetType() const { return mKind; }
  void SetSuperType(uint32_t kind) { mParentKind = kind; }
  uint32_t GetSuperType() const { return mParentKind; }
  void SetNewEntryFunc(NewPropertyEntryFunc factory) { mFactory = factory; }
  // A new entry from the factory; null without one.
  CPropertyEntry* CreateOne() const;

  static class CPropertyEntryMetaList& GetMetaList();

 private:
  uint32_t mKind = 0;
  uint32_t mParentKind = 0;
  NewPropertyEntryFunc mFactory = nullptr;
};

class CPropertyEntryMetaList {
 public:
  static CPropertyEntryMetaList& GetMetaList();

  void AddMetaClass(CPropertyEntryMetaClass* meta);
  void RemoveMetaClass(CPropertyEntryMetaClass* meta);
  // The first registration of the kind; null when none.
  CPropertyEntryMetaClass* GetMetaClass(uint32_t kind) const;
  // A new entry of exactly that kind (no fall-back to the parent kind);
  // null for a kind nobody registered.
  CPropertyEntry* CreatePropertyEntry(uint32_t kind) const;

  // The registrations in order, 1..count.
  int32_t GetCount() const;
  CPropertyEntryMetaClass* GetMetaClassAt(int32_t index) const;

 private:
  CPropertyEntryMetaList();
  ~CPropertyEntryMetaList() = delete;  // lives as long as the process

  LList* mList;
};

// Registers the engine's own kinds with their parent kinds and stores each
// registration in its class's sMeta. Classes already registered are left as
// they are, so a second call adds nothing. The program calls it at start-up
// before registering its own kinds.
void RegisterPropertyEntryKinds();
