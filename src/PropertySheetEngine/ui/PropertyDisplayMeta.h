// The row kind registry of property sheets: one CPropertyDisplayMetaClass
// per row kind (kind code, factory) in the process-wide
// CPropertyDisplayMetaList, in registration order. A row for an entry is
// made for the entry's kind, or else for the nearest parent kind (from the
// entry kind registry) that has a row, so every entry kind the program adds
// gets at least the general row. RegisterPropertyDisplayKinds registers the
// engine's row kinds.
#pragma once

#include <cstdint>

class CPropertyDisplay;
class CPropertyEntry;
class LList;

using NewPropertyDisplayFunc = CPropertyDisplay* (*)();

class CPropertyDisplayMetaClass {
 public:
  // Both constructors append the registration to the process-wide list;
  // the destructor removes it.
  CPropertyDisplayMetaClass();
  CPropertyDisplayMetaClass(uint32_t kind, NewPropertyDisplayFunc factory);
  CPropertyDisplayMetaClass(const CPropertyDisplayMetaClass&) = delete;
  CPropertyDisplayMetaClass& operator=(const CPropertyDisplayMetaClass&) = delete;
  virtual ~CPropertyDisplayMetaClass();

  void SetType(uint32_t kind) { mKind = kind; }
  uint32_t GetType() const { return mKind; }
  void SetNewDisplayFunc(NewPropertyDisplayFunc factory) { mFactory = factory; }
  // A new row from the factory; null without one.
  CPropertyDisplay* CreateOne() const;

  static class CPropertyDisplayMetaList& GetMetaList();

 private:
  uint32_t mKind = 0;
  NewPropertyDisplayFunc mFactory = nullptr;
};

class CPropertyDisplayMetaList {
 public:
  static CPropertyDisplayMetaList& GetMetaList();

  void AddMetaClass(CPropertyDisplayMetaClass* meta);
  void RemoveMetaClass(CPropertyDisplayMetaClass* meta);
  // The first registration of the kind; null when none.
  CPropertyDisplayMetaClass* GetMetaClass(uint32_t kind) const;
  // A new row of exactly that kind; null for a kind without a row.
  CPropertyDisplay* CreatePropertyDisplay(uint32_t kind) const;
  // A row for the entry: its kind's row, else its nearest parent kind's
  // (through the entry kind registry), with the show level and the entry
  // set. Null for no entry, or when the chain reaches a kind the entry
  // registry does not know (or that has no parent) before a row is found.
  CPropertyDisplay* CreatePropertyDisplay(CPropertyEntry* entry, int32_t showLevel) const;

  int32_t GetCount() const;

 private:
  CPropertyDisplayMetaList();
  ~CPropertyDisplayMetaList() = delete;  // lives as long as the process

  LList* mList;
};

// Registers the engine's row kinds and stores each registration in its
// class's sMeta; classes already registered are left as they are. The
// program calls it at start-up before registering rows of its own.
void RegisterPropertyDisplayKinds();
