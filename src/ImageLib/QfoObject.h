// Foundation objects of the image library: the reference-counted base object
// with its valid flag, a counted handle to one, an opaque two-value
// identifier (an id and its invalid marker) and a one-flag switch.
#pragma once

#include <cstdint>

// These types carry ownership, identity and on/off state for the image library. An object holds
// its own reference count, which starts at zero; a handle raises it on attaching and lowers it on
// detaching, while lock and unlock take and return further references through the same count.
// Identifiers and switches stand apart from the counting and are plain values. Assignment in the
// object, identifier and switch classes goes through their copy methods.
class CQfoObject {
 public:
  explicit CQfoObject(bool valid = true) : m_valid(valid) {}
  // References belong to the original object, so a copy starts with none and takes over just the
  // valid flag.
  CQfoObject(const CQfoObject& other) : m_refCount(0), m_valid(other.m_valid) {}
  virtual ~CQfoObject() = default;

  bool refInc();
  bool refDec();
  bool isRefLast() const { return m_refCount == 0; }
  uint32_t getRefCount() const { return m_refCount; }

  bool isValid() const { return m_valid; }
  void setValid(bool valid) { m_valid = valid; }

  // The result is the copied flag, not a success code: copying from an invalid object answers
  // false although the copy was made. The reference count stays untouched.
  bool copy(const CQfoObject& other) {
    m_valid = other.m_valid;
    return m_valid;
  }
  CQfoObject& operator=(const CQfoObject& other) {
    copy(other);
    return *this;
  }
  // Equality looks at the valid flag alone, so two different valid objects compare equal; compare
  // handles or addresses to test identity.
  bool operator==(const CQfoObject& other) const { return m_valid == other.m_valid; }
  bool operator!=(const CQfoObject& other) const { return !(*this == other); }

  // Deletes the object when nobody counts a reference on it; nulls the
  // pointer either way. False for a null pointer.
  static bool destroy(CQfoObject*& object);

 private:
  // A plain integer without locking, so threads sharing an object have to synchronise their own
  // counting.
  uint32_t m_refCount = 0;
  bool m_valid = true;
};

// A handle shares an object with other handles by counting a reference on it. The handle's own
// reference is part of the lock count: attached to a fresh object it reports 1, and 2 after a
// lock.
class CQfoHandle {
 public:
  // A null object leaves the handle empty, since attach refuses it and m_object keeps its null
  // initial value.
  explicit CQfoHandle(CQfoObject* object = nullptr) { attach(object); }
  CQfoHandle(const CQfoHandle& other) { attach(other.m_object); }
  virtual ~CQfoHandle() { detach(); }
  CQfoHandle& operator=(const CQfoHandle& other);

  bool attach(CQfoObject* object);
  CQfoObject* lock();
  bool unlock();
  uint32_t getLockCount() const { return m_object ? m_object->getRefCount() : 0; }
  bool isLocked() const { return getLockCount() != 0; }
  bool isValid() const { return m_object != nullptr; }
  CQfoObject* detach();
  void free();
  bool copy(const CQfoHandle& other);
  // The new handle refers to the same object and counts one more reference; the caller owns the
  // handle returned.
  CQfoHandle* duplicate() const { return new CQfoHandle(m_object); }
  // Compares which object is held, not its state, so two empty handles are equal.
  bool operator==(const CQfoHandle& other) const { return m_object == other.m_object; }
  bool operator!=(const CQfoHandle& other) const { return !(*this == other); }

 private:
  CQfoObject* m_object = nullptr;
};

// An opaque value paired with the value that means "none", since different kinds of identifier use
// different markers. With marker 0 an id of 5 is valid and an id of 0 is not.
class CQfoId {
 public:
  CQfoId() = default;
  CQfoId(uintptr_t id, uintptr_t invalid) : m_id(id), m_invalid(invalid) {}
  // Pointers are kept as integers wide enough to hold them, so the pointer readers give back the
  // same address; nothing is owned.
  CQfoId(const void* id, const void* invalid)
      : m_id(reinterpret_cast<uintptr_t>(id)), m_invalid(reinterpret_cast<uintptr_t>(invalid)) {}
  virtual ~CQfoId() = default;
  CQfoId(const CQfoId&) = default;
  CQfoId& operator=(const CQfoId& other) {
    copy(other);
    return *this;
  }

  bool isValid() const { return m_id != m_invalid; }
  void invalidate() { m_id = m_invalid; }
  // Moving the marker can change validity without touching the id: id 0 with marker 0 is invalid,
  // and becomes valid once the marker is 1.
  void setInvalid(uintptr_t value) { m_invalid = value; }
  void setInvalid(const void* value) { m_invalid = reinterpret_cast<uintptr_t>(value); }
  void setInvalid(const CQfoId& other) { m_invalid = other.m_invalid; }
  bool setId(uintptr_t value) {
    m_id = value;
    return true;
  }
  bool setId(const void* value) {
    m_id = reinterpret_cast<uintptr_t>(value);
    return true;
  }
  bool copy(const CQfoId& other) {
    m_id = other.m_id;
    m_invalid = other.m_invalid;
    return true;
  }
  // Both values have to match, so two invalid identifiers with different markers are not equal.
  bool operator==(const CQfoId& other) const { return m_id == other.m_id && m_invalid == other.m_invalid; }
  bool operator!=(const CQfoId& other) const { return !(*this == other); }

