// The metaclass key: a key that selects class descriptions (metaclasses)
// rather than stored objects. The class-table look-ups below walk the
// process-wide class table, or a database's own, with one to find a class,
// the classes derived from a class, or the classes of one class-ID family
// whose type byte carries given bits (the attribute classes of one value
// type, say).
//
// Search flags: bit 0 kind-of (a class must derive from the key's class),
// bit 1 application classes (the rule for classes outside the engine
// families applies; set by default), bit 2 creatable classes only (the
// description has a factory), bit 3 no transient classes. An application
// class ID has a top byte without bit 7, or 0xC5; a transient one has a top
// byte with every bit of 0xC5 and a remaining part below 0x8000.
//
// A candidate matches (answer 2) when the key is empty or names the very
// class; an application class under bit 1 unless it is transient under
// bit 3, not creatable under bit 2, or not derived from the key's class
// under bit 0; under bit 2 any creatable class; otherwise a class of the
// key's family (an engine family, top bit set) whose type byte carries
// every bit of the type mask. Misses answer 0. Both codes pass through the
// relation set, so with the default relation the key filters without
// steering a search. The key is never stored: it writes nothing and is
// counted as a bare key header.
#pragma once

#include "ZuzKey.h"

#include <cstdint>
#include <vector>

class CZuzMetaClassBase;

inline constexpr uint32_t kZuzMetaKeyTag = 0x6D657465;  // 'mete'

class CZuzMetaKey : public CZuzKeyATL {
 public:
  static constexpr uint32_t kKindOf = 0x1;
  static constexpr uint32_t kApplicationClasses = 0x2;
  static constexpr uint32_t kCreatableClasses = 0x4;
  static constexpr uint32_t kNoTransientClasses = 0x8;

  // Tag 'mete', only the application-classes flag, no type mask or family.
  explicit CZuzMetaKey(uint32_t classID = 0);
  CZuzMetaKey(const CZuzMetaKey& other);

  CZuzKeyBase* Clone() const override { return new CZuzMetaKey(*this); }
  CZuzKeyBase* CreateEmpty() const override { return new CZuzMetaKey(0); }
  uint32_t GetStoredSize(const CZuzStream*) const override { return kBaseStoredSize; }
  void WriteTo(CZuzStream&, uint32_t) const override {}
  // The candidate is a metaclass: entry `index`'s value 'mete' read as a
  // pointer, or (index < 0) the candidate itself when it is one.
  int32_t Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) override;
  // The same for a metaclass at hand.
  int32_t CompareClass(const CZuzMetaClassBase* meta, int32_t& order) const;

  uint32_t GetSearchFlags() const { return m_searchFlags; }
  uint32_t GetTargetClass() const { return m_classID; }
  void SetClassID(uint32_t classID) { m_classID = classID; }
  void SetKindOf(bool kindOf) { SetSearchFlag(kKindOf, kindOf); }
  void SetApplicationClasses(bool application) { SetSearchFlag(kApplicationClasses, application); }
  void SetCreatableClasses(bool creatable) { SetSearchFlag(kCreatableClasses, creatable); }
  void SetNoTransientClasses(bool none) { SetSearchFlag(kNoTransientClasses, none); }
  void SetTypeMask(uint8_t mask) { m_typeMask = mask; }
  void SetFamily(uint8_t family) { m_family = family; }

  static bool IsApplicationClassID(uint32_t classID);
  static bool IsTransientClassID(uint32_t classID);

 private:
  void SetSearchFlag(uint32_t bit, bool set) {
    m_searchFlags = set ? m_searchFlags | bit : m_searchFlags & ~bit;
  }
  int32_t RawCompare(const CZuzMetaClassBase* meta) const;

  uint32_t m_searchFlags = kApplicationClasses;
  uint32_t m_classID;
  uint32_t m_typeMask = 0;
  uint32_t m_family = 0;
};

// The class table's select: every metaclass of the database's table (the
// process-wide one without a database) that the key matches, in class-ID
// order.
std::vector<CZuzMetaClassBase*> ZuzSelectClasses(CZuzDatabaseBase* database, CZuzMetaKey& key);
// The class itself and the application classes: with `kindOf` only those
// derived from the class, else every one.
std::vector<CZuzMetaClassBase*> ZuzSelectClassesOf(CZuzDatabaseBase* database, uint32_t classID, bool kindOf);
// The classes of an engine family (top byte, e.g. 0x84 attributes) whose
// type byte carries every bit of `typeMask` (0: any).
std::vector<CZuzMetaClassBase*> ZuzSelectClassFamily(CZuzDatabaseBase* database, uint8_t family,
                                                     uint8_t typeMask);
