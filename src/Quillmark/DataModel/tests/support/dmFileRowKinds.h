// The program's file and folder rows ('path', 'save', 'dir '), which its
// window library registers with the property engine, stood in for by plain
// text rows of their own kinds while a dmFileRowKinds lives: script text
// and multiple selections then read and write them as the program does.
// Kinds already registered are left as they are.
#pragma once

#include "FieldPropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <cstdint>
#include <vector>

template <uint32_t Kind>
class dmFileRowEntry : public CStringPropertyEntry {
 public:
  static CPropertyEntry* New() { return new dmFileRowEntry(); }
  uint32_t GetType() override { return Kind; }
};

class dmFileRowKinds {
 public:
  dmFileRowKinds() {
    RegisterPropertyEntryKinds();
    Add<PropertyKind("path")>();
    Add<PropertyKind("save")>();
    Add<PropertyKind("dir ")>();
  }
  ~dmFileRowKinds() {
    for (CPropertyEntryMetaClass* kind : mAdded) {
      CPropertyEntryMetaList::GetMetaList().RemoveMetaClass(kind);
      delete kind;
    }
  }
  dmFileRowKinds(const dmFileRowKinds&) = delete;
  dmFileRowKinds& operator=(const dmFileRowKinds&) = delete;

 private:
  template <uint32_t Kind>
  void Add() {
    CPropertyEntryMetaList& kinds = CPropertyEntryMetaList::GetMetaList();
    if (kinds.GetMetaClass(Kind)) return;
    mAdded.push_back(new CPropertyEntryMetaClass(Kind, PropertyKind("text"), &dmFileRowEntry<Kind>::New));
    kinds.AddMetaClass(mAdded.back());
  }
  std::vector<CPropertyEntryMetaClass*> mAdded;
};