  // Typed readers: the narrow forms read the low bytes of the value.
  char cGetId() const { return static_cast<char>(m_id); }
  char cGetInvalid() const { return static_cast<char>(m_invalid); }
  unsigned char ucGetId() const { return static_cast<unsigned char>(m_id); }
  unsigned char ucGetInvalid() const { return static_cast<unsigned char>(m_invalid); }
  // With an id of 0x12345678 this gives 0x5678, while cGetId gives 0x78.
  short sGetId() const { return static_cast<short>(m_id); }
  short sGetInvalid() const { return static_cast<short>(m_invalid); }
  unsigned short usGetId() const { return static_cast<unsigned short>(m_id); }
  unsigned short usGetInvalid() const { return static_cast<unsigned short>(m_invalid); }
  // Where pointers are wider than int this drops the upper part, so an id made from a pointer has
  // to be read by a pointer form or ulGetId.
  int nGetId() const { return static_cast<int>(m_id); }
  int nGetInvalid() const { return static_cast<int>(m_invalid); }
  unsigned int unGetId() const { return static_cast<unsigned int>(m_id); }
  unsigned int unGetInvalid() const { return static_cast<unsigned int>(m_invalid); }
  intptr_t lGetId() const { return static_cast<intptr_t>(m_id); }
  intptr_t lGetInvalid() const { return static_cast<intptr_t>(m_invalid); }
  uintptr_t ulGetId() const { return m_id; }
  uintptr_t ulGetInvalid() const { return m_invalid; }
  // The pointer forms reinterpret the whole stored value and check nothing; call isValid first,
  // and use the type the id was made from.
  void* pvGetId() const { return reinterpret_cast<void*>(m_id); }
  void* pvGetInvalid() const { return reinterpret_cast<void*>(m_invalid); }
  const void* pcvGetId() const { return reinterpret_cast<const void*>(m_id); }
  const void* pcvGetInvalid() const { return reinterpret_cast<const void*>(m_invalid); }
  char* pcGetId() const { return reinterpret_cast<char*>(m_id); }
  char* pcGetInvalid() const { return reinterpret_cast<char*>(m_invalid); }
  unsigned char* pucGetId() const { return reinterpret_cast<unsigned char*>(m_id); }
  unsigned char* pucGetInvalid() const { return reinterpret_cast<unsigned char*>(m_invalid); }
  short* psGetId() const { return reinterpret_cast<short*>(m_id); }
  short* psGetInvalid() const { return reinterpret_cast<short*>(m_invalid); }
  unsigned short* pusGetId() const { return reinterpret_cast<unsigned short*>(m_id); }
  unsigned short* pusGetInvalid() const { return reinterpret_cast<unsigned short*>(m_invalid); }
  int* pnGetId() const { return reinterpret_cast<int*>(m_id); }
  int* pnGetInvalid() const { return reinterpret_cast<int*>(m_invalid); }
  unsigned int* punGetId() const { return reinterpret_cast<unsigned int*>(m_id); }
  unsigned int* punGetInvalid() const { return reinterpret_cast<unsigned int*>(m_invalid); }
  intptr_t* plGetId() const { return reinterpret_cast<intptr_t*>(m_id); }
  intptr_t* plGetInvalid() const { return reinterpret_cast<intptr_t*>(m_invalid); }
  uintptr_t* pulGetId() const { return reinterpret_cast<uintptr_t*>(m_id); }
  uintptr_t* pulGetInvalid() const { return reinterpret_cast<uintptr_t*>(m_invalid); }

 private:
  // Both values start at zero, so a default identifier is invalid until an id is set.
  uintptr_t m_id = 0;
  uintptr_t m_invalid = 0;
};

// A copyable switch that is on unless told otherwise; copy answers true in all cases, so its
// result carries no news.
class CQfoEnable {
 public:
  explicit CQfoEnable(bool enabled = true) : m_enabled(enabled) {}
  virtual ~CQfoEnable() = default;
  CQfoEnable(const CQfoEnable&) = default;
  CQfoEnable& operator=(const CQfoEnable& other) {
    copy(other);
    return *this;
  }

  void enable(bool enabled) { m_enabled = enabled; }
  bool isEnabled() const { return m_enabled; }
  bool copy(const CQfoEnable& other) {
    m_enabled = other.m_enabled;
    return true;
  }
  bool operator==(const CQfoEnable& other) const { return m_enabled == other.m_enabled; }
  bool operator!=(const CQfoEnable& other) const { return !(*this == other); }

 private:
  bool m_enabled = true;
};
