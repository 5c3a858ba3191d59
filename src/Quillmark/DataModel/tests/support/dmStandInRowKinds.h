// Row kinds the program's window library registers with the property engine
// (the name row 'name', the file and folder rows 'path', 'save', 'dir '),
// stood in for by plain text rows that report their own kind while a
// dmStandInRowKinds lives: script text and multiple selections then read
// and write them as the program does. Kinds already registered are left
// as they are; the kinds added go when the helper does, so tests hold in
// any order. Tests hold one as a fixture member.
#pragma once

#include "FieldPropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class dmStandInRowKinds {
 public:
  explicit dmStandInRowKinds(std::initializer_list<uint32_t> kinds) {
    RegisterPropertyEntryKinds();
    for (uint32_t kind : kinds) Add(kind);
  }
  ~dmStandInRowKinds() {
    for (auto [slot, meta] : mAdded) {
      delete meta;  // leaves the registry
      Slots()[slot] = 0;
    }
  }
  dmStandInRowKinds(const dmStandInRowKinds&) = delete;
  dmStandInRowKinds& operator=(const dmStandInRowKinds&) = delete;

 private:
  static constexpr size_t kSlots = 8;

  class Entry : public CStringPropertyEntry {
   public:
    explicit Entry(uint32_t kind) : mKind(kind) {}
    uint32_t GetType() override { return mKind; }

   private:
    uint32_t mKind;
  };

  // The factories take no arguments: each slot's factory makes entries of
  // the kind its slot holds.
  static std::array<uint32_t, kSlots>& Slots() {
    static std::array<uint32_t, kSlots> kinds{};
    return kinds;
  }
  template <size_t Slot>
  static CPropertyEntry* New() {
    return new Entry(Slots()[Slot]);
  }
  template <size_t... Slot>
  static NewPropertyEntryFunc FactoryOf(size_t slot, std::index_sequence<Slot...>) {
    static constexpr NewPropertyEntryFunc kFactories[] = {&New<Slot>...};
    return kFactories[slot];
  }

  void Add(uint32_t kind) {
    if (CPropertyEntryMetaList::GetMetaList().GetMetaClass(kind)) return;
    size_t slot = 0;
    while (slot < kSlots && Slots()[slot] != 0) ++slot;
    if (slot == kSlots) {
      ADD_FAILURE() << "more stand-in row kinds than slots";
      return;
    }
    Slots()[slot] = kind;
    // The registration enters the registry as it is made.
    mAdded.emplace_back(slot,
                        new CPropertyEntryMetaClass(kind, PropertyKind("text"),
                                                    FactoryOf(slot, std::make_index_sequence<kSlots>())));
  }

  std::vector<std::pair<size_t, CPropertyEntryMetaClass*>> mAdded;
};
